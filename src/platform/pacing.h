// Frame pacing for swaps the display does not pace: where the driver ignores the swap interval,
// or there is no vertical blank (as under Xvfb), the frame loop waits out the rest of each
// refresh period itself, so frame rates and frame-counted repeats stay what they are with sync.
#pragma once

namespace taupier::platform {

// The pacing state of one frame loop; times in seconds of the monotonic clock.
struct FramePacer {
    double period = 1.0 / 60; // one refresh of the display
    double deadline = -1;     // earliest start of the next frame; negative before the first swap
};

// Rests the pacer at the refresh rate in hertz (60 when 0 or less, that is, unknown).
void initFramePacer(FramePacer& pacer, double refreshHz);
// Seconds to wait after a swap that returned at `now` before the next frame starts; 0 when
// the swap itself (or the frame's work) already took the period. Advances the deadline.
double framePacingDelay(FramePacer& pacer, double now);
// Seconds of the monotonic clock.
double monotonicSeconds();
// Sleeps for the given seconds (nothing when 0 or less).
void sleepSeconds(double seconds);
// Waits after a swap as the pacer says: the one call a frame loop makes after each swap.
void paceFrame(FramePacer& pacer);
// Refresh rate of the default screen's current mode from XRandR in hertz; 0 when unknown.
double displayRefreshRate();

} // namespace taupier::platform
