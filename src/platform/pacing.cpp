#include "pacing.h"
#include "xdisplay.h"

#include <X11/extensions/Xrandr.h>

#include <cerrno>
#include <ctime>

namespace taupier::platform {

namespace {
// A swap returning this close to its deadline was paced by the display (or by the frame's own
// work): waiting the sliver that is left would only add the display's jitter to ours.
constexpr double slack = 0.25;
} // namespace

void initFramePacer(FramePacer& pacer, double refreshHz) {
    pacer.period = 1.0 / (refreshHz > 0 ? refreshHz : 60);
    pacer.deadline = -1;
}

double framePacingDelay(FramePacer& pacer, double now) {
    if (pacer.deadline < 0 || now > pacer.deadline + pacer.period) {
        // First frame, or far behind (a stall): start counting periods from here, no burst.
        pacer.deadline = now + pacer.period;
        return 0;
    }
    double wait = now < pacer.deadline - slack * pacer.period ? pacer.deadline - now : 0;
    // Deadlines step by whole periods, so rounding never accumulates into drift.
    pacer.deadline += pacer.period;
    return wait;
}

double monotonicSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void sleepSeconds(double seconds) {
    if (seconds <= 0) return;
    timespec t;
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void paceFrame(FramePacer& pacer) {
    sleepSeconds(framePacingDelay(pacer, monotonicSeconds()));
}

double displayRefreshRate() {
    Display* display = platformDisplay();
    if (!display) return 0;
    double rate = 0;
    int event = 0, error = 0;
    if (XRRQueryExtension(display, &event, &error)) {
        XRRScreenConfiguration* config = XRRGetScreenInfo(display, DefaultRootWindow(display));
        if (config) {
            rate = XRRConfigCurrentRate(config);
            XRRFreeScreenConfigInfo(config);
        }
    }
    return rate;
}

} // namespace taupier::platform
