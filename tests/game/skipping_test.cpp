// The game played frame by frame in its real window twice, drawing every frame and skipping the
// frames whose picture is the one on screen: the same input and clock must give, frame for frame,
// the same counters, the same game and the same picture on screen.
#include "game.h"
#include "heldclock.h"
#include "platform.h"
#include "shownpicture.h"
#include "support.h"
#include "testhooks.h"
#include "xserver.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace taupier;
using namespace taupier::platform;

namespace {

// What one frame leaves: its counters, the game and the picture on screen.
struct FrameOutcome {
    std::string step;
    int leftFrames, rightFrames, leftKeyFrames, spaceFrames;
    float frameMs, timeLeft;
    int columns, lives, inGame, livesLeft;
    uint64_t board;   // the revealed and shovel arrays
    uint64_t picture; // the window as the X server shows it

    bool operator==(const FrameOutcome& o) const {
        return step == o.step && leftFrames == o.leftFrames && rightFrames == o.rightFrames &&
               leftKeyFrames == o.leftKeyFrames && spaceFrames == o.spaceFrames &&
               std::memcmp(&frameMs, &o.frameMs, sizeof frameMs) == 0 &&
               std::memcmp(&timeLeft, &o.timeLeft, sizeof timeLeft) == 0 && columns == o.columns &&
               lives == o.lives && inGame == o.inGame && livesLeft == o.livesLeft &&
               board == o.board && picture == o.picture;
    }
};

std::ostream& operator<<(std::ostream& out, const FrameOutcome& o) {
    return out << o.step << ": left " << o.leftFrames << " right " << o.rightFrames << " key left "
               << o.leftKeyFrames << " space " << o.spaceFrames << " at " << o.frameMs << " ms, "
               << o.timeLeft << " s left, " << o.columns << " columns, " << o.lives << " lives, "
               << o.livesLeft << " left, in game " << o.inGame << ", board " << o.board
               << ", picture " << o.picture;
}

// FNV-1a over the bytes taken 64-bit words at a time, the last word padded with zeros.
uint64_t fnv(const void* bytes, size_t size, uint64_t hash = 14695981039346656037ull) {
    for (size_t k = 0; k < size; k += 8) {
        uint64_t word = 0;
        std::memcpy(&word, static_cast<const unsigned char*>(bytes) + k,
                    std::min<size_t>(8, size - k));
        hash = (hash ^ word) * 1099511628211ull;
    }
    return hash;
}

// The window is shown, wholly on the screen (the server reads back no pixel outside it), once
// GLUT has handled its first events.
bool windowShown = false;
void showWindowWhole() {
    glutWindowStatusFunc([](int state) { windowShown = state != GLUT_HIDDEN; });
    glutPositionWindow(0, 0);
    auto placed = [] { return glutGet(GLUT_WINDOW_X) == 0 && glutGet(GLUT_WINDOW_Y) == 0; };
    for (int k = 0; k < 2000 && !(windowShown && placed()); ++k) {
        glutMainLoopEvent();
        usleep(5000);
    }
    glutWindowStatusFunc(nullptr);
}

// The game's window, opened once per process: GLUT cannot be started twice.
void openGameOnce() {
    static bool open = false;
    if (open) return;
    usePrivateXServer(); // read back, the window must be the only one on its screen
    createWindow(app, 1024, 768, "02-Taupier skipping");
    showFramesAsOnePicture();
    loadAssets();
    setScene(drawScene);
    showWindowWhole();
    open = true;
}

// Plays a scripted game, one outcome a frame.
class Player {
  public:
    Player(bool skipping, int width, int height) : windowWidth(width), windowHeight(height) {
        std::srand(1); // the same boards, as each start of the game deals them
        clock.startGame();
        skipUnchangedFrames(skipping);
    }
    ~Player() {
        skipUnchangedFrames(false);
        clock.release();
    }
    // Frames with steps of 16 and 17 ms, as at 60 Hz.
    void frames(const char* step, int count) {
        for (int k = 0; k < count; ++k) {
            clock.frame(16 + (k % 3 == 0));
            outcomes.push_back(outcome(step));
        }
    }
    // The pointer on the window pixel that shows the logical point (x, y).
    void pointAt(int x, int y) {
        FramePlacement place = placeFrame(windowWidth, windowHeight);
        windowX = place.x + static_cast<int>((x + 0.5) * place.width / 1024);
        windowY = windowHeight - place.y - 1 - static_cast<int>((y + 0.5) * place.height / 768);
        onMouseMotion(windowX, windowY);
    }
    void left(bool down) { onMouseButton(0, down ? 0 : 1, windowX, windowY); }
    void right(bool down) { onMouseButton(2, down ? 0 : 1, windowX, windowY); }
    void click(const char* step, int x, int y) {
        pointAt(x, y);
        left(true);
        frames(step, 1);
        left(false);
        frames(step, 3);
    }
    std::vector<FrameOutcome> outcomes;

  private:
    FrameOutcome outcome(const char* step) {
        FrameOutcome o;
        o.step = step;
        o.leftFrames = mouse.leftFrames;
        o.rightFrames = mouse.rightFrames;
        o.leftKeyFrames = keyFrames[keyLeft];
        o.spaceFrames = keyFrames[keySpace];
        o.frameMs = frameTimeMs;
        o.timeLeft = game.timeLeft;
        o.columns = game.columns;
        o.lives = game.lives;
        o.inGame = game.inGame;
        o.livesLeft = static_cast<int>(game.livesLeft);
        o.board = fnv(game.shovel, sizeof game.shovel, fnv(game.revealed, sizeof game.revealed));
        o.picture = shownPictureHash();
        return o;
    }
    HeldClock clock;
    int windowWidth, windowHeight;
    int windowX = 0, windowY = 0;
};

int cellX(int i) {
    return static_cast<int>((i - 0.5f * game.columns) * 36 + 293);
}
int cellY(int j) {
    return static_cast<int>(384 + (j - 0.5f * game.rows) * 36 - 50);
}

// The play: a still set-up, a held plus, a game with a drag over the board, a shovel, held keys,
// twenty seconds of countdown, STOP, another game and VALIDER.
std::vector<FrameOutcome> play(bool skipping, int windowWidth, int windowHeight) {
    Player p(skipping, windowWidth, windowHeight);
    p.pointAt(100, 700);
    p.frames("still set-up", 30);
    p.pointAt(983, 577); // columns plus
    p.left(true);
    p.frames("held plus", 25);
    p.left(false);
    p.frames("plus released", 5);
    p.click("start", 650, 200);
    p.pointAt(cellX(0), cellY(4));
    p.left(true);
    for (int i = 0; i < 12; ++i) {
        p.pointAt(cellX(i), cellY(4));
        p.frames("drag over the board", 2);
    }
    p.left(false);
    p.pointAt(cellX(3), cellY(8));
    p.frames("over a covered cell", 3);
    p.right(true);
    p.frames("shovel", 4);
    p.right(false);
    p.frames("shovel put", 3);
    p.pointAt(100, 700);
    keyPressed(keyLeft);
    p.frames("arrow", 12);
    keyReleased(keyLeft);
    keyPressed(keySpace);
    p.frames("space", 2);
    keyReleased(keySpace);
    p.frames("countdown", 20 * 60);
    p.click("stop", 650, 200);
    p.pointAt(100, 700);
    p.frames("results", 10);
    p.click("second game", 650, 200);
    p.frames("second game runs", 10);
    p.click("validate", 880, 140);
    p.pointAt(100, 700);
    p.frames("validated", 10);
    return p.outcomes;
}

// Window sizes the play runs at: the logical size, and larger, where frames are drawn offscreen
// and shown scaled whole (of which the real 1024 x 768 window shows the bottom-left corner).
struct WindowSize {
    const char* name;
    int width, height;
};
const WindowSize windowSizes[] = {
    {"LogicalSize", 1024, 768},
    {"ScaledTo1400x1000", 1400, 1000},
};

class SkippedFrames : public ScratchDir, public ::testing::WithParamInterface<WindowSize> {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        ASSERT_EQ(symlink(sourcePath("Images").c_str(), "Images"), 0);
        openGameOnce();
        onReshape(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        onReshape(1024, 768);
        ScratchDir::TearDown();
    }
};
} // namespace

TEST_P(SkippedFrames, CountFrameForFrameAndShowThePicturesOfEveryFrameDrawn) {
    const WindowSize& size = GetParam();
    std::vector<FrameOutcome> everyFrame = play(false, size.width, size.height);
    std::vector<FrameOutcome> skipping = play(true, size.width, size.height);
    ASSERT_EQ(everyFrame.size(), skipping.size());
    int shown = 0;
    for (size_t k = 0; k < everyFrame.size(); ++k) {
        ASSERT_EQ(skipping[k], everyFrame[k]) << "frame " << k;
        shown += k > 0 && everyFrame[k].picture != everyFrame[k - 1].picture;
    }
    // The countdown's number, the drag and the buttons changed the picture: the play is no
    // still screen that any picture would match.
    EXPECT_GT(shown, 20);
    const FrameOutcome& last = skipping.back();
    EXPECT_EQ(last.columns, 13); // the plus held for 25 frames ran on frames 1, 11 and 21
    EXPECT_FALSE(last.inGame);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SkippedFrames, ::testing::ValuesIn(windowSizes),
                         [](const auto& info) { return std::string(info.param.name); });
