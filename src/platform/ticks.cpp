/*
 * Counts nanoseconds on the monotonic clock, which setting the system time does not move, unless a
 * held value of 0 or more replaces it.
 */
#include "platform.h"
#include "testhooks.h"

#include <ctime>

namespace taupier::platform {

namespace {
int64_t heldTicks = -1;
}

int64_t tickCounter() {
    if (heldTicks >= 0) return heldTicks;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t tickFrequency() {
    return 1000000000;
}

void holdTickCounter(int64_t ticks) {
    heldTicks = ticks;
}

} // namespace taupier::platform
