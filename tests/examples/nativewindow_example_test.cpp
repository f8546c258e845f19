// The nativewindow example as a user runs it: its real window on a private X server, real keys,
// its pixels read back.
#include "nativewin_xserver.h"
#include "support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// Within a few steps of the colour in each channel: the triangle is smoothly shaded.
bool near(unsigned long pixel, unsigned long colour) {
    for (int shift = 0; shift < 24; shift += 8) {
        long got = static_cast<long>((pixel >> shift) & 0xff);
        long want = static_cast<long>((colour >> shift) & 0xff);
        if (std::abs(got - want) > 16) return false;
    }
    return true;
}

class NativeWindowExample : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        startPrivateServer();
        // The readouts' font lies in the source tree's Images folder.
        std::string folder = sourcePath("");
        pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            execl(NATIVEWINDOW_BINARY, NATIVEWINDOW_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        window = findNamedWindow("Native window", 20);
        ASSERT_NE(window, 0u);
        // The first frame has been shown once the top-right corner turns yellow.
        for (int k = 0; k < 500 && !near(windowPixel(window, 795, 2), 0xffff00u); ++k)
            pause(0.01);
    }
    void TearDown() override {
        if (pid > 0 && exitStatus(0) < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ScratchDir::TearDown();
    }
    // The exit status once the example ends, waiting up to the seconds; -1 while it runs.
    int exitStatus(double seconds) {
        int status = 0;
        for (int k = 0; k <= seconds * 50; ++k) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (seconds > 0) pause(0.02);
        }
        return -1;
    }
    // Waits for the condition, five seconds at most.
    template <class Condition> bool waitFor(Condition condition) {
        for (int k = 0; k < 500; ++k) {
            if (condition()) return true;
            pause(0.01);
        }
        return false;
    }
    // Light pixels in a band of the window: the readouts' white text.
    int lightPixels(int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = 10; x < 120; x += 2)
                if ((windowPixel(window, x, y) & 0xf0f0f0u) == 0xf0f0f0u) ++count;
        return count;
    }
    pid_t pid = -1;
    unsigned long window = 0;
};
} // namespace

TEST_F(NativeWindowExample, DrawsTheTriangleWithTheReadoutsOverIt) {
    EXPECT_TRUE(near(windowPixel(window, 795, 2), 0xffff00u));   // top-right: yellow
    EXPECT_TRUE(near(windowPixel(window, 798, 596), 0xff0000u)); // bottom-right: red
    EXPECT_EQ(windowPixel(window, 5, 590), 0x000000u);           // below the diagonal: black
    // Two lines of text at the top left, nothing white where there is no text.
    EXPECT_GT(lightPixels(4, 26), 10);
    EXPECT_GT(lightPixels(28, 50), 10);
    EXPECT_EQ(lightPixels(300, 340), 0);
}

TEST_F(NativeWindowExample, FSwitchesFullScreenOnAndOff) {
    typeKey("f");
    EXPECT_TRUE(waitFor([&] { return windowGeometry(window).width == 1280; }));
    EXPECT_EQ(windowGeometry(window).height, 1024);
    // The state follows the move a moment later, once the example has checked the screen size.
    EXPECT_TRUE(waitFor([&] { return fullscreenState(window); }));
    EXPECT_EQ(motifDecorations(window), 0);
    typeKey("f");
    EXPECT_TRUE(waitFor([&] { return windowGeometry(window).width == 800; }));
    EXPECT_EQ(windowGeometry(window).height, 600);
    EXPECT_FALSE(fullscreenState(window));
    EXPECT_NE(motifDecorations(window), 0);
}

TEST_F(NativeWindowExample, BTakesTheFrameOffAndPutsItBack) {
    long framed = motifDecorations(window);
    EXPECT_NE(framed, 0);
    typeKey("b");
    EXPECT_TRUE(waitFor([&] { return motifDecorations(window) == 0; }));
    typeKey("b");
    EXPECT_TRUE(waitFor([&] { return motifDecorations(window) == framed; }));
    EXPECT_EQ(windowGeometry(window).width, 800);
}

TEST_F(NativeWindowExample, BAfterAFullScreenRoundTripTakesTheFrameOff) {
    long framed = motifDecorations(window);
    typeKey("b");
    ASSERT_TRUE(waitFor([&] { return motifDecorations(window) == 0; }));
    typeKey("f");
    ASSERT_TRUE(waitFor([&] { return windowGeometry(window).width == 1280; }));
    typeKey("f");
    ASSERT_TRUE(waitFor([&] { return windowGeometry(window).width == 800; }));
    EXPECT_EQ(motifDecorations(window), framed);
    typeKey("b");
    EXPECT_TRUE(waitFor([&] { return motifDecorations(window) == 0; }));
}

TEST_F(NativeWindowExample, EscapeEndsIt) {
    typeKey("Escape");
    EXPECT_EQ(exitStatus(20), 0);
}

TEST_F(NativeWindowExample, TheCloseButtonEndsIt) {
    requestClose(window);
    EXPECT_EQ(exitStatus(20), 0);
}
