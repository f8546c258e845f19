// The shell's window as a user drives it: real key, button and pointer events through the X test
// extension, on an X server of the test's own whose keyboard layout the test sets.
#include "platform.h"
#include "shell.h"
#include "sound.h"
#include "testhooks.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace taupier;
using namespace taupier::platform;

namespace {
Display* typist = nullptr; // the test's own connection, which types and points
Window window = 0;

void pause(double seconds) {
    timespec t{0, static_cast<long>(seconds * 1e9)};
    nanosleep(&t, nullptr);
}

int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The shell's window, opened once per process under the US layout, mapped and focused; what
// the user does just before it opens, with the test's connection, comes first.
void openShellWindow(void (*beforeOpening)() = nullptr) {
    if (window) return;
    initInputAndClock(); // what the program's start-up does before main
    usePrivateXServer();
    ASSERT_EQ(std::system("setxkbmap us"), 0);
    typist = XOpenDisplay(nullptr);
    ASSERT_NE(typist, nullptr);
    XSetErrorHandler(ignoreXError);
    if (beforeOpening) beforeOpening();
    createWindow(app, 1024, 768, "shell window");
    onReshape(1024, 768);
    window = glXGetCurrentDrawable();
    XWindowAttributes attributes = {};
    for (int k = 0; k < 400 && attributes.map_state != IsViewable; ++k) {
        glutMainLoopEvent();
        XGetWindowAttributes(typist, window, &attributes);
        pause(0.005);
    }
    ASSERT_EQ(attributes.map_state, IsViewable);
    XSetInputFocus(typist, window, RevertToParent, CurrentTime);
    XSync(typist, False);
}

void setLayout(const std::string& layout) {
    ASSERT_EQ(std::system(("setxkbmap " + layout).c_str()), 0) << layout;
}

void fakeKey(int keycode, bool down) {
    XTestFakeKeyEvent(typist, static_cast<unsigned>(keycode), down, CurrentTime);
    XSync(typist, False);
}

// Every code whose frame count is not 0, with its count.
std::map<int, int> keysShown() {
    std::map<int, int> shown;
    for (int code = 0; code < 256; ++code)
        if (keyFrames[code] != 0) shown[code] = keyFrames[code];
    return shown;
}

// Runs keyboard frames until one shows a key, for up to two seconds; what that frame shows.
std::map<int, int> framesUntilAKeyShows() {
    for (int k = 0; k < 400; ++k) {
        updateKeyboard(frameClock);
        std::map<int, int> shown = keysShown();
        if (!shown.empty()) return shown;
        pause(0.005);
    }
    return {};
}

// Runs keyboard frames until no key shows, for up to two seconds; what the last frame shows.
std::map<int, int> framesUntilNoKeyShows() {
    std::map<int, int> shown;
    for (int k = 0; k < 400; ++k) {
        updateKeyboard(frameClock);
        shown = keysShown();
        if (shown.empty()) break;
        pause(0.005);
    }
    return shown;
}

int escapeOnTheFirstFrame = -1;

void noteTheFirstFrame() {
    if (escapeOnTheFirstFrame < 0) escapeOnTheFirstFrame = keyFrames[27];
}

// Run first: the window opens only once per process.
TEST(KeyboardAtStartUp, AKeyHeldBeforeTheWindowOpensIsHeldFromTheFirstFrame) {
    if (window) GTEST_SKIP() << "the window of this process is already open";
    setScene(noteTheFirstFrame);
    // Without auto-repeat the server sends nothing more for the held key.
    openShellWindow([] {
        XAutoRepeatOff(typist);
        fakeKey(9, true); // Escape
    });
    for (int k = 0; k < 400 && escapeOnTheFirstFrame < 0; ++k) {
        glutMainLoopEvent();
        pause(0.005);
    }
    setScene(nullptr);
    XAutoRepeatOn(typist);
    // Held from before the first frame: nothing that acts on a press acts on it.
    EXPECT_GT(escapeOnTheFirstFrame, 1);
    updateKeyboard(frameClock);
    EXPECT_GT(keyFrames[27], escapeOnTheFirstFrame);
    fakeKey(9, false);
    EXPECT_EQ(framesUntilNoKeyShows(), (std::map<int, int>{}));
    // Pressed again, it is a press.
    fakeKey(9, true);
    EXPECT_EQ(framesUntilAKeyShows(), (std::map<int, int>{{27, 1}}));
    fakeKey(9, false);
    EXPECT_EQ(framesUntilNoKeyShows(), (std::map<int, int>{}));
}

struct KeyCase {
    int keycode;
    std::vector<int> codes; // the codes the key sets, each to 1 on its first frame
};

// One case per key of a row of X key codes, giving the codes of the characters listed.
void addRow(std::vector<KeyCase>& cases, int firstKeycode, const std::string& codes) {
    for (size_t k = 0; k < codes.size(); ++k)
        cases.push_back({firstKeycode + static_cast<int>(k), {codes[k]}});
}

// The digit row and the modifiers, the same on every layout: a modifier sets its side's code
// and the generic one, as Windows does.
std::vector<KeyCase> keysOfEveryLayout() {
    std::vector<KeyCase> cases = {
        {50, {16, 160}},  {62, {16, 161}}, {37, {17, 162}}, {105, {17, 163}}, {64, {18, 164}},
        {108, {18, 165}}, {9, {27}},       {36, {13}},      {22, {8}},        {65, {32}}};
    addRow(cases, 10, "1234567890");
    return cases;
}

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        openShellWindow();
        clearKeyboardState();
        resetKeyboard(frameClock);
    }
    // Presses and releases each key: exactly its codes show on the first frame, none after.
    void typeEachKey(const std::vector<KeyCase>& cases, const std::string& layout) {
        for (const KeyCase& c : cases) {
            std::map<int, int> expected;
            for (int code : c.codes)
                expected[code] = 1;
            fakeKey(c.keycode, true);
            EXPECT_EQ(framesUntilAKeyShows(), expected) << layout << " key code " << c.keycode;
            fakeKey(c.keycode, false);
            EXPECT_EQ(framesUntilNoKeyShows(), (std::map<int, int>{}))
                << layout << " key code " << c.keycode << " released";
        }
    }
};
} // namespace

TEST_F(Keyboard, UsLayoutGivesEachKeyItsOneCode) {
    setLayout("us");
    std::vector<KeyCase> cases = keysOfEveryLayout();
    addRow(cases, 24, "QWERTYUIOP");
    addRow(cases, 38, "ASDFGHJKL");
    addRow(cases, 52, "ZXCVBNM");
    const std::vector<KeyCase> punctuation = {{49, {192}}, {20, {189}}, {21, {187}}, {34, {219}},
                                              {35, {221}}, {51, {220}}, {47, {186}}, {48, {222}},
                                              {59, {188}}, {60, {190}}, {61, {191}}, {94, {226}}};
    cases.insert(cases.end(), punctuation.begin(), punctuation.end());
    typeEachKey(cases, "us");
}

TEST_F(Keyboard, FrenchLayoutGivesEachKeyItsOneCode) {
    setLayout("fr"); // the window was opened under the US layout: the table follows the change
    std::vector<KeyCase> cases = keysOfEveryLayout(); // "&" gives '1' alone, '"' gives '3' alone
    addRow(cases, 24, "AZERTYUIOP");
    addRow(cases, 38, "QSDFGHJKLM");
    addRow(cases, 52, "WXCVBN");
    const std::vector<KeyCase> punctuation = {{49, {222}}, {20, {219}}, {21, {187}}, {34, {221}},
                                              {35, {186}}, {48, {192}}, {51, {220}}, {58, {188}},
                                              {59, {190}}, {60, {191}}, {61, {223}}, {94, {226}}};
    cases.insert(cases.end(), punctuation.begin(), punctuation.end());
    typeEachKey(cases, "fr");
}

TEST_F(Keyboard, GermanLayoutGivesEachKeyItsOneCode) {
    setLayout("de");
    std::vector<KeyCase> cases = keysOfEveryLayout();
    addRow(cases, 24, "QWERTZUIOP");
    addRow(cases, 38, "ASDFGHJKL");
    addRow(cases, 52, "YXCVBNM");
    const std::vector<KeyCase> punctuation = {
        {49, {keyOem5}},      // ^, where the US and French layouts have no circumflex
        {20, {keyOem4}},      // sharp s
        {21, {keyOem6}},      // acute accent
        {34, {keyOem1}},      // u umlaut
        {35, {keyOemPlus}},   // +
        {47, {keyOem3}},      // o umlaut
        {48, {keyOem7}},      // a umlaut
        {51, {keyOem2}},      // #
        {59, {keyOemComma}},  // ,
        {60, {keyOemPeriod}}, // .
        {61, {keyOemMinus}},  // -
        {94, {keyOem102}}};   // <
    cases.insert(cases.end(), punctuation.begin(), punctuation.end());
    typeEachKey(cases, "de");
}

// Keys that carry the same codes on every layout beyond the modifiers and the digit row.
TEST_F(Keyboard, SuperMenuAndKeypadKeysGiveTheirDesktopCodes) {
    for (const char* layout : {"us", "de"}) {
        setLayout(layout);
        typeEachKey({{133, {keyLeftSuper}},
                     {134, {keyRightSuper}},
                     {135, {keyMenu}},
                     {90, {keyNumpad0}},
                     {87, {keyNumpad1}},
                     {88, {keyNumpad2}},
                     {89, {keyNumpad3}},
                     {83, {keyNumpad4}},
                     {84, {keyNumpad5}},
                     {85, {keyNumpad6}},
                     {79, {keyNumpad7}},
                     {80, {keyNumpad8}},
                     {81, {keyNumpad9}},
                     {91, {keyNumpadDecimal}},
                     {63, {keyNumpadMultiply}},
                     {86, {keyNumpadAdd}},
                     {82, {keyNumpadSubtract}},
                     {106, {keyNumpadDivide}},
                     {104, {keyEnter}}},
                    layout);
        typeEachKey({{127, {keyPause}}}, layout);
    }
}

TEST_F(Keyboard, SwitchingBackAndForthFollowsTheLayout) {
    for (const char* layout : {"fr", "us", "fr", "us"}) {
        setLayout(layout);
        bool french = std::string(layout) == "fr";
        typeEachKey({{24, {french ? 'A' : 'Q'}}, {25, {french ? 'Z' : 'W'}}, {12, {'3'}}}, layout);
    }
}

TEST_F(Keyboard, TapBetweenTwoFramesReadsOneForOneFrame) {
    setLayout("us");
    fakeKey(38, true);
    fakeKey(38, false);
    EXPECT_EQ(framesUntilAKeyShows(), (std::map<int, int>{{'A', 1}}));
    updateKeyboard(frameClock);
    EXPECT_EQ(keysShown(), (std::map<int, int>{}));
}

TEST_F(Keyboard, HeldKeyCountsItsFrames) {
    setLayout("us");
    fakeKey(9, true);
    ASSERT_EQ(framesUntilAKeyShows(), (std::map<int, int>{{27, 1}}));
    pause(0.7); // long enough for the server to repeat the key: repeats are no new presses
    updateKeyboard(frameClock);
    updateKeyboard(frameClock);
    EXPECT_EQ(keyFrames[27], 3);
    fakeKey(9, false);
    EXPECT_EQ(framesUntilNoKeyShows(), (std::map<int, int>{}));
}

namespace {
int scenesDrawn = 0;
unsigned char besideBeforeDrawing[4], cornerAfterDrawing[4];

void readBackPixel(int x, int y, unsigned char rgba[4]) {
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// A white square in the bottom-left corner of the logical picture, with what the frame held
// before and after it.
void drawCornerSquare() {
    ++scenesDrawn;
    readBackPixel(20, 20, besideBeforeDrawing);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glRecti(0, 0, 10, 10);
    glEnable(GL_TEXTURE_2D);
    readBackPixel(5, 5, cornerAfterDrawing);
}

// What the frames did, in order: the registered update with the pointer it saw, the scene.
std::vector<std::string> frameSteps;
void recordUpdate() {
    frameSteps.push_back("update, pointer at " + std::to_string(mouse.x));
}
void recordScene() {
    frameSteps.push_back("scene");
}

// Runs the window system's events for a while, frames included.
void dispatchEvents(double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.01) {
        glutMainLoopEvent();
        pause(0.01);
    }
}

// Moves the pointer to a window pixel, counted from the window's top-left corner.
void pointAtWindowPixel(int x, int y) {
    int screenX = 0, screenY = 0;
    Window child = 0;
    XTranslateCoordinates(typist, window, DefaultRootWindow(typist), x, y, &screenX, &screenY,
                          &child);
    XTestFakeMotionEvent(typist, -1, screenX, screenY, CurrentTime);
    XSync(typist, False);
}

class ShellWindow : public ::testing::Test {
  protected:
    void SetUp() override { openShellWindow(); }
    void TearDown() override {
        setScene(nullptr);
        setFrameUpdate(nullptr);
    }
};
} // namespace

TEST_F(ShellWindow, FrameDrawsTheRegisteredSceneAfterTheClear) {
    scenesDrawn = 0;
    onDisplay(); // nothing registered yet: a cleared frame
    EXPECT_EQ(scenesDrawn, 0);
    setScene(drawCornerSquare);
    glClearColor(1, 0, 0, 1); // red left in the back buffer, which the frame must clear
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    onDisplay();
    EXPECT_EQ(scenesDrawn, 1);
    EXPECT_EQ(besideBeforeDrawing[0] + besideBeforeDrawing[1] + besideBeforeDrawing[2], 0);
    EXPECT_EQ(cornerAfterDrawing[0] + cornerAfterDrawing[1] + cornerAfterDrawing[2], 3 * 255);
    onDisplay();
    EXPECT_EQ(scenesDrawn, 2);
}

TEST_F(ShellWindow, RegisteredUpdateRunsEachFrameAfterTheMouseAndBeforeTheScene) {
    setScene(recordScene);
    frameSteps.clear();
    onDisplay(); // no update registered: the scene alone
    setFrameUpdate(recordUpdate);
    mouse.rawX = 321; // stored by a callback, taken by this frame's mouse update
    onDisplay();
    onDisplay();
    EXPECT_EQ(frameSteps, (std::vector<std::string>{"scene", "update, pointer at 321", "scene",
                                                    "update, pointer at 321", "scene"}));
}

TEST_F(ShellWindow, FramesRunTheSoundUpdateOnceTheSoundSystemStarts) {
    soundChooseOutput(soundOutputSilentManual);
    initSound();
    SoundDeviceCounts before = soundDeviceCounts(soundSystem.system);
    onDisplay();
    onDisplay();
    EXPECT_EQ(soundDeviceCounts(soundSystem.system).updates, before.updates + 2);
}

TEST_F(ShellWindow, PointerMovesReachTheMotionHandlerWithAndWithoutAButton) {
    pointAtWindowPixel(100, 200);
    dispatchEvents(0.3);
    EXPECT_EQ(mouse.rawX, 100);
    EXPECT_EQ(mouse.rawY, 768 - 200);
    XTestFakeButtonEvent(typist, 1, True, CurrentTime);
    XSync(typist, False);
    dispatchEvents(0.2);
    EXPECT_TRUE(mouse.leftDown);
    pointAtWindowPixel(300, 400); // dragged with the button held
    dispatchEvents(0.3);
    EXPECT_EQ(mouse.rawX, 300);
    EXPECT_EQ(mouse.rawY, 768 - 400);
    XTestFakeButtonEvent(typist, 1, False, CurrentTime);
    XSync(typist, False);
    dispatchEvents(0.2);
    EXPECT_FALSE(mouse.leftDown);
}

TEST_F(ShellWindow, AWindowTakenOffTheScreenIsReportedHiddenOnceItIsBack) {
    dispatchEvents(0.1);
    windowWasHidden(); // whatever the opening reported
    EXPECT_FALSE(windowWasHidden());
    XUnmapWindow(typist, window);
    XSync(typist, False);
    dispatchEvents(0.3);
    XMapWindow(typist, window);
    XSync(typist, False);
    XWindowAttributes attributes = {};
    for (int k = 0; k < 400 && attributes.map_state != IsViewable; ++k) {
        glutMainLoopEvent();
        XGetWindowAttributes(typist, window, &attributes);
        pause(0.005);
    }
    dispatchEvents(0.1);
    // Shown again, the window tells that it was hidden, once.
    EXPECT_TRUE(windowWasHidden());
    EXPECT_FALSE(windowWasHidden());
}
