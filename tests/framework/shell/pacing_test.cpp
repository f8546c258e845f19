#include "pacing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace taupier::platform;

namespace {
// A frame loop on a fake clock: each frame works for `work` seconds, then its swap takes
// `swap` seconds (or, when paced by a display, returns at the next vertical blank).
struct FakeLoop {
    FramePacer pacer;
    double now = 100;
    double waited = 0;
    int pacedFrames = 0;

    explicit FakeLoop(double hz) { initFramePacer(pacer, hz); }
    void frame(double work, double swap) {
        now += work + swap;
        finish();
    }
    void frameOnDisplay(double work, double period) {
        now += work;
        now = std::ceil(now / period - 1e-9) * period; // the swap waits for the blank
        finish();
    }
    void finish() {
        double wait = framePacingDelay(pacer, now);
        if (wait > 0) ++pacedFrames;
        waited += wait;
        now += wait;
    }
};
} // namespace

TEST(Pacing, UnpacedSwapsAreHeldToTheRefreshRateWithoutDrift) {
    FakeLoop loop(60);
    double start = loop.now;
    loop.frame(0.002, 0.0005);
    for (int i = 0; i < 1000; ++i)
        loop.frame(0.002, 0.0005);
    // 1000 periods after the first frame, within a fraction of one period.
    EXPECT_NEAR(loop.now - start, 0.0025 + 1000.0 / 60, 0.25 / 60);
    EXPECT_EQ(loop.pacedFrames, 1000);
}

TEST(Pacing, SwapsPacedByTheDisplayAreNeverPacedAgain) {
    for (double hz : {60.0, 75.0, 144.0}) {
        FakeLoop loop(hz);
        loop.now = 50;
        for (int i = 0; i < 1000; ++i)
            loop.frameOnDisplay(0.3 / hz, 1 / hz);
        EXPECT_EQ(loop.pacedFrames, 0) << hz;
        EXPECT_EQ(loop.waited, 0) << hz;
    }
}

TEST(Pacing, SlowFramesAreNotDelayedAndAStallDoesNotBurst) {
    FakeLoop loop(60);
    for (int i = 0; i < 100; ++i)
        loop.frame(0.030, 0.001); // slower than the refresh
    EXPECT_EQ(loop.waited, 0);
    loop.frame(0.5, 0); // a long stall, then fast frames again
    double afterStall = loop.now;
    for (int i = 0; i < 60; ++i)
        loop.frame(0.001, 0);
    // Paced again at once: 60 frames take a second, with no catch-up run of unpaced frames.
    EXPECT_NEAR(loop.now - afterStall, 1.0, 0.25 / 60);
}

TEST(Pacing, UnknownRefreshRateMeansSixtyHertz) {
    FramePacer pacer;
    initFramePacer(pacer, 0);
    EXPECT_DOUBLE_EQ(pacer.period, 1.0 / 60);
    initFramePacer(pacer, 50);
    EXPECT_DOUBLE_EQ(pacer.period, 1.0 / 50);
}
