/*
 * Checks a float that glides to a target over time. The record keeps a pointer to a clock and
 * computes its value when asked, so the tests move time by writing the clock variable. The usual
 * order is initAnimated, then animateTo, which notes the current clock as the start, and then
 * reads at chosen times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "view3d.h"

using namespace taupier;

namespace {
class Animated : public ::testing::Test {
  protected:
    float clock = 0;
    AnimatedFloat value{};

    // A glide of 1000 ms from 0 to 10 that starts at clock 0.
    void glide(int easing) {
        clock = 0;
        initAnimated(value, 0, 1000, easing, &clock, 0);
        animateTo(value, 10);
    }
    float at(float ms) {
        clock = ms;
        return animatedValue(value);
    }
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

// With no duration there is nothing to divide the elapsed time by, so a read gives the target at
// once.
TEST_F(Animated, ZeroDurationJumps) {
    initAnimated(value, 1, 0, 0, &clock, 3);
    EXPECT_EQ(animatedValue(value), 1);
    animateTo(value, 5);
    EXPECT_EQ(animatedValue(value), 5);
    EXPECT_EQ(value.tag, 3);
}

TEST_F(Animated, EasingsThroughTheGlide) {
    struct Case {
        int easing;
        float at0, at500, at1000, at1500;
    } cases[] = {
        {0, 0, 5, 10, 10}, // linear
        {1, 0, 10, 0, 0},  // pulse: there and back, resting at the start
        {2, 0, 5, 10, 10}, // sine
        {7, 0, 5, 10, 10}, // unknown easings are linear
    };
    // Sine and linear agree at all four of these times; the next test tells them apart.
    for (const Case& c : cases) {
        glide(c.easing);
        EXPECT_FLOAT_EQ(at(0), c.at0) << "easing " << c.easing;
        EXPECT_FLOAT_EQ(at(500), c.at500) << "easing " << c.easing;
        EXPECT_FLOAT_EQ(at(1000), c.at1000) << "easing " << c.easing;
        EXPECT_FLOAT_EQ(at(1500), c.at1500) << "easing " << c.easing;
    }
}

TEST_F(Animated, SineEasesInAndOut) {
    glide(2);
    float early = at(100), late = at(900);
    EXPECT_LT(early, 1); // linear would be at 1
    EXPECT_GT(late, 9);  // and here at 9
    // The curve is symmetric about its middle, so what it lacks at 100 it has gained at 900.
    EXPECT_NEAR(early + late, 10, 1e-4);
}

TEST_F(Animated, ClockBeforeTheStartReadsTheStart) {
    clock = 400;
    initAnimated(value, 2, 1000, 0, &clock, 0);
    animateTo(value, 10);
    // Without a lower bound the linear formula would run backwards to 2 + 8 * -0.3 = -0.4.
    EXPECT_EQ(at(100), 2);
}

TEST_F(Animated, RetargetStartsFromWhereTheGlideIs) {
    glide(0);
    EXPECT_FLOAT_EQ(at(250), 2.5f);
    animateTo(value, 0);
    EXPECT_EQ(value.startTime, 250);
    EXPECT_FLOAT_EQ(at(250), 2.5f);
    // The new glide gets the full 1000 ms again. Half of it has passed at 750, so 2.5 has fallen
    // to 1.25.
    EXPECT_FLOAT_EQ(at(750), 1.25f);
    EXPECT_FLOAT_EQ(at(1250), 0);
}

TEST_F(Animated, SetAndInitRestWithoutTouchingTheStart) {
    glide(0);
    at(300);
    setAnimated(value, 4);
    // Both ends of the glide must be set to 4. With the old start of 0 this read would give 0.6 *
    // 4 = 2.4.
    EXPECT_EQ(at(600), 4);
    EXPECT_EQ(value.startTime, 0);
    value.startTime = 123;
    initAnimated(value, 8, 500, 1, &clock, 0);
    EXPECT_EQ(value.startTime, 123);
    // Easing 1 rests at its start, so reading 8 shows that init sets the start as well as the
    // target.
    EXPECT_EQ(at(2000), 8);
}

// Comparisons with NaN are false, so ordinary range checks let it pass and it would spread through
// the arithmetic into the camera matrices or wherever the value is used.
TEST_F(Animated, NaNNeverLeaksIntoTheValue) {
    glide(0);
    value.duration = notANumber;
    EXPECT_EQ(at(500), 10); // no glide: the target
    glide(2);
    EXPECT_EQ(at(notANumber), 0); // unreadable clock: the glide's start
    glide(1);
    EXPECT_EQ(at(notANumber), 0);
    animateTo(value, 20); // retargeting under a NaN clock, then reading a sane one
    EXPECT_FALSE(std::isnan(at(100)));
}

// Without a clock no elapsed time can be computed, so the duration of 1000 has no effect.
TEST_F(Animated, RecordWithoutClockRestsAtItsTarget) {
    AnimatedFloat loose{};
    loose.duration = 1000;
    animateTo(loose, 6);
    EXPECT_EQ(animatedValue(loose), 6);
}
