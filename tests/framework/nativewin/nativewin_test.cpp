/*
 * Drives the native window layer against a private X server and compares two views of the result:
 * what the server holds, such as geometry, decorations and screen mode, and what the program
 * recorded in globals such as nativeWindow, windowWidthF, mouse and keyFrames. The fixture starts
 * the server before the framework; a test then opens a window, injects input or requests, and
 * pumps events until the awaited state appears. Cases that end a process run it in a fork or a
 * death test and judge its exit status. Screen modes are checked for their return to 1280x1024
 * afterwards.
 */
#include "nativewin_xserver.h"
#include "nativewinmessages.h"
#include "startup.h"
#include "support.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace taupier;
using namespace taupier::platform;

namespace {
constexpr int fKey = 70;                   // the F key's virtual-key code
// One bit of the Motif hint for each item named: 2 + 4 + 8 + 16 + 32 + 64 = 0x7e. Bit 0, which in
// that hint means all decorations, stays clear.
constexpr long windowedDecorations = 0x7e; // border, resize handles, title, menu, min, max

// Fixture whose helpers work on the global nativeWindow. Opening a second window overwrites that
// global, so a test that needs the first handle has to copy it beforehand.
class NativeWindowTest : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        startPrivateServer();
        initFramework();
    }
    // A real run would have ended at the first X error on its connections.
    void TearDown() override {
        EXPECT_EQ(programXErrors(), "");
        ScratchDir::TearDown();
    }

    // Pumps the window's events until the condition holds, for up to the seconds.
    template <class Condition> bool pumpUntil(Condition condition, double seconds = 20) {
        // The condition is evaluated right after a pump, so it sees the state as the event
        // handlers left it. A false result means the time ran out.
        return eventually(
            [&] {
                pumpNativeWindow(nativeWindow);
                return condition();
            },
            seconds);
    }

    // Pumps until the server holds the window at the size, then a while longer, so the echoes
    // of every request made so far have come in and been handled.
    void pumpUntilServerHolds(int width, int height) {
        // A timeout is recorded as a failure but does not stop the test, so the checks after it
        // still report the sizes they find.
        EXPECT_TRUE(pumpUntil([&] {
            Geometry at = windowGeometry(nativeWindow.hwnd);
            return at.width == width && at.height == height;
        }));
        // Fifty rounds with a pause of 0.01 give late echoes at least half a second to arrive.
        for (int k = 0; k < 50; ++k) {
            pumpNativeWindow(nativeWindow);
            pause(0.01);
        }
    }

    // Returns void because ASSERT_NE leaves its function with a plain return; that return ends
    // open(), not the test that called it.
    void open(int width, int height, bool fullscreen = false) {
        createNativeWindow(nativeWindow, "Native", width, height, 32, fullscreen);
        ASSERT_NE(nativeWindow.hwnd, 0u);
    }
};

// Waits for the subprocess; its exit status, or -1 (killing it) after the seconds.
int exitStatusWithin(pid_t pid, double seconds) {
    int status = 0;
    // Polls about every 0.02 seconds. With 0 seconds the loop body is skipped and the child is
    // killed at once, which callers use as cleanup.
    for (int k = 0; k < seconds * 50; ++k) {
        // WNOHANG makes waitpid return 0 while the child still runs. Death by a signal becomes 128
        // plus its number, as shells report it: SIGTERM, 15, gives 143.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pause(0.02);
    }
    kill(pid, SIGKILL);
    // This wait blocks, which is fine after SIGKILL, and reaps the child so that no zombie stays
    // behind.
    waitpid(pid, &status, 0);
    return -1;
}

// A subprocess that opens the native window and pumps its events until something ends it; with
// a second title, a second window after the first.
pid_t windowProcess(const std::string& title, int width, int height, bool fullscreen,
                    const std::string& secondTitle = "") {
    pid_t pid = fork();
    if (pid == 0) {
        rlimit noCore = {0, 0}; // a signal that dumps core leaves no file behind
        setrlimit(RLIMIT_CORE, &noCore);
        // The child fills its own copy of nativeWindow. The parent's global does not change, so
        // the parent has to find the window through its title.
        createNativeWindow(nativeWindow, title, width, height, 32, fullscreen);
        if (!secondTitle.empty())
            createNativeWindow(nativeWindow, secondTitle, 320, 240, 32, false);
        // At least 20 seconds of pumping, after which an abandoned child ends by itself.
        for (int k = 0; k < 2000; ++k) {
            pumpNativeWindow(nativeWindow);
            pause(0.01);
        }
        // _exit skips the exit handlers and stream buffers inherited from the test program. Status
        // 3 stays distinct from the 0 of a close request and from 128 plus a signal.
        _exit(3); // nobody closed the window
    }
    return pid;
}
} // namespace

TEST_F(NativeWindowTest, OpensItsClientAreaAtTheOriginWithTitleContextAndFocus) {
    // 0xEA is the Latin-1 byte for ê, and the escape stops there because t is no hex digit. The
    // name must come back from the server with the same bytes.
    createNativeWindow(nativeWindow, "Fen\xEAtre native", 640, 480, 32, false);
    ASSERT_NE(nativeWindow.hwnd, 0u);
    Geometry at = windowGeometry(nativeWindow.hwnd);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(at.width, 640);
    EXPECT_EQ(at.height, 480);
    EXPECT_EQ(windowName(nativeWindow.hwnd), "Fen\xEAtre native");
    EXPECT_EQ(windowWidthF, 640.0f);
    EXPECT_EQ(windowHeightF, 480.0f);
    EXPECT_FALSE(nativeWindow.fullscreen);
    EXPECT_NE(nativeWindow.instance, nullptr);
    EXPECT_NE(nativeWindow.deviceContext, nullptr);
    ASSERT_NE(nativeWindow.glContext, nullptr);
    EXPECT_EQ(currentGlContext(), nativeWindow.glContext);
    EXPECT_TRUE(currentContextDoubleBuffered());
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // A pixel format is a request, and the implementation may grant a deeper buffer, 24 bits for
    // instance, so only the minimum is checked.
    EXPECT_GE(depthBits, 16);
    EXPECT_TRUE(windowViewable(nativeWindow.hwnd));
    EXPECT_EQ(focusWindow(), nativeWindow.hwnd);
}

// One way of opening a window and the frame expected from it: decorations holds the Motif bits,
// and fullscreenState whether the server's window carries the full-screen state.
struct FrameCase {
    const char* name;
    bool fullscreen;
    int width, height;
    long decorations;
    bool fullscreenState;
};

// Lets GoogleTest print the case by name instead of as raw bytes. It is found by
// argument-dependent lookup, so it must stay in the namespace of its type.
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class NativeWindowFrame : public NativeWindowTest,
                          public ::testing::WithParamInterface<FrameCase> {};

// The program's flag, the decorations and the window state are checked separately, since each is
// held in a different place and could go out of step with the others.
TEST_P(NativeWindowFrame, StyleGivesTheFrameHints) {
    const FrameCase& c = GetParam();
    open(c.width, c.height, c.fullscreen);
    EXPECT_EQ(nativeWindow.fullscreen, c.fullscreen);
    EXPECT_EQ(motifDecorations(nativeWindow.hwnd), c.decorations);
    EXPECT_EQ(fullscreenState(nativeWindow.hwnd), c.fullscreenState);
    Geometry at = windowGeometry(nativeWindow.hwnd);
    EXPECT_EQ(at.width, c.width);
    EXPECT_EQ(at.height, c.height);
}

// The full-screen case uses the desktop's own 1280x1024, so it exercises the style without a
// change of mode. The names become parts of test names and must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Styles, NativeWindowFrame,
    ::testing::Values(FrameCase{"Windowed", false, 640, 480, windowedDecorations, false},
                      FrameCase{"FullScreen", true, 1280, 1024, 0, true}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(NativeWindowTest, SecondWindowKeepsThePixelFormatOfTheFirst) {
    createNativeWindow(nativeWindow, "First", 320, 240, 32, false);
    // Copied now because the next creation overwrites nativeWindow.
    HWND first = nativeWindow.hwnd;
    ASSERT_NE(first, 0u);
    // Asks for 16 bits of colour on purpose: the format must still say 32, the depth the first
    // window was made with.
    createNativeWindow(nativeWindow, "Second", 320, 240, 16, false);
    ASSERT_NE(nativeWindow.hwnd, 0u);
    EXPECT_NE(nativeWindow.hwnd, first);
    EXPECT_EQ(nativePixelFormat.colorBits, 32);
    EXPECT_EQ(nativePixelFormat.depthBits, 16);
    // 40 bytes is the size of the desktop's pixel format descriptor, and 1 its version.
    EXPECT_EQ(nativePixelFormat.size, 40);
    EXPECT_EQ(nativePixelFormat.version, 1);
    EXPECT_EQ(nativePixelFormat.flags, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER);
    EXPECT_EQ(nativePixelFormat.pixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(nativePixelFormat.alphaBits, 0);
    // nativeWindow now describes the second window, so the newest context must be the current one.
    EXPECT_EQ(currentGlContext(), nativeWindow.glContext);
}

TEST_F(NativeWindowTest, PixelFormatTakesTheDepthOfTheFirstWindowMadeNotOfAFailedCall) {
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // variable is removed. DISPLAY must be set here, which the private server's start provides
    // for.
    std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY"); // the failure's box then needs no OK press
    ::testing::internal::CaptureStderr();
    createNativeWindow(nativeWindow, "Nowhere", 320, 240, 16, false);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(nativeWindow.hwnd, 0u);
    // The display has to be back before open(), or the second creation would fail as the first
    // did.
    setenv("DISPLAY", display.c_str(), 1);
    // Opens with 32 bits. If the failed call had fixed the format, colorBits would read 16.
    open(320, 240);
    EXPECT_EQ(nativePixelFormat.colorBits, 32);
}

TEST_F(NativeWindowTest, RefusedFullScreenModeFallsBackToAWindowSilently) {
    ::testing::internal::CaptureStderr();
    // No mode of the server has this odd size, so the switch is refused and a decorated window of
    // the same size opens instead.
    createNativeWindow(nativeWindow, "Refused", 1234, 777, 32, true);
    std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(nativeWindow.hwnd, 0u);
    EXPECT_FALSE(nativeWindow.fullscreen);
    EXPECT_EQ(errors, "");
    // A wait of 0 seconds looks for an error box just as things stand; 0 as the result means none
    // was found.
    EXPECT_EQ(findNamedWindow("ERROR", 0), 0u);
    Geometry at = windowGeometry(nativeWindow.hwnd);
    EXPECT_EQ(at.width, 1234);
    EXPECT_EQ(at.height, 777);
    EXPECT_EQ(motifDecorations(nativeWindow.hwnd), windowedDecorations);
    // The refused attempt must leave the desktop's mode as it was.
    Geometry screen = screenGeometry();
    EXPECT_EQ(screen.width, 1280);
    EXPECT_EQ(screen.height, 1024);
}

TEST_F(NativeWindowTest, FullScreenCreationSwitchesTheServersMode) {
    // Here the mode change comes from creation itself, without a call to setFullscreen.
    open(1024, 768, true);
    EXPECT_TRUE(nativeWindow.fullscreen);
    Geometry screen = screenGeometry();
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    EXPECT_TRUE(fullscreenState(nativeWindow.hwnd));
}

TEST_F(NativeWindowTest, FullScreenOnCoversTheScreenAndOffRestoresTheSavedSize) {
    open(640, 480);
    // A size of 0 by 0 takes the screen as it is, so the window grows to 1280x1024 and no mode
    // changes.
    setFullscreen(nativeWindow, true, 0, 0);
    EXPECT_TRUE(nativeWindow.fullscreen);
    // The windowed size is stored on the way into full screen, and the way out reads it back.
    EXPECT_EQ(nativeWindow.savedWidth, 640);
    EXPECT_EQ(nativeWindow.savedHeight, 480);
    Geometry at = windowGeometry(nativeWindow.hwnd);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(at.width, 1280);
    EXPECT_EQ(at.height, 1024);
    EXPECT_EQ(windowWidthF, 1280.0f);
    EXPECT_EQ(motifDecorations(nativeWindow.hwnd), 0);
    EXPECT_TRUE(fullscreenState(nativeWindow.hwnd));

    // The zeros play no part in the new size here: the window returns to the saved 640x480.
    setFullscreen(nativeWindow, false, 0, 0);
    EXPECT_FALSE(nativeWindow.fullscreen);
    at = windowGeometry(nativeWindow.hwnd);
    EXPECT_EQ(at.width, 640);
    EXPECT_EQ(at.height, 480);
    EXPECT_EQ(windowWidthF, 640.0f);
    EXPECT_EQ(windowHeightF, 480.0f);
    EXPECT_EQ(motifDecorations(nativeWindow.hwnd), windowedDecorations);
    EXPECT_FALSE(fullscreenState(nativeWindow.hwnd));
}

TEST_F(NativeWindowTest, FullScreenAtAnotherModeChangesItAndOffGoesBackToTheDesktop) {
    open(640, 480);
    // An explicit size that differs from the desktop's switches the mode, so screen and window
    // must both end at 1024x768.
    setFullscreen(nativeWindow, true, 1024, 768);
    EXPECT_TRUE(nativeWindow.fullscreen);
    Geometry screen = screenGeometry();
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    Geometry at = windowGeometry(nativeWindow.hwnd);
    EXPECT_EQ(at.width, 1024);
    EXPECT_EQ(at.height, 768);
    EXPECT_TRUE(fullscreenState(nativeWindow.hwnd));

    // Leaving has two things to undo: the screen returns to its 1280x1024 and the window to its
    // saved width.
    setFullscreen(nativeWindow, false, 0, 0);
    EXPECT_FALSE(nativeWindow.fullscreen);
    screen = screenGeometry();
    EXPECT_EQ(screen.width, 1280);
    EXPECT_EQ(screen.height, 1024);
    EXPECT_EQ(windowGeometry(nativeWindow.hwnd).width, 640);
}

// Nothing has stored a windowed size yet, so the saved pair still holds its initial 300 and 0, and
// these are applied although the window was opened at 640x480.
TEST_F(NativeWindowTest, FullScreenOffBeforeAnyOnGivesTheStartUpSize) {
    open(640, 480);
    setFullscreen(nativeWindow, false, 0, 0);
    EXPECT_EQ(nativeWindow.savedWidth, 300);
    EXPECT_EQ(nativeWindow.savedHeight, 0);
    EXPECT_EQ(windowWidthF, 300.0f);
    EXPECT_EQ(windowHeightF, 0.0f);
    // GL_VIEWPORT yields x, y, width and height, so entries 2 and 3 are the size.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 0);
    // X allows no empty window: the server holds one row, the program still its 0.
    Geometry at = windowGeometry(nativeWindow.hwnd);
    EXPECT_EQ(at.width, 300);
    EXPECT_EQ(at.height, 1);
    // The condition never holds, so this pumps for the full three seconds and the false result is
    // ignored. An echo with a height of 1 arriving in that time must not replace the program's 0.
    pumpUntil([] { return false; }, 3); // whatever the server sends back in that time
    EXPECT_EQ(windowHeightF, 0.0f);
}

// One side is zero in each case. Both kinds run with and without a window manager, since a manager
// steps between the program's requests and the server and changes the events that come back.
struct ZeroSizeCase {
    const char* name;
    int width, height;
    bool underWindowManager;
};

void PrintTo(const ZeroSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class NativeWindowZeroSize : public NativeWindowTest,
                             public ::testing::WithParamInterface<ZeroSizeCase> {};

// Both moves are made before the server's echoes of them are read: the older echo is no news,
// and the 1-pixel stand-in of a zero side never reaches the size or the viewport.
TEST_P(NativeWindowZeroSize, TwoMovesBeforeAPumpKeepTheLastSizeAsGiven) {
    const ZeroSizeCase& c = GetParam();
    // The manager has to run before the window opens, so that it manages the window from its first
    // mapping.
    if (c.underWindowManager) startWindowManager();
    open(300, 200);
    moveNativeWindow(nativeWindow, 0, 0, 500, 400);
    moveNativeWindow(nativeWindow, 0, 0, c.width, c.height);
    // The server cannot hold a zero side, so the wait is for at least one pixel: a request of 0x50
    // is awaited as 1x50.
    pumpUntilServerHolds(std::max(c.width, 1), std::max(c.height, 1));
    // The program must keep the zero as it was given, although the server reports 1.
    EXPECT_EQ(windowWidthF, static_cast<float>(c.width));
    EXPECT_EQ(windowHeightF, static_cast<float>(c.height));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NativeWindowZeroSize,
                         ::testing::Values(ZeroSizeCase{"NoWidth", 0, 50, false},
                                           ZeroSizeCase{"NoHeight", 300, 0, false},
                                           ZeroSizeCase{"NoWidthUnderAWindowManager", 0, 50, true},
                                           ZeroSizeCase{"NoHeightUnderAWindowManager", 300, 0,
                                                        true}),
                         [](const ::testing::TestParamInfo<ZeroSizeCase>& info) {
                             return std::string(info.param.name);
                         });

// The window was created full screen, so no call to setFullscreen saved a windowed size. Leaving
// therefore applies the initial 300 by 0, which the server holds as 300x1.
TEST_F(NativeWindowTest, FullScreenOffUnderAWindowManagerGivesTheStartUpSize) {
    startWindowManager();
    open(1024, 768, true);
    ASSERT_TRUE(nativeWindow.fullscreen);
    // Takes in the echoes of the creation first, so that they do not mix with those of the change
    // that follows.
    pumpUntilServerHolds(1024, 768);
    setFullscreen(nativeWindow, false, 0, 0);
    EXPECT_FALSE(nativeWindow.fullscreen);
    pumpUntilServerHolds(300, 1);
    EXPECT_EQ(windowWidthF, 300.0f);
    EXPECT_EQ(windowHeightF, 0.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 0);
}

// Counterpart to the ignoring of echoes: a size the program did not ask for must still be taken
// over.
TEST_F(NativeWindowTest, AResizeFromOutsideAfterTheProgramsOwnIsStillNews) {
    open(640, 480);
    moveNativeWindow(nativeWindow, 0, 0, 500, 400);
    // No pump has run since the move, so the echo of 500x400 and the outside 420x310 can wait in
    // the queue together. The later one has to win.
    resizeFromOutside(nativeWindow.hwnd, 420, 310);
    ASSERT_TRUE(pumpUntil([] { return windowWidthF == 420.0f; }));
    EXPECT_EQ(windowHeightF, 310.0f);
}

// The parameter is an index into the titles: 0 closes the older window, 1 the newer.
class NativeWindowTwoWindows : public NativeWindowTest,
                               public ::testing::WithParamInterface<int> {};

// Each window answers its own close button, the older as well as the newer.
TEST_P(NativeWindowTwoWindows, EitherWindowsCloseButtonEndsTheProcess) {
    const char* const titles[] = {"Older", "Newer"};
    pid_t pid = windowProcess(titles[0], 400, 300, false, titles[1]);
    // The child opens the older window first, so once the newer one is found both exist. If it is
    // not found, closed becomes 0 without a second wait.
    unsigned long newer = findNamedWindow(titles[1], 20);
    unsigned long closed = newer ? findNamedWindow(titles[GetParam()], 20) : 0;
    // Cleanup comes before the assertion because a failing ASSERT_NE returns from the test at
    // once.
    if (!closed) exitStatusWithin(pid, 0); // leaves no window process behind
    ASSERT_NE(closed, 0u);
    requestClose(closed);
    EXPECT_EQ(exitStatusWithin(pid, 20), 0);
}

INSTANTIATE_TEST_SUITE_P(Closed, NativeWindowTwoWindows, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "OlderFirst" : "NewerFirst");
                         });

TEST_F(NativeWindowTest, TheOlderWindowsEventsAreTakenToo) {
    open(400, 300);
    HWND older = nativeWindow.hwnd;
    open(320, 240);
    // Both windows start at the origin, so (380, 280) lies inside 400x300 but outside 320x240.
    movePointer(older, 380, 280); // beside the newer window, which covers the older's corner
    // The pump is given the newer window, yet the motion over the older one must reach the mouse
    // state.
    ASSERT_TRUE(pumpUntil([] { return mouse.rawX == 380; }));
    MSG left = MSG();
    // PM_NOREMOVE looks without taking. False means nothing of the older window is left waiting in
    // the queue.
    EXPECT_FALSE(PeekMessageA(&left, older, 0, 0, PM_NOREMOVE));
}

// What a window destroyed by another client had queued is dropped with it, and nothing of it
// reaches the shell's state.
TEST_F(NativeWindowTest, ADestroyedWindowsMessagesAreDropped) {
    open(400, 300);
    HWND older = nativeWindow.hwnd;
    open(320, 240);
    HWND newer = nativeWindow.hwnd;
    // The motion is left unread on purpose, so that it is still queued when its window goes away.
    movePointer(older, 380, 280); // beside the newer window
    // Gives the server time to send the motion before the window is destroyed.
    pause(0.2);
    destroyFromOutside(older);
    pumpUntilServerHolds(320, 240);
    EXPECT_NE(mouse.rawX, 380);
    // The older handle must be forgotten while the newer window, still open, keeps its device
    // context.
    EXPECT_EQ(GetDC(older), nullptr);
    EXPECT_NE(GetDC(newer), nullptr);
}

// The screen's size once it is the one expected, or the last one read when the deadline passes.
std::string screenSizeWithin(const std::string& expected, double seconds) {
    std::string size = xrandrScreenSize();
    // The time counted is that of the pauses alone; the size queries come on top, so the real wait
    // can be somewhat longer.
    for (double waited = 0; size != expected && waited < seconds; waited += 0.05) {
        pause(0.05);
        size = xrandrScreenSize();
    }
    return size;
}

// A signal to send, with a name for the test. The number also gives the expected status, 128 plus
// the signal.
struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

class NativeWindowSignals : public NativeWindowTest,
                            public ::testing::WithParamInterface<SignalCase> {};

TEST_P(NativeWindowSignals, ModeSetForTheWindowComesBackAndTheSignalEndsTheProcess) {
    const SignalCase& c = GetParam();
    // The starting mode is asserted first, since a mode left over from elsewhere would make the
    // later comparison meaningless.
    ASSERT_EQ(xrandrScreenSize(), "1280x1024");
    pid_t pid = windowProcess("Signalled", 1024, 768, true);
    unsigned long window = findNamedWindow("Signalled", 20);
    if (!window) exitStatusWithin(pid, 0); // leaves no window process behind
    ASSERT_NE(window, 0u);
    EXPECT_EQ(xrandrScreenSize(), "1024x768");
    kill(pid, c.signal);
    // The signal must still show in the result, 143 for SIGTERM: restoring the mode must not turn
    // the death into an ordinary exit with status 0.
    EXPECT_EQ(exitStatusWithin(pid, 20), 128 + c.signal);
    EXPECT_EQ(screenSizeWithin("1280x1024", 20), "1280x1024");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, NativeWindowSignals,
    ::testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"Interrupt", SIGINT},
                      SignalCase{"HangUp", SIGHUP}, SignalCase{"Quit", SIGQUIT},
                      SignalCase{"Abort", SIGABRT}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// The handler waits for the server's answer before the signal ends the process, so whoever sees
// the process end finds the mode already back: held by a stopped server, the process outlives
// the signal until the server answers.
TEST_F(NativeWindowTest, TheSignalEndsTheProcessOnlyOnceTheServerHasPutTheModeBack) {
    pid_t pid = windowProcess("Held", 1024, 768, true);
    unsigned long window = findNamedWindow("Held", 20);
    if (!window) exitStatusWithin(pid, 0); // leaves no window process behind
    ASSERT_NE(window, 0u);
    ASSERT_EQ(xrandrScreenSize(), "1024x768");
    // While the server is held it cannot answer, so until the release the test makes no request to
    // it and only watches the child.
    holdPrivateServer(true);
    kill(pid, SIGTERM);
    // Two seconds, well inside the five the handler waits for a server, in which a process that
    // did not wait would have ended.
    int status = 0;
    bool endedWhileHeld = false;
    for (int k = 0; k < 100 && !endedWhileHeld; ++k) {
        pause(0.02);
        // A successful waitpid also reaps the child, and its status cannot be collected a second
        // time. That is why the later wait runs only if the child had not ended here.
        endedWhileHeld = waitpid(pid, &status, WNOHANG) == pid;
    }
    holdPrivateServer(false);
    EXPECT_FALSE(endedWhileHeld);
    if (!endedWhileHeld) {
        EXPECT_EQ(exitStatusWithin(pid, 20), 128 + SIGTERM);
    }
    // Read once and without polling, unlike in the signal cases above: the mode has to be back by
    // the time the process is gone.
    EXPECT_EQ(xrandrScreenSize(), "1280x1024");
}

// A fault ends the process through its own signal (or a sanitizer's report of it): the mode
// comes back all the same.
TEST_F(NativeWindowTest, ModeSetForTheWindowComesBackWhenTheProcessFaults) {
    pid_t pid = fork();
    // The child tells its early ends apart by status: 3 if full screen was not reached, 4 if the
    // page could not be mapped or the write went through.
    if (pid == 0) {
        rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        createNativeWindow(nativeWindow, "Faulting", 1024, 768, 32, true);
        if (!nativeWindow.fullscreen) _exit(3);
        // A write to a read-only page: a real fault, which no sanitizer check stops before it.
        void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // The write that follows goes through a volatile pointer, so the compiler may not drop it
        // although nothing reads the value.
        if (page == MAP_FAILED) _exit(4);
        *static_cast<volatile int*>(page) = 1;
        _exit(4);
    }
    int status = exitStatusWithin(pid, 20);
    // A sanitizer that catches the fault itself ends the process with its own exit status instead
    // of the signal, so both outcomes count.
    constexpr int sanitizerReport = 1;
    EXPECT_TRUE(status == 128 + SIGSEGV || status == sanitizerReport) << status;
    EXPECT_EQ(screenSizeWithin("1280x1024", 20), "1280x1024");
}

// A key by its X name and the message fields expected for it: virtualKey is the wParam, scanCode
// fills the bits from 16 upward, and extended sets bit 24.
struct KeyCase {
    const char* name;
    const char* keysym;
    WPARAM virtualKey;
    LPARAM scanCode;
    bool extended;
    bool repeats; // X repeats no modifier key held down
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

// Reads messages straight from the queue instead of pumping, so their packed fields can be
// examined before any window procedure has handled them.
class NativeWindowKeyMessages : public NativeWindowTest,
                                public ::testing::WithParamInterface<KeyCase> {
  protected:
    // The next key message of the window, waiting for it; an empty message when none comes.
    MSG takeKey() {
        MSG message = MSG();
        bool taken = eventually([&] {
            // Other messages of the window are taken out and dropped on the way, so a key waiting
            // behind them is reached.
            while (PeekMessageA(&message, nativeWindow.hwnd, 0, 0, PM_REMOVE))
                if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) return true;
            return false;
        });
        // On a timeout message may still hold an unrelated message, so a fresh empty one is
        // returned instead.
        return taken ? message : MSG();
    }
};

// Down, down again as the key repeats (where X repeats it), and up: repeat count 1, the scan code
// with its extended bit, the previous state in bit 30 and the transition in bit 31.
TEST_P(NativeWindowKeyMessages, KeyDownRepeatAndUpArePackedAsTheDesktopPacksThem) {
    const KeyCase& c = GetParam();
    open(320, 240);
    // The letter F gives 1 | 0x21 << 16 = 0x210001. The Up arrow adds bit 24 to 0x480001 and gives
    // 0x1480001.
    LPARAM key = 1 | (c.scanCode << 16) | (c.extended ? LPARAM(1) << 24 : 0);
    // The ones become LPARAM before the shift, because an int shifted by 31 would reach the sign
    // bit. For F a repeat is 0x40210001 and the release 0xC0210001.
    constexpr LPARAM previous = LPARAM(1) << 30, transition = LPARAM(1) << 31;
    pressKey(c.keysym, true);
    MSG down = takeKey();
    EXPECT_EQ(down.message, WM_KEYDOWN);
    EXPECT_EQ(down.wParam, c.virtualKey);
    EXPECT_EQ(down.lParam, key);
    if (c.repeats) {
        // The key is already held, so this second press stands in for the keyboard's own repeat.
        pressKey(c.keysym, true);
        MSG repeat = takeKey();
        EXPECT_EQ(repeat.message, WM_KEYDOWN);
        EXPECT_EQ(repeat.lParam, key | previous);
    }
    pressKey(c.keysym, false);
    MSG up = takeKey();
    // The server repeats a held key as often as its time allows, and a busy machine lets much
    // time pass between a press and a release: repeats before the release are no fault.
    while (c.repeats && up.message == WM_KEYDOWN && up.lParam == (key | previous))
        up = takeKey();
    EXPECT_EQ(up.message, WM_KEYUP);
    EXPECT_EQ(up.wParam, c.virtualKey);
    // A release reports the key as previously down as well as in transition, so both top bits are
    // set.
    EXPECT_EQ(up.lParam, key | previous | transition);
}

// Left Shift and right Control arrive under the general codes 16 and 17, not codes for one side.
// The extended bit is what marks right Control, the arrow and the keypad's Enter.
INSTANTIATE_TEST_SUITE_P(
    Keys, NativeWindowKeyMessages,
    ::testing::Values(KeyCase{"Letter", "F", 70, 0x21, false, true},
                      KeyCase{"LeftShift", "Shift_L", 16, 0x2A, false, false},
                      KeyCase{"RightControl", "Control_R", 17, 0x1D, true, false},
                      KeyCase{"ArrowUp", "Up", 38, 0x48, true, true},
                      KeyCase{"KeypadEnter", "KP_Enter", 13, 0x1C, true, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Separate from NativeWindowTest because its SetUp starts another kind of server, one that cannot
// change the screen mode.
class NativeWindowWithoutModes : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        // The skip returns from SetUp, so the framework is not initialised and the test body does
        // not run; TearDown still does.
        if (!startPrivateServerWithoutModes()) GTEST_SKIP() << "this process's server has modes";
        initFramework();
    }
    void TearDown() override {
        EXPECT_EQ(programXErrors(), "");
        ScratchDir::TearDown();
    }
};

TEST_F(NativeWindowWithoutModes, FullScreenAtTheDesktopsOwnModeNeedsNoSwitch) {
    // The size equals the desktop's, so full screen is reached without asking the server for a
    // mode.
    createNativeWindow(nativeWindow, "One mode", 1280, 1024, 32, true);
    ASSERT_NE(nativeWindow.hwnd, 0u);
    EXPECT_TRUE(nativeWindow.fullscreen);
    EXPECT_EQ(motifDecorations(nativeWindow.hwnd), 0);
    setFullscreen(nativeWindow, false, 0, 0);
    EXPECT_FALSE(nativeWindow.fullscreen);
    // The first exit had no saved size to return to, so the window gets a real one here. The next
    // switch to full screen then saves 640x480, which the width check below reads back.
    moveNativeWindow(nativeWindow, 0, 0, 640, 480);
    setFullscreen(nativeWindow, true, 0, 0);
    EXPECT_TRUE(nativeWindow.fullscreen);
    setFullscreen(nativeWindow, false, 0, 0);
    EXPECT_FALSE(nativeWindow.fullscreen);
    EXPECT_EQ(windowGeometry(nativeWindow.hwnd).width, 640);
    // Any other size needs a mode the server cannot set.
    setFullscreen(nativeWindow, true, 1024, 768);
    // A refused switch must leave the window in its windowed state and the screen at its old
    // width.
    EXPECT_FALSE(nativeWindow.fullscreen);
    EXPECT_EQ(screenGeometry().width, 1280);
}

TEST_F(NativeWindowTest, ModeSetForTheWindowIsRestoredWhenItsProcessCloses) {
    pid_t pid = windowProcess("Closing", 1024, 768, true);
    unsigned long window = findNamedWindow("Closing", 20);
    if (!window) exitStatusWithin(pid, 0); // leaves no window process behind
    ASSERT_NE(window, 0u);
    // Confirms that the mode really was switched; without this, finding 1280x1024 at the end would
    // prove nothing.
    EXPECT_EQ(screenGeometry().width, 1024);
    requestClose(window);
    EXPECT_EQ(exitStatusWithin(pid, 20), 0);
    // Read once after the child is gone, so the restoring has to be complete before the process
    // ends.
    Geometry screen = screenGeometry();
    EXPECT_EQ(screen.width, 1280);
    EXPECT_EQ(screen.height, 1024);
}

TEST_F(NativeWindowTest, ModeSetForTheWindowIsRestoredWhenAFatalErrorEndsTheProcess) {
    pid_t pid = fork();
    if (pid == 0) {
        createNativeWindow(nativeWindow, "Failing", 1024, 768, 32, true);
        if (!nativeWindow.fullscreen) _exit(3);
        // A width of 40000 is refused, and a refused move ends the process through the error log.
        moveNativeWindow(nativeWindow, 0, 0, 40000, 768);
        _exit(4); // the move did not fail
    }
    int status = exitStatusWithin(pid, 20);
    // The exact code is left open. Statuses 3 and 4 would pass this line too; the text in
    // ERROR.txt is what tells the intended end from those two.
    EXPECT_TRUE(status >= 0 && status < 128) << status; // through exit, not a signal
    EXPECT_EQ(readFileBytes("ERROR.txt"), "GetProcessId");
    EXPECT_EQ(screenGeometry().width, 1280);
    EXPECT_EQ(screenGeometry().height, 1024);
}

// The plain windowed case: with no mode to restore, a close request must still lead to an orderly
// exit.
TEST_F(NativeWindowTest, CloseRequestEndsTheProcessWithStatusZero) {
    pid_t pid = windowProcess("Close me", 400, 300, false);
    unsigned long window = findNamedWindow("Close me", 20);
    if (!window) exitStatusWithin(pid, 0); // leaves no window process behind
    ASSERT_NE(window, 0u);
    requestClose(window);
    EXPECT_EQ(exitStatusWithin(pid, 20), 0);
}

TEST_F(NativeWindowTest, PointerMotionFlipsYAgainstTheWindowHeight) {
    open(1024, 768);
    movePointer(nativeWindow.hwnd, 20, 10);
    ASSERT_TRUE(pumpUntil([] { return mouse.rawX == 20; }));
    // The server counts rows from the top, the mouse state from the bottom: 768 - 10 = 758.
    EXPECT_EQ(mouse.rawY, 758);
    // The handlers write only the raw position; x and y follow when the frame's update runs.
    updateMouse(mouse);
    EXPECT_EQ(mouse.x, 20);
    EXPECT_EQ(mouse.y, 758);
}

// Before the pointer first moves over the window, its position is asked of the server.
TEST_F(NativeWindowTest, ThePointersPositionIsReadWhereItIs) {
    // The pointer is placed before the window exists, so no motion over the window reports it.
    // With the window at the origin, screen and client coordinates agree, and y becomes 480 - 100
    // = 380.
    movePointerOnScreen(150, 100);
    open(640, 480);
    readPointerPosition(nativeWindow);
    EXPECT_EQ(mouse.rawX, 150);
    EXPECT_EQ(mouse.rawY, 380);
    updateMouse(mouse);
    EXPECT_EQ(mouse.x, 150);
    EXPECT_EQ(mouse.y, 380);
}

TEST_F(NativeWindowTest, WheelNotchesAddTheirUnits) {
    open(1024, 768);
    movePointer(nativeWindow.hwnd, 100, 100);
    // Waits until the pointer is known to be over the window, since wheel events go to the window
    // beneath it.
    ASSERT_TRUE(pumpUntil([] { return mouse.rawX == 100; }));
    // X reports the wheel as buttons, 4 for up and 5 for down. Each notch counts 120 units: two up
    // give 240, and one down brings the sum back to 120.
    for (int notch = 0; notch < 2; ++notch) {
        pointerButton(4, true);
        pointerButton(4, false);
    }
    EXPECT_TRUE(pumpUntil([] { return mouse.wheel == 240; }));
    pointerButton(5, true);
    pointerButton(5, false);
    EXPECT_TRUE(pumpUntil([] { return mouse.wheel == 120; }));
}

// Pointers to members select the fields of one button, so the same test bodies serve all three:
// flag is the held state, frames the count of frames held, and pressed the mark of a press since
// the last update.
struct ButtonCase {
    const char* name;
    int button;
    bool MouseState::*flag;
    int MouseState::*frames;
    bool MouseState::*pressed;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class NativeWindowButtons : public NativeWindowTest,
                            public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(NativeWindowButtons, DownAndUpSetAndClearTheFlag) {
    const ButtonCase& c = GetParam();
    open(1024, 768);
    movePointer(nativeWindow.hwnd, 50, 60);
    ASSERT_TRUE(pumpUntil([] { return mouse.rawX == 50; }));
    pointerButton(c.button, true);
    ASSERT_TRUE(pumpUntil([&] { return mouse.*c.flag; }));
    // The frame count moves in updateMouse, not in the event handler, so one update after the
    // press gives 1.
    updateMouse(mouse);
    EXPECT_EQ(mouse.*c.frames, 1);
    pointerButton(c.button, false);
    EXPECT_TRUE(pumpUntil([&] { return !(mouse.*c.flag); }));
    EXPECT_EQ(mouse.rawX, 50);
}

TEST_P(NativeWindowButtons, AClickBetweenTwoFramesIsHeldForThatOneFrame) {
    const ButtonCase& c = GetParam();
    open(1024, 768);
    movePointer(nativeWindow.hwnd, 50, 60);
    ASSERT_TRUE(pumpUntil([] { return mouse.rawX == 50; }));
    // Runs an update before the click, so that the whole click falls between two updates.
    updateMouse(mouse);
    pointerButton(c.button, true);
    pointerButton(c.button, false);
    // Press and release have both been handled: the flag is already clear, and only the pressed
    // mark still tells of the click.
    ASSERT_TRUE(pumpUntil([&] { return mouse.*c.pressed && !(mouse.*c.flag); }));
    updateMouse(mouse);
    EXPECT_EQ(mouse.*c.frames, 1);
    // The mark must be used up by the first update, or the click would be counted again in this
    // frame.
    updateMouse(mouse);
    EXPECT_EQ(mouse.*c.frames, 0);
}

// X numbers the buttons 1 for left, 2 for middle and 3 for right.
INSTANTIATE_TEST_SUITE_P(
    Buttons, NativeWindowButtons,
    ::testing::Values(ButtonCase{"Left", 1, &MouseState::leftDown, &MouseState::leftFrames,
                                 &MouseState::leftPressed},
                      ButtonCase{"Middle", 2, &MouseState::middleDown, &MouseState::middleFrames,
                                 &MouseState::middlePressed},
                      ButtonCase{"Right", 3, &MouseState::rightDown, &MouseState::rightFrames,
                                 &MouseState::rightPressed}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(NativeWindowTest, ButtonMessagesCarryTheButtonsHeldAfterThem) {
    open(1024, 768);
    movePointer(nativeWindow.hwnd, 70, 80);
    // Takes messages until the wanted one comes and drops those before it, so the calls below must
    // follow the order in which the buttons are moved.
    auto take = [](UINT wanted) {
        MSG message = MSG();
        bool taken = eventually([&] {
            while (PeekMessageA(&message, nativeWindow.hwnd, 0, 0, PM_REMOVE))
                if (message.message == wanted) return true;
            return false;
        });
        return taken ? message : MSG();
    };
    // X reports the buttons held before an event, the desktop those held after it. So the left
    // press already carries its own bit, and the left release carries the right button alone.
    pointerButton(1, true);
    MSG down = take(WM_LBUTTONDOWN);
    ASSERT_EQ(down.message, WM_LBUTTONDOWN);
    EXPECT_EQ(down.wParam, MK_LBUTTON);
    // The low word holds x and the high word y. The message counts y from the top, so it is 80
    // here and not flipped as in the mouse state.
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(down.lParam)), 70);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(down.lParam)), 80);
    pointerButton(3, true);
    EXPECT_EQ(take(WM_RBUTTONDOWN).wParam, MK_LBUTTON | MK_RBUTTON);
    pointerButton(1, false);
    MSG up = take(WM_LBUTTONUP);
    ASSERT_EQ(up.message, WM_LBUTTONUP);
    EXPECT_EQ(up.wParam, MK_RBUTTON);
    pointerButton(3, false);
    EXPECT_EQ(take(WM_RBUTTONUP).wParam, 0u);
}

TEST_F(NativeWindowTest, ResizeFromOutsideUpdatesTheSizeAndViewport) {
    open(640, 480);
    // The request comes from outside the program, so the recorded size and the viewport can only
    // follow once the event is pumped.
    resizeFromOutside(nativeWindow.hwnd, 500, 400);
    ASSERT_TRUE(pumpUntil([] { return windowWidthF == 500.0f; }));
    EXPECT_EQ(windowHeightF, 400.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 500);
    EXPECT_EQ(viewport[3], 400);
}

TEST_F(NativeWindowTest, KeysReachTheShellsKeyboardState) {
    open(640, 480);
    // One update before typing gives the key counts a known starting frame.
    updateKeyboard(frameClock);
    typeKey("F");
    // The update belongs inside the condition: counts move only there, and a count of 1 lasts for
    // a single frame, so a later look could miss it.
    ASSERT_TRUE(pumpUntil([] {
        updateKeyboard(frameClock);
        return keyFrames[fKey] == 1;
    }));
    // The key was typed, not held, so the next frame must bring the count back to 0.
    updateKeyboard(frameClock);
    EXPECT_EQ(keyFrames[fKey], 0);
}

TEST_F(NativeWindowTest, FrameComesOffAndBack) {
    open(640, 480);
    setWindowFrame(false);
    EXPECT_EQ(motifDecorations(nativeWindow.hwnd), 0);
    // The style the program reads back has to agree with the hints the server holds, so the
    // caption bits must be gone too.
    EXPECT_EQ(GetWindowLongA(nativeWindow.hwnd, GWL_STYLE) & static_cast<LONG>(WS_CAPTION), 0);
    // Frameless but smaller than the screen: not a full-screen window.
    EXPECT_FALSE(fullscreenState(nativeWindow.hwnd));
    // Putting the frame back must not change the client area, which the width check confirms.
    setWindowFrame(true);
    EXPECT_EQ(motifDecorations(nativeWindow.hwnd), windowedDecorations);
    EXPECT_EQ(windowGeometry(nativeWindow.hwnd).width, 640);
}

TEST_F(NativeWindowTest, MoveRecordsTheSizeAndSetsTheViewport) {
    open(640, 480);
    moveNativeWindow(nativeWindow, 30, 40, 200, 150);
    Geometry at = windowGeometry(nativeWindow.hwnd);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 40);
    EXPECT_EQ(at.width, 200);
    EXPECT_EQ(at.height, 150);
    // Size and viewport are checked without a pump: the move sets them itself and does not wait
    // for the server's echo.
    EXPECT_EQ(windowWidthF, 200.0f);
    EXPECT_EQ(windowHeightF, 150.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 150);
}

// A move that must fail. With realWindow set, an open window is used and hwnd is ignored;
// otherwise hwnd is the handle to try.
struct MoveFailure {
    const char* name;
    bool realWindow;
    HWND hwnd;
    int width;
};

void PrintTo(const MoveFailure& c, std::ostream* out) {
    *out << c.name;
}

class NativeWindowMoveFailure : public NativeWindowTest,
                                public ::testing::WithParamInterface<MoveFailure> {};

TEST_P(NativeWindowMoveFailure, EndsThroughTheErrorLog) {
    const MoveFailure& c = GetParam();
    NativeWindow window = NativeWindow();
    if (c.realWindow) {
        open(320, 240);
        window = nativeWindow;
    } else {
        window.hwnd = c.hwnd;
    }
    // The move runs in a child process, so the test goes on after it. Any ordinary exit is
    // accepted, and the child's standard error must contain the text.
    EXPECT_EXIT(
        moveNativeWindow(window, 0, 0, c.width, 100), [](int status) { return WIFEXITED(status); },
        "GetProcessId");
    // The child works in the same directory, so its log file can be read here.
    EXPECT_EQ(readFileBytes("ERROR.txt"), "GetProcessId");
}

// The cases fail for different reasons: a zero handle, a handle no window has, and a width too
// large for a real window.
INSTANTIATE_TEST_SUITE_P(Moves, NativeWindowMoveFailure,
                         ::testing::Values(MoveFailure{"NoWindow", false, 0, 100},
                                           MoveFailure{"UnknownWindow", false, 0x12345, 100},
                                           MoveFailure{"TooWide", true, 0, 40000}),
                         [](const ::testing::TestParamInfo<MoveFailure>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NativeWindowTest, Gl2dDrawsTheSmoothTriangleFromTheTopLeftCorner) {
    open(200, 100);
    initGl2D(nativeWindow);
    glFinish();
    // Drawing in a double-buffered context goes to the back buffer, and its contents are undefined
    // after a swap, so it is read before any present.
    glReadBuffer(GL_BACK);
    auto pixel = [](int x, int yFromTop) {
        unsigned char rgb[3];
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom, so in this window of height 100 the top row is 99.
        glReadPixels(x, 99 - yFromTop, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return std::vector<int>{rgb[0], rgb[1], rgb[2]};
    };
    // Allows 24 steps per channel, since the samples lie near the corners rather than on them and
    // rasterisers round differently.
    auto near = [](std::vector<int> got, std::vector<int> want) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(got[k] - want[k]) > 24) return false;
        return true;
    };
    EXPECT_TRUE(near(pixel(3, 0), {0, 255, 255}));     // corner (0, 0): cyan
    EXPECT_TRUE(near(pixel(198, 0), {255, 255, 0}));   // corner (width, 0): yellow
    EXPECT_TRUE(near(pixel(199, 97), {255, 0, 0}));    // corner (width, height): red
    EXPECT_TRUE(near(pixel(2, 97), {0, 0, 0}));        // below the diagonal: the clear colour
    // Weights at the pixel's centre (150.5, 20.5): red 20.5/100 = 0.205, yellow 150.5/200 - 0.205
    // = 0.5475, cyan the remaining 0.2475. Red plus yellow give 0.7525 * 255 = 192, cyan plus
    // yellow 0.795 * 255 = 203, and cyan alone 0.2475 * 255 = 63.
    EXPECT_TRUE(near(pixel(150, 20), {192, 203, 63})); // inside: the blend of its place
}

TEST_F(NativeWindowTest, Gl2dLeavesItsFixedState) {
    open(200, 100);
    initGl2D(nativeWindow);
    auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    // The projection matrix is left selected, so code that wants the modelview matrix has to
    // select it first.
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The matrix is stored by columns: entries 0 and 5 scale x and y, 12 and 13 shift them. So x =
    // 200 maps to 200 * 0.01 - 1 = 1, and y = 100 to 100 * -0.02 + 1 = -1, the bottom edge.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 200);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 100); // y downward
    EXPECT_FLOAT_EQ(projection[12], -1.0f);
    EXPECT_FLOAT_EQ(projection[13], 1.0f);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // The diagonal of a 4x4 matrix lies at 0, 5, 10 and 15, the multiples of 5, so this checks for
    // the identity.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(modelview[k], k % 5 == 0 ? 1.0f : 0.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 100);
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_EQ(integer(GL_LINE_SMOOTH_HINT), GL_NICEST);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_REPLACE);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
}

TEST_F(NativeWindowTest, PresentShowsTheFrameInTheWindow) {
    open(200, 100);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    presentNativeWindow(nativeWindow);
    glFinish();
    // The pixel is read from the server's window, not from GL, so blue appears only if the back
    // buffer was really shown. The value is packed as red, green, blue from the top.
    EXPECT_EQ(windowPixel(nativeWindow.hwnd, 100, 50), 0x0000ffu);
}

TEST_F(NativeWindowTest, WithoutADisplayTheCreationErrorGoesToStandardError) {
    // With no display neither the window nor an error box can be shown, so the message has to
    // reach standard error in the form title, colon, text.
    unsetenv("DISPLAY");
    ::testing::internal::CaptureStderr();
    createNativeWindow(nativeWindow, "Nowhere", 320, 240, 32, false);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nativeWindow.hwnd, 0u);
    EXPECT_EQ(errors, "ERROR: Window Creation Error.\n");
}

TEST_F(NativeWindowTest, ClassTakenByAnotherProcedureFailsRegistration) {
    WNDCLASSA other = WNDCLASSA();
    other.procedure = DefWindowProcA;
    other.instance = GetModuleHandleA(nullptr);
    // The name under which the window layer registers its class. Taking it first, with a different
    // procedure, makes that registration fail.
    other.className = "OpenGL";
    ASSERT_NE(RegisterClassA(&other), 0);
    unsetenv("DISPLAY"); // the box then needs no OK press
    ::testing::internal::CaptureStderr();
    createNativeWindow(nativeWindow, "Refused", 320, 240, 32, false);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nativeWindow.hwnd, 0u);
    EXPECT_EQ(errors, "ERROR: Failed To Register The Window Class.\n");
}

TEST_F(NativeWindowTest, CreationErrorBoxWaitsForItsOkButton) {
    unsigned long box = 0;
    bool okFound = false, closedByOk = false;
    // The box blocks createNativeWindow until it is dismissed, so a second thread has to play the
    // user. It writes the captured locals, which the test reads only after join().
    std::thread user([&] {
        box = findNamedWindow("ERROR", 20);
        unsigned long ok = box ? childNamed(box, "OK") : 0;
        okFound = ok != 0;
        if (ok) {
            // Waits about five seconds at most for the button to become viewable, since a press
            // before that would miss it.
            for (int k = 0; k < 500 && !windowViewable(ok); ++k)
                pause(0.01);
            movePointer(ok, 10, 10);
            pointerButton(1, true);
            pointerButton(1, false);
            for (int k = 0; k < 500 && windowViewable(box); ++k)
                pause(0.01);
        }
        // Recorded before the fallback below can act, so a box closed by that route does not count
        // as closed by its button.
        closedByOk = box && !windowViewable(box);
        // A box the press missed is closed as a window manager would, so the test cannot hang.
        if (box && !closedByOk) requestClose(box);
    });
    ::testing::internal::CaptureStderr();
    createNativeWindow(nativeWindow, "Too wide", 40000, 240, 32, false);
    std::string errors = ::testing::internal::GetCapturedStderr();
    // Must come before the checks: it ends the thread's writes to the captured locals.
    user.join();
    EXPECT_EQ(nativeWindow.hwnd, 0u);
    EXPECT_NE(box, 0u);
    EXPECT_TRUE(okFound);
    EXPECT_TRUE(closedByOk);
    EXPECT_EQ(errors, "ERROR: Window Creation Error.\n");
    EXPECT_EQ(findNamedWindow("ERROR", 0), 0u);
}

struct ErrorCase {
    int code;
    const char* text;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.text;
}

// Needs neither a window nor a server, so it takes its parameters from GoogleTest's plain base
// class.
class NativeWindowErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(NativeWindowErrors, LastErrorTextAndLength) {
    // Set directly before the call, because a library call in between could change errno.
    errno = GetParam().code;
    int length = formatLastError();
    EXPECT_EQ(lastErrorText(), GetParam().text);
    EXPECT_EQ(length, static_cast<int>(std::strlen(GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(Codes, NativeWindowErrors,
                         ::testing::Values(ErrorCase{ENOENT, "No such file or directory"},
                                           ErrorCase{EINVAL, "Invalid argument"}),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             // The text in one word: "NoSuchFileOrDirectory".
                             std::string name;
                             // Starts true so that the first letter is raised as well: "Invalid
                             // argument" becomes "InvalidArgument". Spaces are dropped because
                             // test names may not contain them.
                             bool startOfWord = true;
                             for (const char* c = info.param.text; *c; ++c) {
                                 if (*c == ' ') {
                                     startOfWord = true;
                                     continue;
                                 }
                                 name += startOfWord ? static_cast<char>(std::toupper(*c)) : *c;
                                 startOfWord = false;
                             }
                             return name;
                         });

// Works on a local state, so no window is needed. The right button's count is never set and must
// show as MR=0.
TEST(NativeWindowReadouts, MouseTextsReadPositionCountsAndHistory) {
    MouseState m = MouseState();
    m.x = 12;
    m.y = 30;
    m.prevX = 10;
    m.prevY = -2;
    m.leftFrames = 3;
    EXPECT_EQ(mouseText(m), "x=12 y=30 ML=3 MR=0");
    EXPECT_EQ(mouseHistoryText(m), "x(old)=12(10) y(old)=30(-2)");
}
