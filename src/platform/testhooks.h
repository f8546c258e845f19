// Test hooks of the platform stand-ins: a held tick counter and a device's call counts.
// Tests include this beside platform.h and sounddevice.h; it is not installed with the framework.
#pragma once
#include <cstdint>

#include "sounddevice.h"

// The hooks are the tests' own: hidden from the names the shared libraries export.
namespace taupier::platform {

// Freezes the tick counter at the given value (for driving frames by hand); negative resumes real
// time.
[[gnu::visibility("hidden")]] void holdTickCounter(int64_t ticks);

// Calls made on a device since it was created.
struct SoundDeviceCounts {
    int updates;      // soundSystemUpdate calls
    int channelCalls; // calls of the five soundChannel operations above the readouts
};
// The device's call counts.
[[gnu::visibility("hidden")]] SoundDeviceCounts soundDeviceCounts(SoundDevice* device);

} // namespace taupier::platform
