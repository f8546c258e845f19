#include "platform.h"
#include "shell.h"
#include "testhooks.h"

#include <gtest/gtest.h>

using namespace taupier;
using namespace taupier::platform;

namespace {
constexpr int64_t ticksPerMs = 1000000; // the counter runs in nanoseconds

class Clock : public ::testing::Test {
  protected:
    void SetUp() override {
        holdTickCounter(5000 * ticksPerMs);
        initClock(frameClock);
    }
    void TearDown() override { holdTickCounter(-1); }
    // One frame at the given milliseconds since the clock started.
    void frameAt(int64_t ms) {
        holdTickCounter((5000 + ms) * ticksPerMs);
        updateClock(frameClock);
    }
};
} // namespace

TEST_F(Clock, StartsWithItsDefaults) {
    EXPECT_EQ(frameTimeMs, 0);
    EXPECT_FLOAT_EQ(frameClock.fps, 30);
    EXPECT_FLOAT_EQ(frameClock.deltaSeconds, 0.03f);
    EXPECT_EQ(elapsedMs(frameClock), 0);
}

TEST_F(Clock, StepIsClampedToATenthAndAHundredth) {
    struct Case {
        int64_t previous, now;
        float delta;
    } cases[] = {{100, 116, 0.016f}, {300, 300, 0.01f}, {400, 650, 0.1f}, {700, 799, 0.099f}};
    for (const Case& c : cases) {
        frameAt(c.previous);
        frameAt(c.now);
        EXPECT_FLOAT_EQ(frameClock.deltaSeconds, c.delta) << c.previous << " to " << c.now;
        EXPECT_EQ(frameTimeMs, c.now);
    }
}

TEST_F(Clock, FirstFrameAfterASlowStartUp) {
    frameAt(2000);
    EXPECT_FLOAT_EQ(frameClock.deltaSeconds, 0.1f);
    EXPECT_FLOAT_EQ(frameClock.fps, 0.5f); // one frame in the two seconds since the start
    EXPECT_EQ(frameClock.lastSampleMs, 2000);
}

TEST_F(Clock, FramesPerSecondSampledOnceASecond) {
    int64_t t = 0;
    for (; t < 1000; t += 20) {
        frameAt(t);
        EXPECT_FLOAT_EQ(frameClock.fps, 30) << t; // until the first window closes
    }
    frameAt(t); // t = 1000: the 51st frame since the start closes the window
    EXPECT_FLOAT_EQ(frameClock.fps, 51.0f);
    EXPECT_EQ(frameClock.framesSinceSample, 0);
    EXPECT_EQ(frameClock.lastSampleMs, 1000);
    for (t += 20; t < 2000; t += 20)
        frameAt(t);
    frameAt(t);
    EXPECT_FLOAT_EQ(frameClock.fps, 50.0f);
}
