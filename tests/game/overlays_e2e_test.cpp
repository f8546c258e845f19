// The keys of the whole window as a player meets them in the real game: F1's help over the
// picture, the pause (the Pause key, or the window minimised), and Escape in full screen.
#include "e2e.h"
#include "support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The dark veil the help (0.85) and the pause (0.55) lay over the picture.
constexpr float helpVeil = 0.85f, pauseVeil = 0.55f;
constexpr Rgb veilColour = {13, 10, 8};

Rgb veiled(Rgb c, float opacity) {
    auto mix = [opacity](int under, int veil) {
        return static_cast<int>(std::lround((1 - opacity) * under + opacity * veil));
    };
    return {mix(c.r, veilColour.r), mix(c.g, veilColour.g), mix(c.b, veilColour.b)};
}

class Overlays : public ::testing::Test {
  protected:
    void SetUp() override {
        // Ten seconds of play: a countdown that ran would end the game within a short wait.
        std::string config = emptyFolder();
        mkdir((config + "/taupier").c_str(), 0700);
        writeFileBytes(config + "/taupier/settings.ini",
                       "columns = 10\nrows = 10\nlives = 3\ntime = 10\n");
        keepSettingsIn(config);
        game = startGame(folderWithImages());
        freshSettingsForEachLaunch();
        ASSERT_TRUE(eventually([&] { return setupShown(); })) << "no set-up screen";
    }
    void TearDown() override {
        if (game.pid > 0) waitForExit(game.pid, 0);
    }

    // The background at the point, under a veil of the opacity (0: none).
    bool showsBackground(const char* image, int x, int y, float opacity = 0) {
        const ImageTexels& t = imageTexels(image);
        return near(pixelAt(game, x, y), veiled(t.at(x, t.height - 1 - y), opacity), 5);
    }
    // The sky of the top-left corner, where nothing but the background is drawn.
    bool setupShown(float opacity = 0) {
        return showsBackground("background1.jpg", 20, 740, opacity);
    }
    bool gameShown(float opacity = 0) {
        return showsBackground("background2.jpg", 20, 740, opacity);
    }

    float cellX(int i) const { return (i - 5.0f) * imageTexels("Picture1.bmp").width + 293; }
    float cellY(int j) const { return 334 + (j - 5.0f) * imageTexels("Picture1.bmp").height; }
    // The covered cell's picture inside the cursor's frame near the middle of its edges, and in
    // its middle, where a shovel would lie, tinted by the colour's share of white.
    bool coveredAt(int i, int j, Rgb tint = {255, 255, 255}) {
        const ImageTexels& t = imageTexels("Picture1.bmp");
        int cx = static_cast<int>(cellX(i)), cy = static_cast<int>(cellY(j));
        const int points[5][2] = {
            {cx - 12, cy}, {cx + 12, cy}, {cx, cy - 12}, {cx, cy + 12}, {cx, cy}};
        for (const auto& point : points) {
            Rgb texel = t.at(point[0] - (cx - t.width / 2), (cy + t.height / 2) - 1 - point[1]);
            Rgb expected = {texel.r * tint.r / 255, texel.g * tint.g / 255, texel.b * tint.b / 255};
            if (!near(pixelAt(game, point[0], point[1]), expected, 6)) return false;
        }
        return true;
    }
    // Whether text is drawn in the band of rows: under the help's veil nothing else is bright.
    bool brightIn(int left, int right, int bottom, int top) {
        for (int y = bottom; y <= top; ++y)
            for (int x = left; x <= right; x += 2) {
                Rgb p = pixelAt(game, x, y);
                if (p.r > 180 && p.g > 150) return true;
            }
        return false;
    }
    bool helpShown() {
        return (setupShown(helpVeil) || gameShown(helpVeil)) && brightIn(90, 400, 665, 690);
    }
    // The whole board hidden under the pause's veil, "Pause" written where it was.
    bool pauseShown() {
        if (!gameShown(pauseVeil)) return false;
        for (int i : {0, 4, 9})
            for (int j : {0, 5, 9})
                if (!showsBackground("background2.jpg", static_cast<int>(cellX(i)) - 16,
                                     static_cast<int>(cellY(j)), pauseVeil))
                    return false;
        return brightIn(180, 370, 365, 400);
    }
    void startPlaying() {
        pointAt(game, 650, 200);
        betweenTwoFrames(game, "mousedown 1 mouseup 1");
        ASSERT_TRUE(eventually([&] { return gameShown(); })) << "no game started";
        pointAt(game, 700, 700); // over nothing that lights up
        // The game has seen the pointer there, so no late motion hides the keyboard's cursor.
        ASSERT_TRUE(waitForFrames(game.folder, 2));
    }
    bool stillRunning() { return exitStatus(game.pid) == -1; }

    GameWindow game;
};
} // namespace

TEST_F(Overlays, F1ShowsTheRulesAndTheKeysAndF1OrEscapeHidesThem) {
    for (const char* hidingKey : {"F1", "Escape"}) {
        pressKey(game, "F1");
        ASSERT_TRUE(eventually([&] { return helpShown(); })) << "no help before " << hidingKey;
        // Every line of the rules and of the keys is written.
        for (int line = 0; line < 10; ++line)
            EXPECT_TRUE(brightIn(90, 500, 665 - 24 * line, 685 - 24 * line))
                << "rule line " << line;
        for (int line = 0; line < 11; ++line)
            EXPECT_TRUE(brightIn(90, 250, 411 - 24 * line, 431 - 24 * line)) << "key line " << line;
        pressKey(game, hidingKey);
        EXPECT_TRUE(eventually([&] { return setupShown(); })) << hidingKey << " left the help";
        EXPECT_TRUE(stillRunning()) << hidingKey << " ended the program";
    }
}

TEST_F(Overlays, TheCountdownWaitsWhileTheHelpShowsAndClicksDoNothing) {
    startPlaying();
    pressKey(game, "F1");
    ASSERT_TRUE(eventually([&] { return helpShown(); }));
    // A click on a cell and on STOP under the help reach neither.
    pointAt(game, static_cast<int>(cellX(2)), static_cast<int>(cellY(2)));
    betweenTwoFrames(game, "mousedown 1 mouseup 1");
    pointAt(game, 650, 200);
    betweenTwoFrames(game, "mousedown 1 mouseup 1");
    pointAt(game, 700, 700);
    // Longer than the whole game's ten seconds.
    pause(11);
    pressKey(game, "F1");
    ASSERT_TRUE(eventually([&] { return gameShown(); })) << "the game ended under the help";
    EXPECT_TRUE(coveredAt(2, 2));
    // Once the help is gone, the countdown runs out.
    EXPECT_TRUE(eventually([&] { return setupShown(); }, 60));
}

TEST_F(Overlays, PauseHidesTheBoardAndTheCountdownWaits) {
    pressKey(game, "Pause"); // on the set-up screen there is nothing to pause
    pause(0.5);
    EXPECT_TRUE(setupShown());
    startPlaying();
    pressKey(game, "Pause");
    ASSERT_TRUE(eventually([&] { return pauseShown(); }));
    pause(11);
    EXPECT_TRUE(pauseShown()) << "the game ended while paused";
    pressKey(game, "a");
    ASSERT_TRUE(eventually([&] { return gameShown() && coveredAt(0, 0); }));
    EXPECT_TRUE(eventually([&] { return setupShown(); }, 60));
}

namespace {
// Where the pointer is when a paused game resumes: keys leave it away from the board, so that
// the keyboard's cursor stays on its cell.
enum class Pointer { away, onCell, onStop };

// What resumes a paused game while the keyboard's cursor, or the pointer, is on cell (2, 2).
struct Resumer {
    const char* name;
    const char* actions; // xdotool's, sent between two frames
    Pointer pointer;
};

const Resumer resumers[] = {
    {"a letter", "key a", Pointer::away},
    {"the Pause key", "key Pause", Pointer::away},
    {"Space on the cursor's cell", "key space", Pointer::away},
    {"P on the cursor's cell", "key p", Pointer::away},
    {"Escape", "key Escape", Pointer::away},
    {"a left click on a cell", "mousedown 1 mouseup 1", Pointer::onCell},
    {"a right click on a cell", "mousedown 3 mouseup 3", Pointer::onCell},
    {"a left click on STOP", "mousedown 1 mouseup 1", Pointer::onStop},
};

class Resume : public Overlays, public ::testing::WithParamInterface<Resumer> {};
} // namespace

TEST_P(Resume, AnyKeyOrClickResumesAndDoesNothingMore) {
    const Resumer& resumer = GetParam();
    startPlaying();
    // The keyboard's cursor on cell (2, 2): from the middle, (5, 5), three left and three down,
    // one step a frame.
    struct Step {
        const char* arrow;
        int i, j;
    } steps[] = {{"Right", 5, 5}, {"Left", 4, 5}, {"Left", 3, 5}, {"Left", 2, 5},
                 {"Down", 2, 4},  {"Down", 2, 3}, {"Down", 2, 2}};
    // The cursor hides when the pointer moves, and the next arrow only shows it again where it
    // was: on a loaded server a pointer event can still come after the move was seen, so an arrow
    // that left the cursor lit where it was is pressed again.
    const Step* previous = nullptr;
    for (const Step& step : steps) {
        bool moved = false;
        for (int press = 0; press < 3 && !moved; ++press) {
            pressKey(game, step.arrow);
            moved = eventually(
                [&] {
                    return coveredAt(step.i, step.j, {255, 255, 0});
                },
                previous ? 5 : 20);
            if (!moved && !(previous && coveredAt(previous->i, previous->j, {255, 255, 0}))) break;
        }
        ASSERT_TRUE(moved) << "no cursor on " << step.i << ", " << step.j;
        previous = &step;
    }
    pressKey(game, "Pause");
    ASSERT_TRUE(eventually([&] { return pauseShown(); }));
    if (resumer.pointer == Pointer::onCell)
        pointAt(game, static_cast<int>(cellX(2)), static_cast<int>(cellY(2)));
    if (resumer.pointer == Pointer::onStop) pointAt(game, 650, 200);
    xdotool("windowfocus --sync " + std::to_string(game.window));
    betweenTwoFrames(game, resumer.actions);
    ASSERT_TRUE(eventually([&] { return gameShown() && !pauseShown(); })) << "still paused";
    pause(0.5); // whatever the key or click would have done has been drawn by now
    EXPECT_TRUE(gameShown()) << "the game ended";
    // Lit by the cursor or the pointer; a pointer gone to STOP may have taken the cursor away.
    bool plain = resumer.pointer == Pointer::onStop && coveredAt(2, 2);
    EXPECT_TRUE(plain || coveredAt(2, 2, {255, 255, 0})) << "the cell was dug or got a shovel";
    EXPECT_TRUE(stillRunning());
}

INSTANTIATE_TEST_SUITE_P(KeysAndClicks, Resume, ::testing::ValuesIn(resumers),
                         [](const ::testing::TestParamInfo<Resumer>& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

namespace {
// A window manager on the test's X server, for minimising and full screen.
void startWindowManager() {
    std::string home = emptyFolder(); // its log and settings
    launchProgram(home, {"/usr/bin/env", "XDG_CACHE_HOME=" + home, "XDG_CONFIG_HOME=" + home,
                         "openbox", "--sm-disable"});
    ASSERT_TRUE(eventually([] { return windowManagerRunning(); })) << "no window manager";
}

bool hasState(const GameWindow& game, const std::string& state) {
    std::vector<std::string> states = windowStates(game);
    return std::find(states.begin(), states.end(), state) != states.end();
}
} // namespace

class DesktopOverlays : public Overlays {
  protected:
    void SetUp() override {
        startWindowManager();
        Overlays::SetUp();
    }
};

TEST_F(DesktopOverlays, MinimisingPausesARunningGame) {
    startPlaying();
    ASSERT_TRUE(xdotool("windowminimize --sync " + std::to_string(game.window)));
    ASSERT_TRUE(eventually([&] { return hasState(game, "_NET_WM_STATE_HIDDEN"); }));
    pause(11); // longer than the game
    xdotool("windowactivate --sync " + std::to_string(game.window));
    ASSERT_TRUE(eventually([&] { return !hasState(game, "_NET_WM_STATE_HIDDEN"); }));
    xdotool("windowmove --sync " + std::to_string(game.window) + " 0 0");
    EXPECT_TRUE(eventually([&] { return pauseShown(); })) << "not paused on its return";
    pointAt(game, 700, 700);
    betweenTwoFrames(game, "mousedown 1 mouseup 1");
    EXPECT_TRUE(eventually([&] { return gameShown() && coveredAt(0, 0); }));
}

TEST_F(DesktopOverlays, EscapeLeavesFullScreenAndInAWindowEndsTheProgram) {
    auto fullScreen = [&] { return hasState(game, "_NET_WM_STATE_FULLSCREEN"); };
    pressKey(game, "F11");
    ASSERT_TRUE(eventually(fullScreen));
    pressKey(game, "Escape");
    EXPECT_TRUE(eventually([&] { return !fullScreen(); }));
    pause(0.5);
    EXPECT_TRUE(stillRunning()) << "Escape in full screen ended the program";
    EXPECT_TRUE(eventually([&] {
        readWindowSize(game);
        return game.width == 1024 && setupShown();
    }));
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
    game.pid = -1;
}
