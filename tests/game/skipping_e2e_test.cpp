// The real game skips the frames whose picture is the one on screen: a still screen shows no new
// picture while its frames run, a window whose picture the server lost is drawn again, and a
// play shows the same pictures as the game drawing every frame.
#include "e2e.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Centre of a cell of the 10 x 10 board with its 36-pixel cell image.
int cellX(int i) {
    return static_cast<int>((i - 5.0f) * 36 + 293);
}
int cellY(int j) {
    return static_cast<int>(384 + (j - 5.0f) * 36 - 50);
}

// The pointer away from every button and cell, and the picture once a few frames took it.
void pointAway(const GameWindow& game) {
    pointAt(game, 100, 700);
    ASSERT_TRUE(waitForFrames(game.folder, 3));
}

// A short left click on a point of the picture.
void clickAt(const GameWindow& game, int x, int y) {
    pointAt(game, x, y);
    ASSERT_TRUE(waitForFrames(game.folder, 2));
    clickBriefly(1, 0.05);
    ASSERT_TRUE(waitForFrames(game.folder, 3));
}

// One picture of the play; the time left, which follows the clock, is blanked while a game runs.
struct Shot {
    std::string step;
    std::vector<Rgb> pixels;
};

Shot shot(const GameWindow& game, const std::string& step, bool inGame) {
    Shot s{step, windowPicture(game)};
    if (!inGame) return s;
    // The "Temps = " line: its strip from (550, 390) up to about 440, the text to the right.
    for (int y = 768 - 450; y < 768 - 380; ++y)
        for (int x = 540; x < 1024; ++x)
            s.pixels[static_cast<size_t>(y) * 1024 + x] = {0, 0, 0};
    return s;
}

// The play: the set-up with the columns' plus held to the maximum, a game with a drag over the
// board and a shovel, stopped, and a second game validated.
std::vector<Shot> play(bool drawEveryFrame, long long& framesRunInPlay, long long& picturesShown) {
    SavedVariable saved("TAUPIER_DRAW_EVERY_FRAME");
    if (drawEveryFrame)
        setenv("TAUPIER_DRAW_EVERY_FRAME", "1", 1);
    else
        unsetenv("TAUPIER_DRAW_EVERY_FRAME");
    std::string folder = folderWithImages();
    GameWindow game = startGame(folder);
    std::vector<Shot> shots;
    pointAway(game);
    shots.push_back(shot(game, "set-up", false));
    pointAt(game, 983, 577); // columns plus, held well past 15
    EXPECT_TRUE(waitForFrames(folder, 2));
    xdotool("mousedown 1");
    EXPECT_TRUE(waitForFrames(folder, 120));
    xdotool("mouseup 1");
    pointAway(game);
    shots.push_back(shot(game, "columns at their most", false));
    pointAt(game, 923, 577); // and back to 10 with the minus, five clicks
    for (int k = 0; k < 5; ++k)
        clickAt(game, 923, 577);
    clickAt(game, 650, 200); // GO
    pointAway(game);
    shots.push_back(shot(game, "game", true));
    pointAt(game, cellX(0), cellY(4));
    EXPECT_TRUE(waitForFrames(folder, 2));
    xdotool("mousedown 1");
    for (int i = 0; i < 10; ++i) {
        pointAt(game, cellX(i), cellY(4));
        EXPECT_TRUE(waitForFrames(folder, 2));
    }
    xdotool("mouseup 1");
    pointAway(game);
    shots.push_back(shot(game, "dragged over a row", true));
    pointAt(game, cellX(3), cellY(8));
    EXPECT_TRUE(waitForFrames(folder, 2));
    clickBriefly(3, 0.05);
    EXPECT_TRUE(waitForFrames(folder, 3));
    pointAway(game);
    shots.push_back(shot(game, "shovel", true));
    clickAt(game, 650, 200); // STOP
    pointAway(game);
    shots.push_back(shot(game, "stopped", false));
    clickAt(game, 650, 200); // GO
    clickAt(game, 880, 140); // VALIDER
    pointAway(game);
    shots.push_back(shot(game, "validated", false));
    framesRunInPlay = framesRun(folder);
    picturesShown = framesShown(folder);
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 10), 0);
    return shots;
}

int differingPixels(const Shot& a, const Shot& b) {
    if (a.pixels.size() != b.pixels.size()) return -1;
    int differ = 0;
    for (size_t k = 0; k < a.pixels.size(); ++k) {
        const Rgb &p = a.pixels[k], &q = b.pixels[k];
        differ += p.r != q.r || p.g != q.g || p.b != q.b;
    }
    return differ;
}
} // namespace

TEST(SkippingE2e, AStillScreenShowsNoNewPictureWhileItsFramesRun) {
    std::string folder = folderWithImages();
    GameWindow game = startGame(folder);
    pointAway(game);
    long long shown = framesShown(folder);
    ASSERT_TRUE(waitForFrames(folder, 60));
    EXPECT_EQ(framesShown(folder), shown) << "pictures shown by a still screen";
    // The pointer on a button tints it: that frame shows its picture.
    pointAt(game, 983, 577);
    ASSERT_TRUE(waitForFrames(folder, 3));
    EXPECT_GT(framesShown(folder), shown);
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 10), 0);
}

TEST(SkippingE2e, AWindowMappedAgainIsDrawnAgain) {
    std::string folder = folderWithImages();
    GameWindow game = startGame(folder);
    pointAway(game);
    Rgb sky = pixelAt(game, 20, 740);
    // Unmapped, the window keeps no pixels: mapped again, the server has only exposed it.
    std::string window = std::to_string(game.window);
    ASSERT_TRUE(xdotool("windowunmap --sync " + window));
    ASSERT_TRUE(xdotool("windowmap --sync " + window));
    EXPECT_TRUE(waitForPixel(game, 20, 740, sky, 0, 30));
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 10), 0);
}

TEST(SkippingE2e, APlayShowsThePicturesOfTheGameDrawingEveryFrame) {
    long long everyFrameRun = 0, everyFrameShown = 0, skippingRun = 0, skippingShown = 0;
    std::vector<Shot> everyFrame = play(true, everyFrameRun, everyFrameShown);
    std::vector<Shot> skipping = play(false, skippingRun, skippingShown);
    ASSERT_EQ(everyFrame.size(), skipping.size());
    for (size_t k = 0; k < everyFrame.size(); ++k)
        EXPECT_EQ(differingPixels(skipping[k], everyFrame[k]), 0) << everyFrame[k].step;
    // The game drawing every frame shows a picture a frame; the other far fewer.
    EXPECT_GE(everyFrameShown, everyFrameRun - 2);
    EXPECT_LT(skippingShown, skippingRun / 2);
}
