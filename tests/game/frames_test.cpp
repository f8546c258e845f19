// The game driven frame by frame in its real window: synthetic callbacks and a held clock, for
// what needs exact frame counts.
#include "game.h"
#include "platform.h"
#include "scene.h"
#include "sound.h"
#include "support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
constexpr int64_t ticksPerMs = 1000000;

// Death tests run in a fresh process of their own: a forked copy of a process with a GL context
// and an audio thread cannot be trusted to draw.
void runDeathTestsInFreshProcesses() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

class Frames : public ScratchDir {
  protected:
    void SetUp() override {
        runDeathTestsInFreshProcesses();
        ScratchDir::SetUp();
        ASSERT_EQ(symlink(sourcePath("Images").c_str(), "Images"), 0);
        createWindow(app, 1024, 768, "02-Taupier frames");
        onReshape(1024, 768);
        loadAssets();
        game = GameState();
        clockMs = 1000;
        frame();
    }
    void TearDown() override {
        holdTickCounter(-1);
        ScratchDir::TearDown();
    }
    // One frame, 20 ms after the previous one unless told otherwise.
    void frame(int64_t stepMs = 20) {
        clockMs += stepMs;
        holdTickCounter(clockMs * ticksPerMs);
        onDisplay();
    }
    void frames(int count) {
        for (int k = 0; k < count; ++k)
            frame();
    }
    // Pointer at a point of the picture, y upwards.
    void pointAt(int x, int y) { onMouseMotion(x, 768 - y); }
    void left(bool down) { onMouseButton(0, down ? 0 : 1, mouse.rawX, 768 - mouse.rawY); }
    void right(bool down) { onMouseButton(2, down ? 0 : 1, mouse.rawX, 768 - mouse.rawY); }
    // Centre of a cell with the 36-pixel cell image.
    static int cellX(int i) { return static_cast<int>((i - 0.5f * game.columns) * 36 + 293); }
    static int cellY(int j) { return static_cast<int>(384 + (j - 0.5f * game.rows) * 36 - 50); }
    void startGame() {
        pointAt(650, 200);
        left(true);
        frame();
        left(false);
        frame();
        ASSERT_TRUE(game.inGame);
    }
    int64_t clockMs = 0;
};
} // namespace

TEST(StartUp, StaticInitialisersRunInTheirOrderBeforeMain) {
    EXPECT_EQ(startupOrder.inputAndClock, 1);
    EXPECT_EQ(startupOrder.countFont, 2);
    EXPECT_EQ(startupOrder.hudFont, 3);
    EXPECT_EQ(startupOrder.labelFont, 4);
    EXPECT_EQ(startupOrder.sound, 5);
    EXPECT_EQ(startupOrder.glyphAtlases, 6);
    EXPECT_EQ(glyphAtlases[0].styles[0].spareInt, -1);
    EXPECT_EQ(glyphAtlases[glyphAtlasCount - 1].styles[glyphAtlasStyleCount - 1].spareInt, -1);
    EXPECT_GT(frameClock.counterFrequency, 0);
    EXPECT_EQ(mouse.rawX, 0); // set to -1, then taken from the first mouse update
    EXPECT_FLOAT_EQ(countFont.lineSpacing, 1.3f);
    EXPECT_EQ(labelFont.charset.size(), 106u);
    EXPECT_FALSE(hudFont.built);
    EXPECT_FLOAT_EQ(soundSystem.masterVolume, 1.0f);
}

TEST_F(Frames, AssetsLandInTheirSlots) {
    EXPECT_EQ(textureSlots[0].width, 36);
    EXPECT_EQ(textureSlots[2].width, 1024);
    EXPECT_EQ(textureSlots[2].height, 768);
    EXPECT_TRUE(textureSlots[12].alphaTest); // heart, black cut away
    EXPECT_TRUE(textureSlots[13].alphaTest); // shovel
    EXPECT_FALSE(textureSlots[0].alphaTest);
    EXPECT_FALSE(textureSlots[4].alphaTest); // JPEG background
    EXPECT_TRUE(textureSlots[14].alphaTest); // PNG button
    EXPECT_TRUE(countFont.built);
    EXPECT_EQ(countFont.size, 60);
    EXPECT_EQ(labelFont.size, 21);
}

TEST_F(Frames, HeldButtonFiresOnFrames1And11And21) {
    pointAt(983, 577); // columns plus
    left(true);
    std::vector<int> changes;
    int before = game.columns;
    for (int k = 1; k <= 25; ++k) {
        frame();
        if (game.columns != before) changes.push_back(k);
        before = game.columns;
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 11, 21}));
    EXPECT_EQ(game.columns, 13);
}

TEST_F(Frames, PressDraggedOntoAButtonFiresAtTheNextTenthFrame) {
    pointAt(100, 700);
    left(true);
    frames(3);
    pointAt(923, 417); // lives minus
    std::vector<int> changes;
    for (int k = 4; k <= 12; ++k) {
        int before = game.lives;
        frame();
        if (game.lives != before) changes.push_back(k);
    }
    EXPECT_EQ(changes, std::vector<int>{11});
}

TEST_F(Frames, ElevenFramesOnTheStartPointStartThenStop) {
    pointAt(650, 200);
    left(true);
    frame();
    EXPECT_TRUE(game.inGame);
    frames(9);
    EXPECT_TRUE(game.inGame);
    frame(); // the 11th frame of the hold, over the stop button now
    EXPECT_FALSE(game.inGame);
    EXPECT_EQ(game.gamesStarted, 1);
}

TEST_F(Frames, PointerOnTheBorderOfTwoCellsUncoversBoth) {
    startGame();
    int border = cellX(0) + 18; // the right edge of column 0 is the left edge of column 1
    pointAt(border, cellY(0));
    left(true);
    frame();
    EXPECT_EQ(game.revealed[0][0], 1);
    EXPECT_EQ(game.revealed[1][0], 1);
    EXPECT_EQ(game.revealed[2][0], 0);
    EXPECT_EQ(game.uncoverCount, 2);
}

TEST_F(Frames, DraggingWithTheButtonHeldUncoversEveryCellPassed) {
    startGame();
    game.livesLeft = 100; // mines under the path must not end the game
    game.lives = 5;
    left(true);
    for (int i = 0; i < game.columns; ++i) {
        pointAt(cellX(i), cellY(4));
        frame();
    }
    for (int i = 0; i < game.columns; ++i)
        EXPECT_EQ(game.revealed[i][4], 1) << i;
    EXPECT_EQ(game.revealed[0][3], 0);
}

TEST_F(Frames, RightHoldTogglesTheShovelOnce) {
    startGame();
    pointAt(cellX(2), cellY(3));
    right(true);
    frames(5);
    pointAt(cellX(3), cellY(3)); // moving on with the button held toggles nothing more
    frames(3);
    right(false);
    frame();
    EXPECT_EQ(game.shovel[2][3], 1);
    EXPECT_EQ(game.shovel[3][3], 0);
    right(true);
    frame();
    EXPECT_EQ(game.shovel[3][3], 1);
}

TEST_F(Frames, MouseChangesNothingOnTheBoardBetweenGames) {
    pointAt(cellX(1), cellY(1));
    left(true);
    right(true);
    frames(3);
    EXPECT_EQ(game.revealed[1][1], 0);
    EXPECT_EQ(game.shovel[1][1], 0);
}

TEST_F(Frames, CountdownEndsTheGameAndUncoversTheBoard) {
    game.timeLimit = 10;
    startGame();
    float before = game.timeLeft;
    frame(50);
    EXPECT_NEAR(before - game.timeLeft, 0.05f, 1e-5);
    frame(1000); // a stalled frame counts as a tenth of a second
    EXPECT_NEAR(before - game.timeLeft, 0.15f, 1e-5);
    while (game.inGame && game.timeLeft > 0.1f)
        frame(100);
    EXPECT_TRUE(game.inGame);
    frame(100);
    EXPECT_FALSE(game.inGame);
    EXPECT_LE(game.timeLeft, 0);
    EXPECT_EQ(game.revealed[9][9], 1);
}

TEST_F(Frames, StopFrameStillRunsTheCountdown) {
    startGame();
    game.timeLeft = 0.05f;
    pointAt(650, 200);
    left(true);
    frame(100);
    EXPECT_FALSE(game.inGame);
    EXPECT_EQ(game.revealed[0][0], 1); // the time ran out in the stop frame: board uncovered
}

TEST_F(Frames, StopWithTimeLeftKeepsTheBoardCovered) {
    startGame();
    pointAt(650, 200);
    left(true);
    frame();
    EXPECT_FALSE(game.inGame);
    EXPECT_EQ(game.revealed[0][0], 0);
}

TEST_F(Frames, ValidateUncoversTheWholeBoard) {
    startGame();
    pointAt(880, 140);
    left(true);
    frame();
    EXPECT_FALSE(game.inGame);
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j)
            EXPECT_EQ(game.revealed[i][j], 1);
}

TEST_F(Frames, LivesLeftFollowsTheSettingBetweenGamesOnly) {
    game.lives = 4;
    frame();
    EXPECT_EQ(game.livesLeft, 4);
    startGame();
    game.livesLeft = 2;
    frame();
    EXPECT_EQ(game.livesLeft, 2);
}

TEST_F(Frames, EscapeEndsTheProcessOnTheFrameItIsFirstSeen) {
    EXPECT_EXIT(
        {
            keyPressed(27);
            frame();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Frames, QuitButtonEndsTheProcessWithSuccess) {
    EXPECT_EXIT(
        {
            pointAt(650, 100);
            left(true);
            frame();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

// The death test's fresh process must find the same folder, so it is handed down by name.
std::string folderSharedWithDeathTest() {
    if (const char* folder = std::getenv("TAUPIER_DEATH_TEST_FOLDER")) return folder;
    char pattern[] = "/tmp/taupier-font-XXXXXX";
    std::string folder = mkdtemp(pattern);
    setenv("TAUPIER_DEATH_TEST_FOLDER", folder.c_str(), 1);
    return folder;
}

TEST(BrokenAssets, FontThatIsNoFontStopsWithItsMessage) {
    ASSERT_EQ(chdir(folderSharedWithDeathTest().c_str()), 0);
    mkdir("Images", 0700);
    for (const char* name :
         {"Picture1.bmp", "Picture2.bmp", "background1.jpg", "background2.jpg", "mine.png",
          "boutonMOINS.png", "boutonPLUS.png", "boutonGO.png", "boutonSTOP.png",
          "boutonQUITTER.png", "boutonTAUPIER.png", "boutonVIERGE.png", "boutonVALIDER.png",
          "coeur.bmp", "pelle.bmp", "filbert.ttf"})
        symlink(sourcePath(std::string("Images/") + name).c_str(),
                (std::string("Images/") + name).c_str());
    writeFileBytes("Images/arial.ttf", "not a font at all");
    runDeathTestsInFreshProcesses();
    createWindow(app, 1024, 768, "02-Taupier broken font");
    EXPECT_EXIT(loadAssets(), ::testing::ExitedWithCode(1), "FT_New_Face failed");
    EXPECT_EQ(readFileBytes("ERROR.txt"),
              "FT_New_Face failed (there is probably a problem with your font file)");
}
