/*
 * Drives the shell's input handlers directly, with no window, and checks the state that the game
 * reads once per frame. Key and button events are stored as they arrive, and a call to frame()
 * turns them into counters: 0 for up, 1 on the first frame of a press, then one more for each
 * frame held. Much of the testing concerns presses and releases that fall between two frames,
 * which must be neither lost nor counted twice. Pointer positions are converted from window
 * pixels, with y down, to a 1024 x 768 picture with y up. Keyboard, mouse and window size are
 * globals, so the fixture resets them before each test.
 */
#include "platform.h"
#include "shell.h"

#include <gtest/gtest.h>

#include <vector>

using namespace taupier;
using namespace taupier::platform;

namespace {
class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before initInputAndClock, which takes a key that is down at that moment as
        // held since before the first frame. A key left down by an earlier test would otherwise
        // start this one at 2.
        clearKeyboardState();
        app = {1024, 768};
        windowWidthF = 1024;
        windowHeightF = 768;
        onReshape(1024, 768); // no GL context here: only the pointer scale matters
        mouse = MouseState();
        initInputAndClock();
    }
    // The frame's input step: the keyboard, then the mouse.
    void frame() {
        updateKeyboard(frameClock);
        updateMouse(mouse);
    }
};
} // namespace

TEST_F(Input, PointerStartsAtTheOriginAndFlipsY) {
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.y, 0);
    EXPECT_EQ(mouse.prevX, 0);
    frame();
    // With no pointer event yet, the frame leaves the position at 0. It does not flip that 0 into
    // 768, as it would a reported window row of 0.
    EXPECT_EQ(mouse.x, 0);
    onMouseMotion(10, 0);
    frame();
    EXPECT_EQ(mouse.x, 10);
    EXPECT_EQ(mouse.y, 768);
    onMouseMotion(20, 767);
    frame();
    // The flip is 768 minus the window row, so the rows 0 to 767 become 768 down to 1. The
    // previous position is that of the frame before.
    EXPECT_EQ(mouse.y, 1);
    EXPECT_EQ(mouse.prevX, 10);
    EXPECT_EQ(mouse.prevY, 768);
}

TEST_F(Input, PointerFollowsTheLogicalPictureAfterAResize) {
    // Each axis is scaled on its own and then y is flipped. In the 512 x 384 window, 511 becomes
    // 1022 and row 383 becomes 766, so 768 - 766 = 2; in the 1024 x 384 window only y is doubled.
    struct Case {
        int windowWidth, windowHeight, x, y, logicalX, logicalY;
    } cases[] = {{1024, 768, 767, 767, 767, 1},
                 {2048, 1536, 1024, 768, 512, 384},
                 {2048, 1536, 0, 0, 0, 768},
                 {512, 384, 511, 383, 1022, 2},
                 {1024, 384, 100, 192, 100, 384}};
    for (const Case& c : cases) {
        onReshape(c.windowWidth, c.windowHeight);
        onMouseButton(0, 0, c.x, c.y);
        frame();
        EXPECT_EQ(mouse.x, c.logicalX) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(mouse.y, c.logicalY) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST_F(Input, FramePlacementIsTheLargestWholeScaleCentred) {
    // The scale is the smaller of the two that fit, and need not be an integer. For 1400 x 1000
    // the height decides: the width is 1000 * 4 / 3, cut to 1333, and the left margin is (1400 -
    // 1333) / 2, cut to 33.
    struct Case {
        const char* name;
        int windowWidth, windowHeight;
        FramePlacement expected;
    } cases[] = {
        {"own size", 1024, 768, {0, 0, 1024, 768}},
        {"twice the size", 2048, 1536, {0, 0, 2048, 1536}},
        {"wider than 4:3", 1400, 1000, {33, 0, 1333, 1000}},
        {"taller than 4:3", 1024, 1000, {0, 116, 1024, 768}},
        {"smaller", 640, 480, {0, 0, 640, 480}},
        {"a full-screen 16:10", 2560, 1600, {213, 0, 2133, 1600}},
    };
    for (const Case& c : cases) {
        FramePlacement p = placeFrame(c.windowWidth, c.windowHeight);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
        EXPECT_EQ(p.width, c.expected.width) << c.name;
        EXPECT_EQ(p.height, c.expected.height) << c.name;
    }
}

TEST_F(Input, WindowPixelsMapToTheLogicalPointTheyShow) {
    // The margin cases sit on either side of the picture's edges. At 1400 x 1000 it covers columns
    // 33 to 1365, so 1366 is already outside; at 1024 x 1000 it covers rows 116 to 883. The zeros
    // given for points off the picture are not compared.
    struct Case {
        const char* name;
        int windowWidth, windowHeight, x, y;
        bool onPicture;
        int logicalX, logicalY;
    } cases[] = {
        {"own size, top-left", 1024, 768, 0, 0, true, 0, 768},
        {"own size, bottom-right", 1024, 768, 1023, 767, true, 1023, 1},
        {"twice, the first pixel of a pair", 2048, 1536, 2, 2, true, 1, 767},
        {"twice, the second pixel of a pair", 2048, 1536, 3, 3, true, 1, 767},
        {"twice, bottom-right", 2048, 1536, 2047, 1535, true, 1023, 1},
        {"left margin", 1400, 1000, 32, 500, false, 0, 0},
        {"first column after the left margin", 1400, 1000, 33, 0, true, 0, 768},
        {"right margin", 1400, 1000, 1366, 500, false, 0, 0},
        {"top margin", 1024, 1000, 500, 115, false, 0, 0},
        {"first row below the top margin", 1024, 1000, 500, 116, true, 500, 768},
        {"bottom margin", 1024, 1000, 500, 884, false, 0, 0},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        EXPECT_EQ(pictureAt(c.x, c.y, c.windowWidth, c.windowHeight, x, y), c.onPicture) << c.name;
        if (!c.onPicture) continue;
        EXPECT_EQ(x, c.logicalX) << c.name;
        EXPECT_EQ(y, c.logicalY) << c.name;
    }
}

// Each GLUT button with the counter it drives.
struct ButtonCase {
    int button;
    int MouseState::*frames;
};
const ButtonCase buttonCases[] = {
    {0, &MouseState::leftFrames}, {1, &MouseState::middleFrames}, {2, &MouseState::rightFrames}};

TEST_F(Input, ButtonCountersCountHeldFrames) {
    for (const ButtonCase& c : buttonCases) {
        // The second argument follows GLUT: 0 is a press, 1 a release.
        onMouseButton(c.button, 0, 5, 5);
        std::vector<int> seen;
        for (int k = 0; k < 3; ++k) {
            frame();
            seen.push_back(mouse.*c.frames);
        }
        onMouseButton(c.button, 1, 5, 5);
        frame();
        seen.push_back(mouse.*c.frames);
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0})) << "button " << c.button;
    }
}

TEST_F(Input, ClickBetweenTwoFramesIsHeldForThatOneFrame) {
    for (const ButtonCase& c : buttonCases) {
        onMouseButton(c.button, 0, 30, 40);
        onMouseButton(c.button, 1, 30, 40);
        std::vector<int> seen;
        for (int k = 0; k < 3; ++k) {
            frame();
            seen.push_back(mouse.*c.frames);
        }
        // The release arrives before any frame has run, so the press must be remembered until one
        // has counted it. The next frame then drops to 0.
        EXPECT_EQ(seen, (std::vector<int>{1, 0, 0})) << "button " << c.button;
        EXPECT_EQ(mouse.leftFrames + mouse.middleFrames + mouse.rightFrames, 0);
    }
    onMouseButton(7, 0, 31, 41); // unknown buttons still move the pointer
    frame();
    EXPECT_EQ(mouse.leftFrames + mouse.middleFrames + mouse.rightFrames, 0);
    EXPECT_EQ(mouse.x, 31);
    EXPECT_EQ(mouse.y, 768 - 41);
}

TEST_F(Input, AQuickSecondClickOfAHeldButtonStartsANewCount) {
    struct Case {
        // In "dfffudf" the button is down at both the third and the fourth frame, so only the
        // remembered press tells that the count restarts at 1 instead of reaching 4. A second d
        // without a u between is no new press: "ddff" counts 1, 2. Two whole clicks between
        // frames, as in "dfufduduf", show as a single 1.
        const char* events; // d down, u up, f a frame; the counts after each frame
        std::vector<int> seen;
    } cases[] = {{"dfffudf", {1, 2, 3, 1}},
                 {"dffudfuf", {1, 2, 1, 0}},
                 {"dffduf", {1, 2, 0}},
                 {"dfufduduf", {1, 0, 1}},
                 {"ddff", {1, 2}}};
    for (const Case& c : cases) {
        // Some sequences end with the button down, which must not carry over into the next one.
        mouse = MouseState();
        initInputAndClock();
        std::vector<int> seen;
        for (const char* e = c.events; *e; ++e) {
            if (*e == 'f') {
                frame();
                seen.push_back(mouse.leftFrames);
            } else {
                onMouseButton(0, *e == 'd' ? 0 : 1, 5, 5);
            }
        }
        EXPECT_EQ(seen, c.seen) << c.events;
    }
}

TEST_F(Input, KeyPressedAndReleasedBetweenFramesReadsOneForOneFrame) {
    frame();
    keyPressed('Q');
    keyReleased('Q');
    frame();
    EXPECT_EQ(keyFrames['Q'], 1);
    frame();
    EXPECT_EQ(keyFrames['Q'], 0);
    // A second quick press flips the toggle bit back, and is seen again.
    keyPressed('Q');
    keyReleased('Q');
    frame();
    EXPECT_EQ(keyFrames['Q'], 1);
}

TEST_F(Input, HeldKeyCountsUpAndRepeatIsNoNewPress) {
    std::vector<int> seen;
    keyPressed(27);
    for (int k = 0; k < 3; ++k) {
        frame();
        seen.push_back(keyFrames[27]);
        keyPressed(27); // auto-repeat
    }
    // The last auto-repeat came after the third frame, so repeat and release reach the next frame
    // together. That must read 0, not 1 as a quick tap would.
    keyReleased(27);
    frame();
    seen.push_back(keyFrames[27]);
    frame();
    seen.push_back(keyFrames[27]);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 0}));
}

// A key already down at start-up was pressed before the program could see it: held from before
// the first frame, it reads as pressed only once it is pressed again.
TEST_F(Input, KeyHeldAtStartUpIsHeldFromBeforeTheFirstFrame) {
    // Pressed before the initialisation on purpose. The first frame then reads 2, so code that
    // waits for a count of 1 does not react until the key has been released and pressed again.
    keyPressed('A');
    initInputAndClock();
    std::vector<int> seen;
    for (int k = 0; k < 2; ++k) {
        frame();
        seen.push_back(keyFrames['A']);
    }
    keyReleased('A');
    frame();
    seen.push_back(keyFrames['A']);
    keyPressed('A');
    frame();
    seen.push_back(keyFrames['A']);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(Input, ModifiersSetTheirSideAndGenericCodes) {
    // Codes 160 and 161 are the left and right Shift, and 16 stands for either. The generic code
    // keeps a count of its own, which goes on while at least one side is down.
    keyPressed(160);
    keyPressed(161);
    frame();
    EXPECT_EQ(keyFrames[16], 1);
    EXPECT_EQ(keyFrames[160], 1);
    EXPECT_EQ(keyFrames[161], 1);
    keyReleased(160);
    frame();
    EXPECT_EQ(keyFrames[16], 2); // the right Shift still holds it
    keyReleased(161);
    keyPressed(163);
    keyPressed(164);
    frame();
    EXPECT_EQ(keyFrames[16], 0);
    EXPECT_EQ(keyFrames[17], 1);
    EXPECT_EQ(keyFrames[163], 1);
    EXPECT_EQ(keyFrames[18], 1);
    EXPECT_EQ(keyFrames[164], 1);
}

TEST_F(Input, FirstKeyPressedAndAnyKeyHeld) {
    frame();
    EXPECT_FALSE(anyKeyHeld());
    EXPECT_EQ(firstKeyPressed(false), 0);
    keyPressed(160);
    frame();
    EXPECT_TRUE(anyKeyHeld());
    // With true, Shift is passed over and the answer is 0, the value for no key. With false, the
    // generic 16 is reported rather than 160.
    EXPECT_EQ(firstKeyPressed(true), 0);
    EXPECT_EQ(firstKeyPressed(false), 16);
    keyPressed('A');
    frame();
    EXPECT_EQ(firstKeyPressed(true), 65);
    EXPECT_EQ(firstKeyPressed(false), 65); // Shift is now held (2), no longer pressed
}

TEST(KeyToSemitone, PianoRows) {
    // A result of -1 means that the key plays no note. Different keys may share one, as 188 and 65
    // do with 13, and the bits above the low sixteen are ignored: 65536 + 65 gives 13 as well.
    struct Case {
        int code, note;
    } cases[] = {{16, 0}, {226, 1}, {192, 19}, {188, 13},        {65, 13}, {13, 34},
                 {8, 33}, {27, -1}, {68, -1},  {65536 + 65, 13}, {50, 14}, {186, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(keyToSemitone(c.code), c.note) << c.code;
}
