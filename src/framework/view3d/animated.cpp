#include <cmath>

#include "view3d.h"

namespace taupier {

namespace {
// A record without a clock has no time to glide in: it reads as resting at its target.
bool gliding(const AnimatedFloat& a) {
    return a.duration > 0 && a.clock;
}

// Progress through the glide, 0 to 1. An unreadable clock (NaN) keeps the glide at its start
// rather than letting NaN leak into the value.
double progress(const AnimatedFloat& a) {
    double t = (double(*a.clock) - a.startTime) / a.duration;
    if (std::isnan(t) || t < 0) return 0;
    return t > 1 ? 1 : t;
}
} // namespace

void initAnimated(AnimatedFloat& a, float value, float duration, int easing, const float* clock,
                  int tag) {
    a.from = value;
    a.to = value;
    a.duration = duration;
    a.easing = easing;
    a.clock = clock;
    a.tag = tag;
}

float animatedValue(const AnimatedFloat& a) {
    if (!gliding(a)) return a.to;
    double t = progress(a);
    double from = a.from, to = a.to;
    switch (a.easing) {
    case 1:
        return static_cast<float>(from + 4 * (to - from) * t * (1 - t));
    case 2:
        return static_cast<float>(
            from + (to - from) * (std::sin(t * 3.14159265358979 - 1.57079632679489) + 1) * 0.5);
    default:
        return static_cast<float>(from * (1 - t) + to * t);
    }
}

void animateTo(AnimatedFloat& a, float target) {
    a.from = animatedValue(a);
    a.startTime = a.clock ? *a.clock : 0;
    a.to = target;
}

void setAnimated(AnimatedFloat& a, float value) {
    a.from = value;
    a.to = value;
}

} // namespace taupier
