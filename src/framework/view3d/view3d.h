// 3D view: eased values read from a frame clock.
#pragma once

// A float that glides from `from` to `to` over `duration` milliseconds of the clock.
struct AnimatedFloat {
    float from = 0;
    float to = 0;
    float startTime = 0;          // clock reading when the current glide began
    float duration = 0;           // milliseconds; 0 or less (or NaN) jumps at once
    int easing = 0;               // 0 linear, 1 pulse (there and back), 2 sine; others linear
    const float* clock = nullptr; // milliseconds; not owned, outlives the record
    int tag = 0;                  // the caller's own label, never read here
};

// Rests the record at value and stores duration, easing, clock and tag.
void initAnimated(AnimatedFloat& a, float value, float duration, int easing, const float* clock,
                  int tag);
// The value at the clock's present reading.
float animatedValue(const AnimatedFloat& a);
// Starts a glide from the present value to target, beginning now.
void animateTo(AnimatedFloat& a, float target);
// Jumps to value and rests there.
void setAnimated(AnimatedFloat& a, float value);
