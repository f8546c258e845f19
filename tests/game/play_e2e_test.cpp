// The game as a player plays it: the real binary in its own X window, real pointer and key
// events through xdotool, and the window's pixels read back at points computed from the layout
// and the sizes of the images.
#include "e2e.h"
#include "support.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {
// Room for a window of twice the picture's size, and a full screen of another shape.
const bool largeScreen = (setPrivateXScreen("2560x1600x24"), true);

// An image of the Images folder decoded to RGB, to know what each texel should look like.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> texels; // top row first
    Rgb at(int x, int row) const { return texels[static_cast<size_t>(row) * width + x]; }
};

const Picture& picture(const std::string& name) {
    static std::map<std::string, Picture> loaded;
    auto found = loaded.find(name);
    if (found != loaded.end()) return found->second;
    Picture& p = loaded[name];
    SDL_Surface* decoded = IMG_Load(sourcePath("Images/" + name).c_str());
    if (!decoded) throw std::runtime_error("cannot decode " + name);
    SDL_PixelFormat rgb = {};
    rgb.BitsPerPixel = 32;
    rgb.BytesPerPixel = 4;
    rgb.Rmask = 0xff0000;
    rgb.Gmask = 0xff00;
    rgb.Bmask = 0xff;
    rgb.Rshift = 16;
    rgb.Gshift = 8;
    SDL_Surface* s = SDL_ConvertSurface(decoded, &rgb, SDL_SWSURFACE);
    p.width = s->w;
    p.height = s->h;
    for (int row = 0; row < s->h; ++row)
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = static_cast<Uint32*>(s->pixels)[row * s->pitch / 4 + x];
            p.texels.push_back({static_cast<int>(v >> 16 & 0xff), static_cast<int>(v >> 8 & 0xff),
                                static_cast<int>(v & 0xff)});
        }
    SDL_FreeSurface(s);
    SDL_FreeSurface(decoded);
    return p;
}

struct Tint {
    float r, g, b;
};
constexpr Tint white = {1, 1, 1}, yellow = {1, 1, 0}, buttonHover = {0.4f, 1, 1};

bool close(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb tinted(Rgb c, Tint t) {
    return {static_cast<int>(std::lround(c.r * t.r)), static_cast<int>(std::lround(c.g * t.g)),
            static_cast<int>(std::lround(c.b * t.b))};
}

// True when the window shows, at (x, y), the texel that a sprite of the picture centred on
// (cx, cy) at the scale puts there, tinted; a texel next to it passes too, for rounding.
bool showsSprite(const GameWindow& game, const std::string& name, float cx, float cy, float scale,
                 int x, int y, Tint tint = white) {
    const Picture& p = picture(name);
    float u = (x + 0.5f - (cx - 0.5f * scale * p.width)) / scale;
    float v = ((cy + 0.5f * scale * p.height) - (y + 0.5f)) / scale;
    Rgb seen = pixelAt(game, x, y);
    for (int du = -1; du <= 1; ++du)
        for (int dv = -1; dv <= 1; ++dv) {
            int tu = static_cast<int>(u) + du, tv = static_cast<int>(v) + dv;
            if (tu < 0 || tv < 0 || tu >= p.width || tv >= p.height) continue;
            if (close(seen, tinted(p.at(tu, tv), tint), 6)) return true;
        }
    return false;
}

bool showsBackground(const GameWindow& game, const std::string& name, int x, int y) {
    const Picture& p = picture(name);
    return close(pixelAt(game, x, y), p.at(x, p.height - 1 - y), 6);
}

// Keeps checking for up to the given seconds.
bool eventually(const std::function<bool()>& condition, double seconds = 10) {
    for (double waited = 0; waited < seconds; waited += 0.05) {
        if (condition()) return true;
        pause(0.05);
    }
    return condition();
}

class Play : public ::testing::Test {
  protected:
    void SetUp() override {
        game = startGame(folderWithImages());
        ASSERT_NE(game.window, 0u);
        ASSERT_TRUE(eventually([&] { return setupShown(); })) << "no setup screen";
    }
    void TearDown() override {
        if (game.pid > 0) waitForExit(game.pid, 0);
    }

    // Cell centres with the board's settings, as the board view places them.
    float cellX(int i) const { return (i - 0.5f * columns) * cell().width + 293; }
    float cellY(int j) const { return 384 + (j - 0.5f * rows) * cell().height - 50; }
    static const Picture& cell() { return picture("Picture1.bmp"); }

    // The cell shows the image along the middle of its four edges, its border included, where
    // no mine, count or shovel is drawn; at scale 1 each pixel shows exactly one texel.
    bool cellShows(const std::string& image, int i, int j, Tint tint = white) {
        int cx = static_cast<int>(cellX(i)), cy = static_cast<int>(cellY(j));
        const int points[8][2] = {{cx - 18, cy}, {cx - 16, cy}, {cx + 16, cy}, {cx + 17, cy},
                                  {cx, cy - 18}, {cx, cy - 16}, {cx, cy + 16}, {cx, cy + 17}};
        const Picture& p = picture(image);
        for (const auto& point : points) {
            Rgb texel = p.at(point[0] - (cx - p.width / 2), (cy + p.height / 2) - 1 - point[1]);
            if (!close(pixelAt(game, point[0], point[1]), tinted(texel, tint), 6)) return false;
        }
        return true;
    }
    bool coveredAt(int i, int j, Tint tint = white) {
        return cellShows("Picture1.bmp", i, j, tint);
    }
    bool uncoveredAt(int i, int j) { return cellShows("Picture2.bmp", i, j); }
    // Share of a black-keyed sprite's visible texels that the window shows where it is drawn.
    double keyedSpriteShown(const std::string& name, float cx, float cy, float scale) {
        const Picture& p = picture(name);
        int shown = 0, visible = 0;
        for (int v = 0; v < p.height; v += 4)
            for (int u = 0; u < p.width; u += 4) {
                Rgb texel = p.at(u, v);
                if (texel.r + texel.g + texel.b == 0) continue;
                ++visible;
                int x = static_cast<int>(cx - 0.5f * scale * p.width + (u + 0.5f) * scale);
                int y = static_cast<int>(cy + 0.5f * scale * p.height - (v + 0.5f) * scale);
                if (showsSprite(game, name, cx, cy, scale, x, y)) ++shown;
            }
        return visible ? static_cast<double>(shown) / visible : 0;
    }
    bool shovelAt(int i, int j) {
        return keyedSpriteShown("pelle.bmp", cellX(i), cellY(j), 0.36f) > 0.8;
    }
    bool noShovelAt(int i, int j) {
        return keyedSpriteShown("pelle.bmp", cellX(i), cellY(j), 0.36f) < 0.3;
    }
    bool heartAt(int k) { return keyedSpriteShown("coeur.bmp", 150.0f + 50 * k, 598, 0.2f) > 0.8; }
    int hearts() {
        int count = 0;
        while (count < 6 && heartAt(count))
            ++count;
        return count;
    }
    // Whether the cell, away from its centre, looks dug: every texel of the soil is redder than
    // it is green, every texel of the lawn greener than it is red, stretched or not.
    bool looksUncovered(int i, int j) {
        int votes = 0;
        for (int dx : {-14, 14})
            for (int dy : {-14, 14}) {
                Rgb p =
                    pixelAt(game, static_cast<int>(cellX(i)) + dx, static_cast<int>(cellY(j)) + dy);
                if (p.r > p.g) ++votes;
            }
        return votes >= 3;
    }
    bool setupShown() { return showsBackground(game, "background1.jpg", 20, 740); }
    bool gameShown() { return showsBackground(game, "background2.jpg", 20, 740); }
    bool resultsShown() {
        return !showsBackground(game, "background1.jpg", 300, 20) &&
               !showsBackground(game, "background1.jpg", 300, 55);
    }

    // Holds the left button over a point until the condition holds (a clamp reached, say).
    bool holdUntil(int x, int y, const std::function<bool()>& condition) {
        pointAt(game, x, y);
        xdotool("mousedown 1");
        bool met = eventually(condition, 30);
        xdotool("mouseup 1");
        pause(0.1);
        return met;
    }
    // A click short enough to fire a button once; the press is seen for one frame or more and
    // under ten frames at any frame rate only by trying a few lengths.
    bool clickUntil(int x, int y, const std::function<bool()>& condition) {
        const double lengths[] = {0.004, 0.008, 0.016, 0.03, 0.06};
        pointAt(game, x, y);
        for (int attempt = 0; attempt < 25; ++attempt) {
            clickBriefly(1, lengths[attempt % 5]);
            if (eventually(condition, 0.3)) return true;
        }
        return false;
    }
    // Waits until a region stops changing for three seconds: the setting has reached its clamp.
    bool heldUntilSteady(int x, int y, int probeX, int probeY) {
        auto snapshot = [&] {
            std::vector<int> v;
            for (int dx = 0; dx < 300; dx += 3) {
                Rgb p = pixelAt(game, probeX + dx, probeY);
                v.push_back(p.r + 7 * p.g + 31 * p.b);
            }
            return v;
        };
        pointAt(game, x, y);
        xdotool("mousedown 1");
        std::vector<int> last = snapshot();
        double steady = 0;
        bool changed = false;
        for (double waited = 0; waited < 60 && steady < 3; waited += 0.1) {
            pause(0.1);
            std::vector<int> now = snapshot();
            changed = changed || now != last;
            steady = now == last ? steady + 0.1 : 0;
            last = now;
        }
        xdotool("mouseup 1");
        pause(0.1);
        return changed && steady >= 3;
    }
    // A press long enough to be seen by a frame, repeated (longer each time) until the
    // condition holds: a busy machine may draw fewer frames than it takes to notice a press.
    bool pressUntil(int button, int x, int y, const std::function<bool()>& condition) {
        const double lengths[] = {0.1, 0.25, 0.5, 1.0};
        pointAt(game, x, y);
        for (int attempt = 0; attempt < 8; ++attempt) {
            holdButton(button, lengths[attempt % 4]);
            if (eventually(condition, 1.5)) return true;
        }
        return false;
    }
    void startPlaying() {
        ASSERT_TRUE(clickUntil(650, 200, [&] { return gameShown(); }));
    }

    GameWindow game;
    int columns = 10, rows = 10;
};
} // namespace

TEST_F(Play, BoardFollowsTheColumnAndRowSettings) {
    EXPECT_TRUE(coveredAt(0, 0));
    EXPECT_TRUE(coveredAt(9, 9));
    EXPECT_TRUE(showsBackground(game, "background1.jpg", static_cast<int>(cellX(10)), 150));
    EXPECT_TRUE(showsBackground(game, "background1.jpg", 200, static_cast<int>(cellY(10))));
    ASSERT_TRUE(holdUntil(923, 577, [&] {
        columns = 3; // an odd board puts its cells where any other odd board does
        return coveredAt(0, 0) && coveredAt(2, 0) &&
               showsBackground(game, "background1.jpg", static_cast<int>(cellX(3)), 150) &&
               showsBackground(game, "background1.jpg", static_cast<int>(cellX(-1)), 150);
    })); // columns down to their floor
    ASSERT_TRUE(holdUntil(983, 517, [&] {
        rows = 13;
        return coveredAt(0, 12) && coveredAt(2, 12) && coveredAt(0, 0);
    })); // rows up to their ceiling
    columns = 3;
    rows = 13;
    EXPECT_TRUE(showsBackground(game, "background1.jpg", static_cast<int>(cellX(3)), 120));
    EXPECT_TRUE(showsBackground(game, "background1.jpg", static_cast<int>(cellX(-1)), 120));
    ASSERT_TRUE(holdUntil(983, 577, [&] {
        columns = 15;
        return coveredAt(0, 0) && coveredAt(14, 12);
    }));
    // The largest board stays left of the panel.
    EXPECT_LT(cellX(14) + cell().width / 2, 550);
    EXPECT_GT(cellX(0) - cell().width / 2, 0);
}

TEST_F(Play, HeartsFollowTheLivesSetting) {
    EXPECT_EQ(hearts(), 3);
    ASSERT_TRUE(holdUntil(983, 417, [&] { return hearts() == 5; }));
    pause(0.5);
    EXPECT_EQ(hearts(), 5); // the ceiling holds
    ASSERT_TRUE(holdUntil(923, 417, [&] { return hearts() == 1; }));
    pause(0.5);
    EXPECT_EQ(hearts(), 1);
}

TEST_F(Play, ButtonsAndCellsLightUpUnderThePointer) {
    const Picture& plus = picture("boutonPLUS.png");
    ASSERT_GT(plus.width, 0);
    pointAt(game, 983 + 15, 577);
    EXPECT_TRUE(eventually([&] {
        return showsSprite(game, "boutonPLUS.png", 983, 577, 0.5f, 983 + 8, 577 + 8, buttonHover);
    }));
    pointAt(game, 700, 700);
    EXPECT_TRUE(eventually(
        [&] { return showsSprite(game, "boutonPLUS.png", 983, 577, 0.5f, 983 + 8, 577 + 8); }));
    pointAt(game, static_cast<int>(cellX(4)), static_cast<int>(cellY(4)));
    pause(0.2);
    EXPECT_TRUE(coveredAt(4, 4)); // no tint between games
    startPlaying();
    pointAt(game, static_cast<int>(cellX(4)), static_cast<int>(cellY(4)));
    EXPECT_TRUE(eventually([&] { return coveredAt(4, 4, yellow); }));
    EXPECT_TRUE(coveredAt(5, 4));
}

TEST_F(Play, StartUncoverShovelValidateAndResults) {
    EXPECT_FALSE(resultsShown());
    startPlaying();
    EXPECT_EQ(hearts(), 3);
    // Uncovering: the first uncover never costs a life.
    EXPECT_TRUE(pressUntil(1, static_cast<int>(cellX(2)), static_cast<int>(cellY(2)),
                           [&] { return uncoveredAt(2, 2); }));
    EXPECT_EQ(hearts(), 3);
    EXPECT_TRUE(coveredAt(3, 2) || uncoveredAt(3, 2));
    // A right press puts a shovel on a covered cell, the next takes it off.
    int x = static_cast<int>(cellX(7)), y = static_cast<int>(cellY(7));
    EXPECT_TRUE(pressUntil(3, x, y, [&] { return shovelAt(7, 7); }));
    EXPECT_TRUE(coveredAt(7, 7, yellow)); // the pointer is still over it
    EXPECT_TRUE(pressUntil(3, x, y, [&] { return noShovelAt(7, 7); }));
    EXPECT_TRUE(pressUntil(3, x, y, [&] { return shovelAt(7, 7); }));
    // Validate ends the game and uncovers the whole board.
    EXPECT_TRUE(pressUntil(1, 880, 140, [&] { return setupShown(); }));
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            EXPECT_TRUE(uncoveredAt(i, j)) << i << "," << j;
    EXPECT_TRUE(shovelAt(7, 7));
    EXPECT_TRUE(resultsShown());
}

TEST_F(Play, StopKeepsTheBoardAsItIs) {
    startPlaying();
    ASSERT_TRUE(clickUntil(650, 200, [&] { return setupShown(); }));
    EXPECT_TRUE(coveredAt(0, 0));
    EXPECT_TRUE(coveredAt(9, 9));
    EXPECT_TRUE(resultsShown());
}

TEST_F(Play, CountdownRunsOutAndUncoversTheBoard) {
    ASSERT_TRUE(heldUntilSteady(923, 317, 560, 305)); // time down to its floor of 10 s
    startPlaying();
    pause(5);
    EXPECT_TRUE(gameShown());
    EXPECT_TRUE(coveredAt(0, 0));
    EXPECT_TRUE(eventually([&] { return setupShown(); }, 20));
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            EXPECT_TRUE(uncoveredAt(i, j)) << i << "," << j;
}

TEST_F(Play, AThirdOfASecondOnStartOrStopRunsOneCommandAndOnPlusRepeats) {
    // Long enough for a held button to repeat on any machine that draws thirty frames a second.
    auto press = [&](int x, int y) {
        pointAt(game, x, y);
        clickBriefly(1, 0.33);
        pause(1);
    };
    press(650, 200);
    EXPECT_TRUE(gameShown()) << "the press on the start button stopped the game it started";
    press(650, 200);
    EXPECT_TRUE(setupShown()) << "the press on the stop button started a game again";
    press(983, 577); // columns plus: one step, then one more for every ten frames held
    EXPECT_TRUE(setupShown());
    bool grown = false;
    for (int n : {11, 12, 13}) {
        columns = n;
        grown = grown || (coveredAt(n - 1, 0) && !coveredAt(n, 0));
    }
    EXPECT_TRUE(grown);
}

TEST_F(Play, KeysPlayTheBoardAsTheMouseDoes) {
    pointAt(game, 700, 700); // over no cell, so that only the cursor lights one
    pressKey(game, "Return");
    ASSERT_TRUE(eventually([&] { return gameShown(); }));
    pressKey(game, "Right"); // the cursor shows in the middle of the board
    EXPECT_TRUE(eventually([&] { return coveredAt(5, 5, yellow); }));
    pressKey(game, "Left");
    EXPECT_TRUE(eventually([&] { return coveredAt(4, 5, yellow) && coveredAt(5, 5); }));
    pressKey(game, "space");
    EXPECT_TRUE(eventually([&] { return uncoveredAt(4, 5); }));
    pressKey(game, "Down");
    pressKey(game, "p");
    EXPECT_TRUE(eventually([&] { return shovelAt(4, 4); }));
    // Held, Space digs the cells the cursor passes; the first board has no mine on this row.
    xdotool("keydown space");
    EXPECT_TRUE(eventually([&] { return uncoveredAt(4, 4); }));
    pressKey(game, "Right");
    EXPECT_TRUE(eventually([&] { return uncoveredAt(5, 4); }));
    pressKey(game, "Right");
    EXPECT_TRUE(eventually([&] { return uncoveredAt(6, 4); }));
    xdotool("keyup space");
    EXPECT_TRUE(coveredAt(7, 4));
    EXPECT_EQ(hearts(), 3);
    pressKey(game, "Right");
    EXPECT_TRUE(eventually([&] { return coveredAt(7, 4, yellow); }));
    // The pointer moving takes the cursor's light away.
    pointAt(game, 710, 700);
    EXPECT_TRUE(eventually([&] { return coveredAt(7, 4); }));
}

TEST_F(Play, QuitButtonEndsWithSuccess) {
    int status = -1;
    EXPECT_TRUE(pressUntil(1, 650, 100, [&] { return (status = exitStatus(game.pid)) >= 0; }));
    EXPECT_EQ(status, 0);
    game.pid = -1;
}

TEST_F(Play, PointerHitsWhatIsDrawnUnderItAfterAResize) {
    resizeWindow(game, 640, 480);
    ASSERT_TRUE(eventually([&] { return setupShown(); }));
    startPlaying();
    // Stretched, a pixel no longer shows one texel: tell the two cell images by their colour.
    EXPECT_TRUE(pressUntil(1, static_cast<int>(cellX(1)), static_cast<int>(cellY(8)),
                           [&] { return looksUncovered(1, 8); }));
    EXPECT_FALSE(looksUncovered(2, 8));
    EXPECT_FALSE(looksUncovered(1, 7));
}

TEST_F(Play, AtTwiceTheSizeEachPixelCoversTwoByTwoAndClicksHitWhatIsDrawn) {
    pointAtWindowPixel(game, 5, 5); // the sky at either size, on no button
    std::vector<Rgb> own;
    ASSERT_TRUE(eventually([&] {
        own = windowPicture(game);
        return setupShown() && !own.empty();
    }));
    resizeWindow(game, 2048, 1536);
    auto eachPixelTwice = [&] {
        std::vector<Rgb> twice = windowPicture(game);
        if (twice.size() != own.size() * 4) return false;
        for (int y = 0; y < 1536; ++y)
            for (int x = 0; x < 2048; ++x)
                if (!close(twice[static_cast<size_t>(y) * 2048 + x],
                           own[static_cast<size_t>(y / 2) * 1024 + x / 2], 0))
                    return false;
        return true;
    };
    EXPECT_TRUE(eventually(eachPixelTwice));
    ASSERT_TRUE(clickUntil(983, 577, [&] {
        columns = 11;
        return coveredAt(10, 0);
    }));
    EXPECT_FALSE(coveredAt(11, 0));
}

TEST_F(Play, AWiderWindowShowsThePictureWholeCentredOnBlackAndClicksHitWhatIsDrawn) {
    resizeWindow(game, 1400, 1000); // the picture: 1333 x 1000 from x = 33
    const Rgb black = {0, 0, 0};
    EXPECT_TRUE(eventually([&] { return setupShown(); }));
    // The frame drawn before the resize may still be on screen: wait for the placed picture.
    auto placedOnBlack = [&] {
        for (int y : {0, 500, 999})
            if (!close(windowPixel(game, 0, y), black, 0) ||
                !close(windowPixel(game, 32, y), black, 0) ||
                !close(windowPixel(game, 1366, y), black, 0) ||
                !close(windowPixel(game, 1399, y), black, 0) ||
                close(windowPixel(game, 40, y), black, 0))
                return false;
        return true;
    };
    EXPECT_TRUE(eventually(placedOnBlack, 30));
    // A press in the margin beside the start button's row hits nothing.
    int x = 0, y = 0;
    windowPixelOf(game, 650, 200, x, y);
    pointAtWindowPixel(game, 10, y);
    clickBriefly(1, 0.1);
    pause(0.5);
    EXPECT_TRUE(setupShown());
    // The columns plus button is small: only the picture's own placement finds it.
    ASSERT_TRUE(clickUntil(983, 577, [&] {
        resizeWindow(game, 1024, 768);
        columns = 11;
        bool grown = coveredAt(10, 0);
        resizeWindow(game, 1400, 1000);
        return grown;
    }));
}

TEST(FullScreen, F11SwitchesTheWindowManagersFullScreenStateOnAndOff) {
    std::string home = emptyFolder(); // the window manager's log and settings
    launchProgram(home, {"/usr/bin/env", "XDG_CACHE_HOME=" + home, "XDG_CONFIG_HOME=" + home,
                         "openbox", "--sm-disable"});
    ASSERT_TRUE(eventually([] { return windowManagerRunning(); }, 20)) << "no window manager";
    GameWindow game = startGame(folderWithImages());
    auto fullScreen = [&] {
        std::vector<std::string> states = windowStates(game);
        readWindowSize(game);
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_FULLSCREEN") !=
                   states.end() &&
               game.width == 2560 && game.height == 1600;
    };
    auto setupSky = [&] { return showsBackground(game, "background1.jpg", 20, 740); };
    pressKey(game, "F11");
    EXPECT_TRUE(eventually(fullScreen));
    // The picture, 2133 x 1600 from x = 213, scales as at any other size.
    const Rgb black = {0, 0, 0};
    EXPECT_TRUE(eventually([&] {
        return setupSky() && close(windowPixel(game, 100, 800), black, 0) &&
               close(windowPixel(game, 2500, 800), black, 0);
    }));
    pressKey(game, "F11");
    EXPECT_TRUE(eventually([&] { return !fullScreen() && game.width == 1024; }));
    EXPECT_TRUE(eventually(setupSky));
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
}

TEST(Start, WithoutImagesTheLogNamesTheFirstImage) {
    std::string folder = emptyFolder();
    pid_t pid = launchGame(folder);
    EXPECT_EQ(waitForExit(pid, 20), 1);
    EXPECT_EQ(readFileBytes(folder + "/ERROR.txt"), "Images/Picture1.bmp");
}

// What looksUncovered relies on: the dug soil is redder than green everywhere, the lawn greener.
TEST(CellPictures, SoilIsRedderAndLawnGreenerInEveryTexel) {
    for (const Rgb& t : picture("Picture2.bmp").texels)
        ASSERT_GT(t.r, t.g) << "soil " << t.r << "," << t.g << "," << t.b;
    for (const Rgb& t : picture("Picture1.bmp").texels)
        ASSERT_GT(t.g, t.r) << "lawn " << t.r << "," << t.g << "," << t.b;
}
