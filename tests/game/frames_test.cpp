// The game driven frame by frame in its real window: synthetic callbacks and a held clock, for
// what needs exact frame counts. All cases run in one process or each in its own: the window and
// the assets are made once per process, the rest is reset for every case.
#include "game.h"
#include "heldclock.h"
#include "nativewin.h"
#include "platform.h"
#include "sound.h"
#include "support.h"
#include "testhooks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

using namespace taupier;
using namespace taupier::platform;

namespace {

// Death tests run in a fresh process of their own: a forked copy of a process with a GL context
// and an audio thread cannot be trusted to draw.
void runDeathTestsInFreshProcesses() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// The game's window, opened once per process: GLUT cannot be started twice.
void openGameWindow() {
    static bool open = false;
    if (open) return;
    createWindow(app, 1024, 768, "02-Taupier frames");
    onReshape(1024, 768);
    open = true;
}

// The fifteen images and three fonts, loaded once per process from the Images folder.
void loadAssetsOnce() {
    static bool loaded = false;
    if (loaded) return;
    loadAssets();
    setScene(drawScene);
    loaded = true;
}

// The static start-up's steps in their order, each with what it leaves behind.
bool fontJustConstructed(const Font& font) {
    return !font.built && font.lineSpacing == 1.3f && font.charset.size() == 106u;
}
struct StartUpStep {
    const char* name;
    int StartupOrder::*ranAs; // where it ran in the start-up, counted from 1
    bool (*done)();
};
const StartUpStep startUpSteps[] = {
    {"initFramework with the sound system", &StartupOrder::framework,
     [] {
         return frameClock.counterFrequency > 0 && frameClock.fps == 30.0f &&
                frameClock.deltaSeconds == 0.03f && mouse.rawX == 0 && mouse.prevX == 0 &&
                nativeWindow.savedWidth == 300 && soundSystem.system != nullptr &&
                soundSystem.masterVolume == 1.0f && glyphAtlases[0].styles[0].spareInt == -1 &&
                glyphAtlases[glyphAtlasCount - 1].styles[glyphAtlasStyleCount - 1].spareInt == -1;
     }},
    {"countFont", &StartupOrder::countFont, [] { return fontJustConstructed(countFont); }},
    {"hudFont", &StartupOrder::hudFont, [] { return fontJustConstructed(hudFont); }},
    {"labelFont", &StartupOrder::labelFont, [] { return fontJustConstructed(labelFont); }},
};
bool doneBeforeMain[std::size(startUpSteps)];

// Reads what the start-up left before any case runs and changes it.
class StartUpSnapshot : public ::testing::Environment {
    void SetUp() override {
        for (size_t k = 0; k < std::size(startUpSteps); ++k)
            doneBeforeMain[k] = startUpSteps[k].done();
    }
};
const auto* const startUpSnapshot = ::testing::AddGlobalTestEnvironment(new StartUpSnapshot);

class Frames : public ScratchDir {
  protected:
    void SetUp() override {
        runDeathTestsInFreshProcesses();
        ScratchDir::SetUp();
        ASSERT_EQ(symlink(sourcePath("Images").c_str(), "Images"), 0);
        openGameWindow();
        loadAssetsOnce();
        clock.startGame();
        frame();
    }
    void TearDown() override {
        clock.release();
        ScratchDir::TearDown();
    }
    // One frame, 20 ms after the previous one unless told otherwise.
    void frame(int64_t stepMs = 20) { clock.frame(stepMs); }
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
    // A key pressed for one frame and released before the next.
    void tap(int key) {
        keyPressed(key);
        frame();
        keyReleased(key);
        frame();
    }
    void startGame() {
        pointAt(650, 200);
        left(true);
        frame();
        left(false);
        frame();
        ASSERT_TRUE(game.inGame);
    }
    HeldClock clock;
};

struct Colour {
    float r, g, b;
};
constexpr Colour white = {1, 1, 1}, panelCream = {0.91f, 0.91f, 0.7f},
                 legendViolet = {0.6f, 0.4f, 1};

struct Box {
    int x, y, width, height;
};

// The back buffer inside the box after a cleared frame drawn by the function.
std::vector<unsigned char> drawnIn(const std::function<void()>& draw, Box box) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    draw();
    std::vector<unsigned char> pixels(static_cast<size_t>(box.width) * box.height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(box.x, box.y, box.width, box.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The background the scene starts from in the current layout.
void drawBackground() {
    glColor3f(1, 1, 1);
    drawSpriteStretched(textureSlots[game.inGame ? 4 : 2], 0, 0, 1, 1);
}

// A board of the current size with 21 mines and 4 shovels, 3 of them on mines.
void dealKnownBoard() {
    for (int k = 0; k < 21; ++k)
        game.mined[k % 10][k / 10] = 1;
    game.shovel[0][0] = game.shovel[1][0] = game.shovel[2][0] = game.shovel[5][5] = 1;
}
} // namespace

TEST(StartUp, EveryStaticStepRanBeforeMainInItsOrder) {
    int previous = 0;
    for (size_t k = 0; k < std::size(startUpSteps); ++k) {
        const StartUpStep& step = startUpSteps[k];
        EXPECT_TRUE(doneBeforeMain[k]) << step.name << " has not run before main";
        EXPECT_GT(startupOrder.*step.ranAs, previous) << step.name << " ran out of order";
        previous = startupOrder.*step.ranAs;
    }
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

// The in-game background is named and measured at start-up, and gets its pixels when the first
// game shows it.
TEST_F(Frames, InGameBackgroundGetsItsPixelsWithTheFirstGame) {
    auto levelWidth = [](const Texture& texture) {
        GLint width = -1;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.id));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        return width;
    };
    EXPECT_EQ(textureSlots[4].width, 1024);
    EXPECT_EQ(textureSlots[4].height, 768);
    EXPECT_GT(textureSlots[4].id, 0);
    EXPECT_EQ(levelWidth(textureSlots[4]), 0);
    EXPECT_EQ(levelWidth(textureSlots[2]), 1024);
    pointAt(650, 200);
    left(true);
    frame();
    left(false);
    ASSERT_TRUE(game.inGame);
    // The frame of the press drew its background before the start button ran.
    EXPECT_EQ(levelWidth(textureSlots[4]), 0);
    frame();
    EXPECT_EQ(levelWidth(textureSlots[4]), 1024);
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

TEST_F(Frames, HeldStartOrStopRunsOnceThoughTheOtherTakesItsPlace) {
    struct Case {
        const char* name;
        bool inGameBefore;
    } cases[] = {{"start", false}, {"stop", true}};
    for (const Case& c : cases) {
        game = GameState();
        pointAt(100, 700);
        left(false);
        frame();
        if (c.inGameBefore) startGame();
        int gamesBefore = game.gamesStarted;
        pointAt(650, 200);
        left(true);
        std::vector<int> changes;
        bool before = game.inGame;
        for (int k = 1; k <= 25; ++k) {
            frame();
            if (game.inGame != before) changes.push_back(k);
            before = game.inGame;
        }
        left(false);
        frame();
        EXPECT_EQ(changes, std::vector<int>{1}) << c.name;
        EXPECT_EQ(game.inGame, !c.inGameBefore) << c.name;
        EXPECT_EQ(game.gamesStarted, gamesBefore + (c.inGameBefore ? 0 : 1)) << c.name;
    }
}

TEST_F(Frames, PressThatRanOneButtonDoesNotRepeatOnAnother) {
    pointAt(983, 577); // columns plus
    left(true);
    frames(3);
    pointAt(983, 517); // rows plus, reached with the same press
    frames(20);
    EXPECT_EQ(game.columns, 11);
    EXPECT_EQ(game.rows, 10);
    left(false);
    frame();
    left(true); // a fresh press runs the button it starts on
    frame();
    EXPECT_EQ(game.rows, 11);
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

TEST_F(Frames, StopKeepsTheBoardValidateUncoversItAndTheLastCountdownStepStillRuns) {
    struct Case {
        const char* button;
        int x, y;
        float timeLeft;
        bool uncovered;
    } cases[] = {
        {"stop", 650, 200, 100, false},
        {"stop", 650, 200, 0.05f, true}, // the time runs out in the stop frame
        {"validate", 880, 140, 100, true},
        {"validate", 880, 140, 0.05f, true},
    };
    for (const Case& c : cases) {
        game = GameState();
        pointAt(100, 700);
        left(false);
        frame();
        startGame();
        game.timeLeft = c.timeLeft;
        pointAt(c.x, c.y);
        left(true);
        frame(100);
        left(false);
        EXPECT_FALSE(game.inGame) << c.button;
        for (int i = 0; i < game.columns; ++i)
            for (int j = 0; j < game.rows; ++j)
                ASSERT_EQ(game.revealed[i][j], c.uncovered ? 1 : 0)
                    << c.button << " with " << c.timeLeft << " s left, cell " << i << "," << j;
    }
}

TEST_F(Frames, PanelLinesShowTheirTextsInTheirFontsAndPlaces) {
    // Each line is its strip and its text; the frame must show exactly what they draw alone.
    struct Line {
        bool inGame;
        int gamesStarted;
        const char* text; // null: nothing but the background where the results would be
        const Font* font;
        float x, y, scale;
        Colour stripColour, textColour;
        float stripX, stripY, stripScaleX, stripScaleY;
    } lines[] = {
        {false, 1, "Nombre de cases X  = 10", &labelFont, 560, 560, 1, panelCream, panelCream, 550,
         550, 0.47f, 0.35f},
        {false, 1, "Nombre de cases Y  = 10", &labelFont, 560, 500, 1, panelCream, panelCream, 550,
         490, 0.47f, 0.35f},
        {false, 1, "Nombre de vies     = 3", &labelFont, 560, 400, 1, panelCream, panelCream, 550,
         390, 0.47f, 0.35f},
        {false, 1, "Temps = 200 secondes", &labelFont, 560, 300, 1, panelCream, panelCream, 550,
         290, 0.47f, 0.35f},
        {false, 1, "Bouton gauche = ", &labelFont, 750, 150, 1, legendViolet, white, 740, 140,
         0.37f, 0.35f},
        {false, 1, "Bouton droit  = ", &labelFont, 750, 100, 1, legendViolet, white, 740, 90, 0.37f,
         0.35f},
        {false, 1, "Bonnes pelles = 3 / 4", &hudFont, 120, 50, 0.8f, white, white, 110, 40, 0.47f,
         0.3f},
        {false, 1, "Bombes en jeu  = 21", &hudFont, 120, 15, 0.8f, white, white, 110, 5, 0.47f,
         0.3f},
        {false, 0, nullptr, &hudFont, 120, 50, 0.8f, white, white, 110, 40, 0.47f, 0.3f},
        {false, 0, nullptr, &hudFont, 120, 15, 0.8f, white, white, 110, 5, 0.47f, 0.3f},
        {true, 1, "Nombre de cases X  = 10", &labelFont, 560, 560, 1, panelCream, panelCream, 550,
         550, 0.47f, 0.35f},
        {true, 1, "Nombre de cases Y  = 10", &labelFont, 560, 500, 1, panelCream, panelCream, 550,
         490, 0.47f, 0.35f},
        {true, 1, "Temps = 150 secondes", &hudFont, 560, 400, 1, white, white, 550, 390, 0.47f,
         0.35f},
        {true, 1, "Pelles mises  = 4", &hudFont, 560, 350, 1, white, white, 550, 340, 0.47f, 0.35f},
        {true, 1, "Bombes en jeu = 21", &hudFont, 560, 300, 1, white, white, 550, 290, 0.47f,
         0.35f},
    };
    pointAt(100, 700); // over no button and no cell
    frame();
    for (const Line& line : lines) {
        game = GameState();
        dealKnownBoard();
        game.inGame = line.inGame;
        game.gamesStarted = line.gamesStarted;
        game.timeLeft = 150.5f;
        if (!line.inGame && line.gamesStarted > 0) {
            game.inGame = true; // the results are the counts a game leaves when it ends
            stopGame();
        }
        const char* text = line.text ? line.text : "Bonnes pelles = 3 / 4";
        float size = static_cast<float>(line.font->size) * line.scale;
        Box box = {static_cast<int>(line.x), static_cast<int>(line.y - 0.35f * size),
                   static_cast<int>(textWidth(*line.font, text, line.scale)),
                   static_cast<int>(1.35f * size)};
        auto drawLine = [&] {
            drawBackground();
            if (!line.text) return;
            glColor3f(line.stripColour.r, line.stripColour.g, line.stripColour.b);
            drawSpriteStretched(textureSlots[11], line.stripX, line.stripY, line.stripScaleX,
                                line.stripScaleY);
            glColor3f(line.textColour.r, line.textColour.g, line.textColour.b);
            printText(*line.font, line.x, line.y, line.text, line.scale);
        };
        EXPECT_TRUE(drawnIn(drawScene, box) == drawnIn(drawLine, box))
            << (line.text ? line.text : "no results before the first game")
            << (line.inGame ? " (game)" : " (setup)");
    }
}

TEST_F(Frames, NeighbourCountsShowInTheirColours) {
    const Colour colours[9] = {{1, 0, 0}, {0, 1, 0},    {0, 0, 1},    {1, 0, 1},   {0, 1, 1},
                               {1, 1, 0}, {0.5f, 1, 1}, {1, 0.5f, 1}, {1, 1, 0.5f}};
    const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    pointAt(100, 700);
    frame();
    for (int n = 0; n <= 8; ++n) {
        game = GameState();
        game.inGame = true;
        game.timeLeft = 100;
        game.revealed[4][4] = 1;
        for (int k = 0; k < n; ++k)
            game.mined[4 + around[k][0]][4 + around[k][1]] = 1;
        float cx = static_cast<float>(cellX(4)), cy = static_cast<float>(cellY(4));
        Box cell = {cellX(4) - 17, cellY(4) - 17, 34, 34};
        auto drawCount = [&] {
            drawBackground();
            drawSprite(textureSlots[1], cx, cy, 1);
            glColor3f(colours[n].r, colours[n].g, colours[n].b);
            if (n > 0) printTextCentred(countFont, cx, cy, intToText(n), 0.3f);
        };
        std::vector<unsigned char> shown = drawnIn(drawScene, cell),
                                   alone = drawnIn(drawCount, cell);
        if (n == 0) {
            EXPECT_TRUE(shown == alone) << "no count";
            continue;
        }
        // Where the digit alone shows its full colour, the frame shows the same; its halo is
        // around it.
        int ink = 0, differing = 0;
        for (size_t k = 0; k < alone.size(); k += 4) {
            if (std::abs(alone[k] - 255 * colours[n].r) > 8 ||
                std::abs(alone[k + 1] - 255 * colours[n].g) > 8 ||
                std::abs(alone[k + 2] - 255 * colours[n].b) > 8)
                continue;
            ++ink;
            // A stroke's edge blends with what is under it: the halo there, not the soil.
            for (size_t c = k; c < k + 3; ++c)
                if (std::abs(alone[c] - shown[c]) > 16) ++differing;
        }
        EXPECT_GT(ink, 10) << n << " mines around";
        EXPECT_EQ(differing, 0) << n << " mines around";
    }
}

TEST_F(Frames, ShownAsOnePictureTheFrameIsTodaysAtAnySize) {
    ASSERT_TRUE(showFramesAsOnePicture());
    Box window = {0, 0, 1024, 768};
    std::vector<unsigned char> offscreen;
    // A frame for a window of the given size; this window is 1024 x 768, so of a larger one it
    // holds the bottom-left corner.
    auto frameFor = [&](int width, int height) {
        return [&offscreen, width, height] {
            beginFrame(width, height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glColor3f(1, 1, 1);
            drawScene();
            offscreen.assign(1024 * 768 * 3, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, offscreen.data());
            presentFrame(width, height);
        };
    };
    struct Case {
        const char* name;
        bool inGame;
    } cases[] = {{"setup with results", false}, {"game", true}};
    pointAt(100, 700);
    frame();
    for (const Case& c : cases) {
        game = GameState();
        dealKnownBoard();
        game.gamesStarted = 1;
        game.inGame = c.inGame;
        game.timeLeft = 150.5f;
        for (int i = 0; i < 10; i += 2)
            game.revealed[i][i / 2] = 1; // counts in their colours, and mines
        std::vector<unsigned char> direct = drawnIn(drawScene, window);
        EXPECT_TRUE(drawnIn(frameFor(1024, 768), window) == direct) << c.name << " at 1024 x 768";
        std::vector<unsigned char> twice = drawnIn(frameFor(2048, 1536), window);
        std::vector<unsigned char> directRgb;
        for (size_t k = 0; k < direct.size(); ++k)
            if (k % 4 != 3) directRgb.push_back(direct[k]);
        EXPECT_TRUE(offscreen == directRgb) << c.name << " drawn offscreen";
        int wrong = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                for (int k = 0; k < 3; ++k)
                    if (twice[(y * 1024 + x) * 4 + k] != direct[((y / 2) * 1024 + x / 2) * 4 + k])
                        ++wrong;
        EXPECT_EQ(wrong, 0) << c.name << " at 2048 x 1536: each pixel shown as 2 x 2";
    }
    // The pointer maps back one to one.
    onMouseMotion(983, 768 - 577);
    frame();
    EXPECT_EQ(mouse.x, 983);
    EXPECT_EQ(mouse.y, 577);
}

TEST_F(Frames, ArrowsMoveACursorThatSpaceDigsAndPShovels) {
    constexpr int left = 37, up = 38, right = 39, down = 40, space = 32, p = 80;
    pointAt(100, 700);
    startGame();
    tap(space); // no cursor yet: nothing happens
    EXPECT_EQ(game.uncoverCount, 0);
    tap(right); // the first arrow shows the cursor in the middle without moving it
    EXPECT_TRUE(boardCursor.shown);
    EXPECT_EQ(boardCursor.column, 5);
    EXPECT_EQ(boardCursor.row, 5);
    tap(right);
    tap(up);
    tap(up);
    tap(left);
    EXPECT_EQ(boardCursor.column, 5);
    EXPECT_EQ(boardCursor.row, 7);
    tap(space);
    EXPECT_EQ(game.revealed[5][7], 1);
    EXPECT_EQ(game.uncoverCount, 1);
    tap(down);
    tap(p);
    EXPECT_EQ(game.shovel[5][6], 1);
    tap(p);
    EXPECT_EQ(game.shovel[5][6], 0);
    for (int k = 0; k < 6; ++k)
        tap(right); // the cursor stops at the board's edge
    EXPECT_EQ(boardCursor.column, 9);
    // Moving the pointer takes the cursor away, and the keys with it.
    pointAt(110, 700);
    frame();
    EXPECT_FALSE(boardCursor.shown);
    tap(p);
    EXPECT_EQ(game.shovel[9][6], 0);
    tap(left); // back where it was
    EXPECT_TRUE(boardCursor.shown);
    EXPECT_EQ(boardCursor.column, 9);
    // On a smaller board it comes back inside it.
    stopGame();
    game.columns = 4;
    pointAt(100, 700);
    frame();
    tap(up);
    EXPECT_EQ(boardCursor.column, 3);
    EXPECT_EQ(boardCursor.row, 6);
}

TEST_F(Frames, CursorLightsItsCellAsThePointerDoes) {
    pointAt(100, 700);
    startGame();
    tap(39);
    // Inside the frame that marks the cursor's cell.
    Box cell = {cellX(5) - 14, cellY(5) - 14, 28, 28};
    auto drawLit = [&] {
        drawBackground();
        glColor3f(1, 1, 0);
        drawSprite(textureSlots[0], static_cast<float>(cellX(5)), static_cast<float>(cellY(5)), 1);
    };
    EXPECT_TRUE(drawnIn(drawScene, cell) == drawnIn(drawLit, cell));
    pointAt(110, 700);
    frame();
    cell = {cellX(5) - 17, cellY(5) - 17, 34, 34}; // the frame has gone with the cursor
    auto drawPlain = [&] {
        drawBackground();
        drawSprite(textureSlots[0], static_cast<float>(cellX(5)), static_cast<float>(cellY(5)), 1);
    };
    EXPECT_TRUE(drawnIn(drawScene, cell) == drawnIn(drawPlain, cell));
}

TEST_F(Frames, EnterStartsAGameFromTheSetupOnly) {
    pointAt(100, 700);
    frame();
    tap(13);
    EXPECT_TRUE(game.inGame);
    EXPECT_EQ(game.gamesStarted, 1);
    tap(13);
    EXPECT_TRUE(game.inGame);
    EXPECT_EQ(game.gamesStarted, 1);
    // A click on the start button and Enter in the same frame start one game.
    game = GameState();
    pointAt(650, 200);
    left(true);
    keyPressed(13);
    frame();
    EXPECT_EQ(game.gamesStarted, 1);
}

// Keys held across frames are let go by the X server here, which has them up: the held keys are
// played in the real window (play_e2e_test).
TEST_F(Frames, TabWalksTheFocusOverTheLayoutsButtonsAndEnterPressesIt) {
    pointAt(100, 700);
    frame();
    tap(keyTab); // the columns' minus
    tap(keyTab); // their plus
    tap(keyEnter);
    EXPECT_EQ(game.columns, 11);
    keyPressed(keyLeftShift); // Shift+Tab walks back
    tap(keyTab);
    tap(keyEnter);
    EXPECT_EQ(game.columns, 10);
    for (int k = 0; k < 8; ++k)
        tap(keyTab);
    tap(keyEnter); // the start button
    EXPECT_TRUE(game.inGame);
    // The stop button takes the focus with the start button's place; the next is validate.
    tap(keyTab);
    tap(keyEnter);
    EXPECT_FALSE(game.inGame);
    EXPECT_EQ(game.results.end, GameEnd::validated);
    // Back on the set-up screen the focus is on the start button again.
    tap(keyEnter);
    EXPECT_TRUE(game.inGame);
    EXPECT_EQ(game.gamesStarted, 2);
}

// The ends of a game, each with what the set-up screen then says.
struct GameEnding {
    const char* name;
    void (*end)();
    const char* says;
};
const GameEnding gameEndings[] = {
    {"lives_run_out",
     [] {
         game.livesLeft = 1;
         game.mined[3][3] = 1;
         uncoverCell(0, 0);
         uncoverCell(3, 3);
     },
     "Plus de vies : partie perdue"},
    {"time_runs_out", [] { game.timeLeft = 0.001f; },
     "Temps \xE9"
     "coul\xE9 : partie finie"},
    {"stopped", [] { runCommand(10); },
     "Partie arr\xEAt\xE9"
     "e"},
    {"validated", [] { runCommand(69); },
     "Partie valid\xE9"
     "e"},
};

class FramesAfterAnEnd : public Frames, public ::testing::WithParamInterface<GameEnding> {};

TEST_P(FramesAfterAnEnd, TheSetupSaysWhyUntilTheNextGame) {
    const GameEnding& ending = GetParam();
    pointAt(100, 700);
    startGame();
    ending.end();
    frame();
    ASSERT_FALSE(game.inGame);
    float size = static_cast<float>(hudFont.size) * 0.8f;
    Box box = {120, static_cast<int>(559 - 0.35f * size),
               static_cast<int>(textWidth(hudFont, ending.says, 0.8f)),
               static_cast<int>(1.35f * size)};
    auto drawMessage = [&] {
        drawBackground();
        glColor3f(1, 1, 1);
        drawSpriteStretched(textureSlots[11], 110, 552, 0.47f, 0.28f);
        printText(hudFont, 120, 559, ending.says, 0.8f);
    };
    EXPECT_TRUE(drawnIn(drawScene, box) == drawnIn(drawMessage, box));
    runCommand(1); // the set-up changes, the message stays
    EXPECT_TRUE(drawnIn(drawScene, box) == drawnIn(drawMessage, box));
    startGame();
    EXPECT_FALSE(drawnIn(drawScene, box) == drawnIn(drawMessage, box));
}

INSTANTIATE_TEST_SUITE_P(Ends, FramesAfterAnEnd, ::testing::ValuesIn(gameEndings),
                         [](const ::testing::TestParamInfo<GameEnding>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Frames, ResultsAndBoardStayAsTheGameLeftThem) {
    // An earlier, larger game left a dug cell outside this game's board.
    game.revealed[12][0] = 1;
    pointAt(100, 700);
    startGame();
    // The dealt board cleared for a known one.
    std::fill(&game.mined[0][0], &game.mined[0][0] + maxColumns * maxRows, 0);
    dealKnownBoard();
    game.mined[9][4] = 1; // seen by the count of (8, 4) on this board only
    game.revealed[8][4] = 1;
    runCommand(69);
    frame();
    const GameResults left = game.results;
    EXPECT_EQ(left.good, 3);
    EXPECT_EQ(left.placed, 4);
    EXPECT_EQ(left.mines, 22);
    Box count = {cellX(8) - 17, cellY(4) - 17, 34, 34};
    std::vector<unsigned char> countShown = drawnIn(drawScene, count);
    for (int id : {0, 2, 2}) // X- once, Y- twice
        runCommand(id);
    frame();
    count = {cellX(8) - 17, cellY(4) - 17, 34, 34};
    EXPECT_EQ(game.results.good, left.good);
    EXPECT_EQ(game.results.placed, left.placed);
    EXPECT_EQ(game.results.mines, left.mines);
    float size = static_cast<float>(hudFont.size) * 0.8f;
    Box line = {120, static_cast<int>(15 - 0.35f * size), 200, static_cast<int>(1.35f * size)};
    auto drawMines = [&] {
        drawBackground();
        glColor3f(1, 1, 1);
        drawSpriteStretched(textureSlots[11], 110, 5, 0.47f, 0.3f);
        printText(hudFont, 120, 15, "Bombes en jeu  = 22", 0.8f);
    };
    EXPECT_TRUE(drawnIn(drawScene, line) == drawnIn(drawMines, line));
    // On a board of nine columns the count of (8, 4) still counts the mine of column 9.
    EXPECT_TRUE(drawnIn(drawScene, count) == countShown);
    // Grown past the last game's board, the cells it did not have are covered.
    for (int k = 0; k < 4; ++k)
        runCommand(1);
    frame();
    Box outside = {cellX(12) - 18, cellY(0) - 18, 36, 36};
    auto drawCovered = [&] {
        drawBackground();
        drawSprite(textureSlots[0], static_cast<float>(cellX(12)), static_cast<float>(cellY(0)), 1);
    };
    EXPECT_TRUE(drawnIn(drawScene, outside) == drawnIn(drawCovered, outside));
}

TEST_F(Frames, HeartsFollowTheLivesLeftAndDropAfterAMine) {
    const Texture& heart = textureSlots[12];
    Box hearts = {150 - heart.width / 10 - 1, 598 - heart.height / 10 - 1,
                  4 * 50 + heart.width / 5 + 2, heart.height / 5 + 2};
    auto heartsShown = [&] {
        std::vector<unsigned char> shown = drawnIn(drawScene, hearts);
        for (int count = 0; count <= 5; ++count) {
            auto drawHearts = [&] {
                drawBackground();
                for (int k = 0; k < count; ++k)
                    drawSprite(heart, 150.0f + 50 * k, 598, 0.2f);
            };
            if (shown == drawnIn(drawHearts, hearts)) return count;
        }
        return -1;
    };
    pointAt(100, 700);
    frame();
    EXPECT_EQ(heartsShown(), 3);
    startGame();
    pointAt(cellX(2), cellY(2)); // the first uncover, always safe
    left(true);
    frame();
    left(false);
    frame();
    game.mined[6][6] = 1;
    pointAt(cellX(6), cellY(6));
    left(true);
    frame();
    left(false);
    pointAt(100, 700);
    frame();
    EXPECT_EQ(game.livesLeft, 2);
    EXPECT_EQ(heartsShown(), 2);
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

// The death test's fresh process must find the same folder, so it is handed down by name; the
// process that made it removes it.
std::string folderSharedWithDeathTest() {
    if (const char* folder = std::getenv("TAUPIER_DEATH_TEST_FOLDER")) return folder;
    std::string folder = makeTempFolder("taupier-font-");
    setenv("TAUPIER_DEATH_TEST_FOLDER", folder.c_str(), 1);
    return folder;
}

TEST(BrokenAssets, FontThatIsNoFontStopsWithItsMessage) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folderSharedWithDeathTest().c_str()), 0);
    mkdir("Images", 0700);
    for (const char* name :
         {"Picture1.bmp", "Picture2.bmp", "background1.jpg", "background2.jpg", "mine.png",
          "boutonMOINS.png", "boutonPLUS.png", "boutonGO.png", "boutonSTOP.png",
          "boutonQUITTER.png", "boutonTAUPIER.png", "boutonVIERGE.png", "boutonVALIDER.png",
          "coeur.bmp", "pelle.bmp", "filbert.ttf"})
        if (symlink(sourcePath(std::string("Images/") + name).c_str(),
                    (std::string("Images/") + name).c_str()) != 0 &&
            errno != EEXIST)
            ADD_FAILURE() << "cannot link " << name;
    writeFileBytes("Images/arial.ttf", "not a font at all");
    runDeathTestsInFreshProcesses();
    openGameWindow();
    EXPECT_EXIT(loadAssets(), ::testing::ExitedWithCode(1), "FT_New_Face failed");
    EXPECT_EQ(
        readFileBytes("ERROR.txt"),
        "Images/arial.ttf: FT_New_Face failed (there is probably a problem with your font file)");
    ASSERT_EQ(chdir(previous), 0);
}
