// The game as a player plays it: the real binary in its own X window, real pointer and key
// events through xdotool, and the window's pixels read back at points computed from the layout
// and the sizes of the images.
#include "e2e.h"
#include "support.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// Room for a window of twice the picture's size, and a full screen of another shape.
const bool largeScreen = (setPrivateXScreen("2560x1600x24"), true);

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
    const ImageTexels& p = imageTexels(name);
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
    const ImageTexels& p = imageTexels(name);
    return close(pixelAt(game, x, y), p.at(x, p.height - 1 - y), 6);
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
    static const ImageTexels& cell() { return imageTexels("Picture1.bmp"); }

    // The cell shows the image along the middle of its four edges, its border included, where
    // no mine, count or shovel is drawn; at scale 1 each pixel shows exactly one texel.
    bool cellShows(const std::string& image, int i, int j, Tint tint = white) {
        int cx = static_cast<int>(cellX(i)), cy = static_cast<int>(cellY(j));
        const int points[8][2] = {{cx - 18, cy}, {cx - 16, cy}, {cx + 16, cy}, {cx + 17, cy},
                                  {cx, cy - 18}, {cx, cy - 16}, {cx, cy + 16}, {cx, cy + 17}};
        const ImageTexels& p = imageTexels(image);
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
    // The same inside the frame of the cell cursor, clear of a count and its halo.
    bool cellShowsInside(const std::string& image, int i, int j, Tint tint) {
        int cx = static_cast<int>(cellX(i)), cy = static_cast<int>(cellY(j));
        const int points[6][2] = {{cx - 14, cy}, {cx - 13, cy}, {cx + 12, cy},
                                  {cx + 13, cy}, {cx, cy + 12}, {cx, cy + 13}};
        const ImageTexels& p = imageTexels(image);
        for (const auto& point : points) {
            Rgb texel = p.at(point[0] - (cx - p.width / 2), (cy + p.height / 2) - 1 - point[1]);
            if (!close(pixelAt(game, point[0], point[1]), tinted(texel, tint), 6)) return false;
        }
        return true;
    }
    // The cell cursor's frame on the cell: a black band on the cell's two outer pixels all round,
    // a white band on the two inside them.
    bool framedAt(int i, int j) {
        int cx = static_cast<int>(cellX(i)), cy = static_cast<int>(cellY(j));
        return framed(cx - 18, cy - 18, cx + 18, cy + 18);
    }
    bool framed(float left, float bottom, float right, float top) {
        const Rgb black = {0, 0, 0}, light = {255, 255, 255};
        int l = static_cast<int>(std::lround(left)), b = static_cast<int>(std::lround(bottom));
        int r = static_cast<int>(std::lround(right)) - 1,
            t = static_cast<int>(std::lround(top)) - 1;
        int mx = (l + r) / 2, my = (b + t) / 2;
        return close(pixelAt(game, l, my), black, 8) && close(pixelAt(game, l + 2, my), light, 8) &&
               close(pixelAt(game, r, my), black, 8) && close(pixelAt(game, r - 2, my), light, 8) &&
               close(pixelAt(game, mx, b), black, 8) && close(pixelAt(game, mx, b + 2), light, 8) &&
               close(pixelAt(game, mx, t), black, 8) && close(pixelAt(game, mx, t - 2), light, 8);
    }
    // The keyboard focus on the button drawn at (x, y) from the image at the scale: the frame
    // on the edges of the drawn image.
    bool focusOn(const std::string& image, int x, int y, float scale) {
        const ImageTexels& p = imageTexels(image);
        float w = scale * p.width, h = scale * p.height;
        return framed(x - 0.5f * w, y - 0.5f * h, x + 0.5f * w, y + 0.5f * h);
    }
    // Lit by the cursor: tinted yellow inside its frame.
    bool litByCursor(int i, int j) {
        return framedAt(i, j) && cellShowsInside("Picture1.bmp", i, j, yellow);
    }
    // Share of a black-keyed sprite's visible texels that the window shows where it is drawn.
    double keyedSpriteShown(const std::string& name, float cx, float cy, float scale) {
        const ImageTexels& p = imageTexels(name);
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
    // The red cross of a shovel on no mine, once the board is uncovered.
    bool crossedAt(int i, int j) {
        Rgb p = pixelAt(game, static_cast<int>(cellX(i)) + 9, static_cast<int>(cellY(j)) + 9);
        return p.r > 180 && p.g < 60 && p.b < 60;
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
    // The board is that many columns wide, or rows high: the background shows right beyond its
    // edge (x = 275 + 18 c, y = 316 + 18 r) and not right inside it. Board and settings are set
    // alike.
    bool columnsShown(int c) {
        columns = c;
        const char* sky = setupShown() ? "background1.jpg" : "background2.jpg";
        return !showsBackground(game, sky, 274 + 18 * c, 334) &&
               showsBackground(game, sky, 275 + 18 * c, 334);
    }
    bool rowsShown(int r) {
        rows = r;
        const char* sky = setupShown() ? "background1.jpg" : "background2.jpg";
        return !showsBackground(game, sky, 275, 315 + 18 * r) &&
               showsBackground(game, sky, 275, 316 + 18 * r);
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
    // A click that fires a button once: pressed and released between two frames, it is held
    // for exactly one frame.
    bool clickUntil(int x, int y, const std::function<bool()>& condition) {
        pointAt(game, x, y);
        betweenTwoFrames(game, "mousedown 1 mouseup 1");
        return eventually(condition);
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
    // A press of a tenth of a second, as a player's: however few frames a busy machine draws
    // meanwhile, at least one of them sees it.
    bool pressUntil(int button, int x, int y, const std::function<bool()>& condition) {
        pointAt(game, x, y);
        holdButton(button, 0.1);
        return eventually(condition);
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
    const ImageTexels& plus = imageTexels("boutonPLUS.png");
    ASSERT_GT(plus.width, 0);
    pointAt(game, 983 + 15, 577);
    EXPECT_TRUE(eventually([&] {
        return showsSprite(game, "boutonPLUS.png", 983, 577, 0.5f, 983 + 8, 577 + 8, buttonHover);
    }));
    pointAt(game, 700, 700);
    EXPECT_TRUE(eventually(
        [&] { return showsSprite(game, "boutonPLUS.png", 983, 577, 0.5f, 983 + 8, 577 + 8); }));
    // Once the button is no longer lit, a frame with the pointer on the cell has been drawn.
    pointAt(game, 983 + 15, 577);
    ASSERT_TRUE(eventually([&] {
        return showsSprite(game, "boutonPLUS.png", 983, 577, 0.5f, 983 + 8, 577 + 8, buttonHover);
    }));
    pointAt(game, static_cast<int>(cellX(4)), static_cast<int>(cellY(4)));
    ASSERT_TRUE(eventually(
        [&] { return showsSprite(game, "boutonPLUS.png", 983, 577, 0.5f, 983 + 8, 577 + 8); }));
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
    // The shovel stays; on no mine, a red cross lies over it.
    EXPECT_TRUE(shovelAt(7, 7) || (crossedAt(7, 7) &&
                                   keyedSpriteShown("pelle.bmp", cellX(7), cellY(7), 0.36f) > 0.5));
    EXPECT_TRUE(resultsShown());
}

TEST_F(Play, ClicksBetweenTwoFramesReachButtonsCellsAndShovels) {
    // The minus of the columns takes exactly one off.
    ASSERT_TRUE(clickUntil(923, 577, [&] {
        columns = 9;
        return coveredAt(0, 0) && coveredAt(8, 0) &&
               showsBackground(game, "background1.jpg", static_cast<int>(cellX(9)), 150) &&
               showsBackground(game, "background1.jpg", static_cast<int>(cellX(-1)), 150);
    }));
    startPlaying();
    int x = static_cast<int>(cellX(2)), y = static_cast<int>(cellY(2));
    pointAt(game, x, y);
    betweenTwoFrames(game, "mousedown 1 mouseup 1");
    EXPECT_TRUE(eventually([&] { return uncoveredAt(2, 2); }));
    x = static_cast<int>(cellX(6));
    y = static_cast<int>(cellY(7));
    pointAt(game, x, y);
    betweenTwoFrames(game, "mousedown 3 mouseup 3");
    EXPECT_TRUE(eventually([&] { return shovelAt(6, 7); }));
    betweenTwoFrames(game, "mousedown 3 mouseup 3");
    EXPECT_TRUE(eventually([&] { return noShovelAt(6, 7); }));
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
    // Ten seconds of the frame clock, which a busy machine may draw slower than the wall clock.
    EXPECT_TRUE(eventually([&] { return setupShown(); }, 60));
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
    EXPECT_TRUE(eventually([&] { return litByCursor(5, 5); }));
    pressKey(game, "Left");
    EXPECT_TRUE(eventually([&] { return litByCursor(4, 5) && coveredAt(5, 5); }));
    pressKey(game, "space");
    EXPECT_TRUE(eventually([&] {
        return framedAt(4, 5) && cellShowsInside("Picture2.bmp", 4, 5, white);
    })); // dug, and the cursor still shows on it
    pressKey(game, "Down");
    pressKey(game, "p");
    EXPECT_TRUE(eventually([&] { return shovelAt(4, 4); }));
    // Held, Space digs the cells the cursor passes; the first board has no mine on this row.
    // (The cursor's frame covers the cell's edges: each cell is looked at once the cursor left.)
    xdotool("keydown space");
    ASSERT_TRUE(waitForFrames(game.folder, 2));
    pressKey(game, "Right");
    EXPECT_TRUE(eventually([&] { return uncoveredAt(4, 4) && framedAt(5, 4); }));
    ASSERT_TRUE(waitForFrames(game.folder, 2));
    pressKey(game, "Right");
    EXPECT_TRUE(eventually([&] { return uncoveredAt(5, 4) && framedAt(6, 4); }));
    ASSERT_TRUE(waitForFrames(game.folder, 2));
    xdotool("keyup space");
    pressKey(game, "Up");
    EXPECT_TRUE(eventually([&] { return uncoveredAt(6, 4) && framedAt(6, 5); }));
    pressKey(game, "Down");
    EXPECT_TRUE(coveredAt(7, 4));
    EXPECT_EQ(hearts(), 3);
    pressKey(game, "Right");
    EXPECT_TRUE(eventually([&] { return litByCursor(7, 4); }));
    // The pointer moving takes the cursor's light away.
    pointAt(game, 710, 700);
    EXPECT_TRUE(eventually([&] { return coveredAt(7, 4); }));
}

// The set-up screen's line that says why the last game ended, between the board and the hearts.
constexpr int messageLeft = 115, messageRight = 430, messageBottom = 556, messageTop = 578;

TEST_F(Play, ResultsStayAsTheGameLeftThemWhateverTheSettings) {
    startPlaying();
    for (int i : {5, 6})
        EXPECT_TRUE(pressUntil(3, static_cast<int>(cellX(i)), static_cast<int>(cellY(i)),
                               [&] { return shovelAt(i, i); }));
    EXPECT_TRUE(pressUntil(1, 880, 140, [&] { return setupShown() && resultsShown(); }));
    pointAt(game, 700, 700);
    auto results = [&] {
        std::vector<int> v;
        for (int y = 8; y < 68; y += 2)
            for (int x = 110; x < 440; x += 2) {
                Rgb p = pixelAt(game, x, y);
                v.push_back(p.r + 7 * p.g + 31 * p.b);
            }
        return v;
    };
    std::vector<int> left = results();
    // X- once and Y- twice: a board of 9 by 8 whose cells all come from the game.
    ASSERT_TRUE(clickUntil(923, 577, [&] { return columnsShown(9); }));
    for (int r : {9, 8})
        ASSERT_TRUE(clickUntil(923, 517, [&] { return rowsShown(r); }));
    pointAt(game, 700, 700);
    EXPECT_TRUE(eventually([&] { return results() == left; })) << "the results changed";
    // Grown back past the game's ten columns: the eleventh belongs to no game and is covered.
    for (int c : {10, 11})
        ASSERT_TRUE(clickUntil(983, 577, [&] { return columnsShown(c); }));
    pointAt(game, 700, 700);
    for (int j = 0; j < rows; ++j) {
        EXPECT_TRUE(eventually([&] { return uncoveredAt(9, j); })) << "9," << j;
        EXPECT_TRUE(coveredAt(10, j)) << "10," << j;
    }
    EXPECT_TRUE(results() == left);
}

TEST_F(Play, EachEndSaysWhyOnTheSetupScreenUntilTheNextGame) {
    auto message = [&] {
        std::vector<int> v;
        for (int y = messageBottom; y < messageTop; ++y)
            for (int x = messageLeft; x < messageRight; ++x) {
                Rgb p = pixelAt(game, x, y);
                v.push_back(p.r << 16 | p.g << 8 | p.b);
            }
        return v;
    };
    auto messageShown = [&] {
        const char* background = setupShown() ? "background1.jpg" : "background2.jpg";
        int off = 0;
        for (int x = messageLeft; x < messageRight; x += 5)
            if (!showsBackground(game, background, x, 567)) ++off;
        return off > (messageRight - messageLeft) / 5 * 9 / 10;
    };
    EXPECT_FALSE(messageShown()); // before the first game
    // The first game deals the first board, which has a mine on (6, 1) and none on (5, 5).
    struct End {
        const char* name;
        std::function<void()> setUp, play;
    };
    const auto nothing = [] {};
    const End ends[] = {
        {"validated", nothing,
         [&] {
             EXPECT_TRUE(pressUntil(3, static_cast<int>(cellX(5)), static_cast<int>(cellY(5)),
                                    [&] { return shovelAt(5, 5); }));
             EXPECT_TRUE(pressUntil(3, static_cast<int>(cellX(6)), static_cast<int>(cellY(1)),
                                    [&] { return shovelAt(6, 1); }));
             ASSERT_TRUE(pressUntil(1, 880, 140, [&] { return setupShown(); }));
             // Uncovered, the shovel on no mine is crossed in red, the one on a mine is not.
             EXPECT_TRUE(eventually([&] { return crossedAt(5, 5); }));
             EXPECT_FALSE(crossedAt(6, 1));
         }},
        {"stopped", nothing,
         [&] { ASSERT_TRUE(clickUntil(650, 200, [&] { return setupShown(); })); }},
        {"lives_run_out", [&] { ASSERT_TRUE(holdUntil(923, 417, [&] { return hearts() == 1; })); },
         [&] {
             // With one life, dig cell after cell until a mine ends the game.
             pointAt(game, static_cast<int>(cellX(0)), static_cast<int>(cellY(0)));
             xdotool("mousedown 1");
             for (int j = 0; j < rows && !setupShown(); ++j)
                 for (int i = 0; i < columns && !setupShown(); ++i) {
                     pointAt(game, static_cast<int>(cellX(i)), static_cast<int>(cellY(j)));
                     waitForFrames(game.folder, 2);
                 }
             xdotool("mouseup 1");
             ASSERT_TRUE(eventually([&] { return setupShown(); }));
         }},
        {"time_runs_out", [&] { ASSERT_TRUE(heldUntilSteady(923, 317, 560, 305)); }, // 10 s
         [&] { ASSERT_TRUE(eventually([&] { return setupShown(); }, 60)); }},
    };
    std::vector<std::vector<int>> said;
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        end.setUp();
        pointAt(game, 700, 700);
        startPlaying();
        EXPECT_FALSE(messageShown()); // not while a game runs
        end.play();
        pointAt(game, 700, 700);
        ASSERT_TRUE(eventually(messageShown));
        said.push_back(message());
        for (size_t k = 0; k + 1 < said.size(); ++k)
            EXPECT_FALSE(said[k] == said.back()) << "says what end " << ends[k].name << " said";
        // The set-up changing leaves it as it is.
        ASSERT_TRUE(clickUntil(983, 577, [&] { return columnsShown(11); }));
        pointAt(game, 700, 700);
        EXPECT_TRUE(eventually([&] { return message() == said.back(); }));
        ASSERT_TRUE(clickUntil(923, 577, [&] { return columnsShown(10); }));
    }
}

TEST_F(Play, TabWalksAFocusOverTheButtonsAndEnterPressesIt) {
    pointAt(game, 700, 700);
    pressKey(game, "Tab");
    EXPECT_TRUE(eventually([&] { return focusOn("boutonMOINS.png", 923, 577, 0.5f); }));
    pressKey(game, "Return");
    EXPECT_TRUE(eventually([&] {
        columns = 9;
        return showsBackground(game, "background1.jpg", static_cast<int>(cellX(9)), 150);
    }));
    pressKey(game, "Tab");
    EXPECT_TRUE(eventually([&] {
        return focusOn("boutonPLUS.png", 983, 577, 0.5f) &&
               !focusOn("boutonMOINS.png", 923, 577, 0.5f);
    }));
    // Held, Enter repeats as a held click does, up to the columns' ceiling.
    xdotool("keydown Return");
    bool grown = eventually(
        [&] {
            columns = 15;
            return coveredAt(14, 0);
        },
        30);
    xdotool("keyup Return");
    EXPECT_TRUE(grown);
    pressKey(game, "shift+Tab");
    EXPECT_TRUE(eventually([&] { return focusOn("boutonMOINS.png", 923, 577, 0.5f); }));
    for (int k = 0; k < 8; ++k) { // each taken by a frame: two in one would count as none
        pressKey(game, "Tab");
        ASSERT_TRUE(waitForFrames(game.folder, 2));
    }
    EXPECT_TRUE(eventually([&] { return focusOn("boutonGO.png", 650, 200, 0.7f); }));
    // A third of a second on the start button starts one game: the stop button taking its
    // place, and the focus with it, does not end it.
    xdotool("keydown Return sleep 0.33 keyup Return");
    EXPECT_TRUE(
        eventually([&] { return gameShown() && focusOn("boutonSTOP.png", 650, 200, 0.7f); }));
    pause(1);
    EXPECT_TRUE(gameShown());
    pressKey(game, "Tab");
    EXPECT_TRUE(eventually([&] { return focusOn("boutonVALIDER.png", 880, 140, 0.4f); }));
    pressKey(game, "Return");
    EXPECT_TRUE(eventually([&] { return setupShown(); }));
    for (int j = 0; j < rows; ++j)
        EXPECT_TRUE(uncoveredAt(0, j)) << "0," << j;
    EXPECT_TRUE(eventually([&] { return focusOn("boutonGO.png", 650, 200, 0.7f); }));
    pressKey(game, "Tab");
    EXPECT_TRUE(eventually([&] { return focusOn("boutonQUITTER.png", 650, 100, 0.7f); }));
    pressKey(game, "Return");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
    game.pid = -1;
}

TEST_F(Play, HeldArrowsRepeatAfterTheDesktopsDelayAtItsRate) {
    ASSERT_EQ(std::system("xset r rate 3000 25"), 0);
    pointAt(game, 700, 700);
    pressKey(game, "Return");
    ASSERT_TRUE(eventually([&] { return gameShown(); }));
    pressKey(game, "Left"); // shows the cursor in the middle of the board
    ASSERT_TRUE(eventually([&] { return framedAt(5, 5); }));
    xdotool("windowfocus --sync " + std::to_string(game.window) + " keydown Right");
    EXPECT_TRUE(eventually([&] { return framedAt(6, 5); }));
    pause(0.5); // well inside the delay: no repeat yet
    EXPECT_TRUE(framedAt(6, 5));
    EXPECT_TRUE(eventually([&] { return framedAt(9, 5); }, 30)); // then on to the edge
    xdotool("keyup Right");
    // With the desktop's key repeat off, a held arrow moves once.
    ASSERT_EQ(std::system("xset r off"), 0);
    xdotool("keydown Left");
    EXPECT_TRUE(eventually([&] { return framedAt(8, 5); }));
    pause(2);
    EXPECT_TRUE(framedAt(8, 5));
    xdotool("keyup Left");
}

// WCAG's contrast ratio between two pixels, from their relative luminance.
double contrastOf(Rgb a, Rgb b) {
    auto luminance = [](Rgb c) {
        auto linear = [](int v) {
            double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(Play, CursorFrameStandsOutFromCoveredAndDugCells) {
    pointAt(game, 700, 700);
    pressKey(game, "Return");
    ASSERT_TRUE(eventually([&] { return gameShown(); }));
    pressKey(game, "Left");
    ASSERT_TRUE(eventually([&] { return framedAt(5, 5); }));
    struct Ground {
        const char* name;
        const char* key; // what brings the cursor's cell to it
        const char* image;
    };
    const Ground grounds[] = {{"covered", "", "Picture1.bmp"}, {"dug", "space", "Picture2.bmp"}};
    for (const Ground& ground : grounds) {
        SCOPED_TRACE(ground.name);
        if (*ground.key) pressKey(game, ground.key);
        ASSERT_TRUE(eventually([&] {
            return framedAt(5, 5) &&
                   cellShowsInside(ground.image, 5, 5, *ground.key ? white : yellow);
        }));
        // Along every edge, the frame's band that stands out least from the cell's pixel right
        // inside it and from the neighbour's pixel right outside it: its black or its white.
        int cx = static_cast<int>(cellX(5)), cy = static_cast<int>(cellY(5));
        double least = 100;
        for (int t = -12; t <= 12; t += 3) {
            const int sides[4][6] = {// outer band, inner band, inside, outside (x, y pairs)
                                     {cx - 18, cy + t, cx - 15, cy + t, cx - 14, cy + t},
                                     {cx + 17, cy + t, cx + 14, cy + t, cx + 13, cy + t},
                                     {cx + t, cy - 18, cx + t, cy - 15, cx + t, cy - 14},
                                     {cx + t, cy + 17, cx + t, cy + 14, cx + t, cy + 13}};
            const int outside[4][2] = {
                {cx - 19, cy + t}, {cx + 18, cy + t}, {cx + t, cy - 19}, {cx + t, cy + 18}};
            for (int k = 0; k < 4; ++k) {
                Rgb outer = pixelAt(game, sides[k][0], sides[k][1]);
                Rgb inner = pixelAt(game, sides[k][2], sides[k][3]);
                for (Rgb next : {pixelAt(game, sides[k][4], sides[k][5]),
                                 pixelAt(game, outside[k][0], outside[k][1])})
                    least =
                        std::min(least, std::max(contrastOf(outer, next), contrastOf(inner, next)));
            }
        }
        std::printf("cursor frame on a %s cell: least ratio %.2f:1\n", ground.name, least);
        EXPECT_GE(least, 3);
    }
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
    for (const Rgb& t : imageTexels("Picture2.bmp").rgb)
        ASSERT_GT(t.r, t.g) << "soil " << t.r << "," << t.g << "," << t.b;
    for (const Rgb& t : imageTexels("Picture1.bmp").rgb)
        ASSERT_GT(t.g, t.r) << "lawn " << t.r << "," << t.g << "," << t.b;
}
