/*
 * Keeps the frame timing and sets the starting state of clock, keyboard and mouse. initClock must
 * run first; each updateClock then moves frameTimeMs on and derives from it the time step and,
 * about once a second, the frame rate.
 */
#include "files.h"
#include "platform.h"
#include "shell.h"

namespace taupier {
using namespace platform;

FrameClock frameClock;
float frameTimeMs;
int screenWidth, screenHeight;

float elapsedMs(FrameClock& clock) {
    clock.lastCounter = tickCounter();
    return static_cast<float>((clock.lastCounter - clock.startCounter) * 1000 /
                              clock.counterFrequency);
}

void initClock(FrameClock& clock) {
    clock.counterFrequency = tickFrequency();
    clock.startCounter = tickCounter();
    clock.fps = 30.0f;
    frameTimeMs = 0;
    clock.deltaSeconds = 0.03f;
    clock.lastSampleMs = 0;
    clock.framesSinceSample = 0;
}

void updateClock(FrameClock& clock) {
    // Before initClock the counter frequency is 0, and the time below would divide by it.
    if (clock.counterFrequency <= 0)
        fatalError("updateClock: the frame clock was never started: call initFramework at the "
                   "start of main, before createWindow");
    // Saved before the next line overwrites it. frameTimeMs is one global whichever clock is
    // passed, so the step is right only while a single clock is being updated.
    clock.previousFrameMs = frameTimeMs;
    frameTimeMs = elapsedMs(clock);
    clock.framesSinceSample += 1;
    clock.nowMs = elapsedMs(clock);
    if (clock.nowMs - clock.lastSampleMs >= 1000) {
        // Divides by the time really passed, not a nominal second: 63 frames in 1050 ms give 60.
        // Until the first sample fps stays at its initial 30.
        clock.fps = clock.framesSinceSample / ((frameTimeMs - clock.lastSampleMs) / 1000);
        clock.lastSampleMs = elapsedMs(clock);
        clock.framesSinceSample = 0;
    }
    clock.deltaSeconds = (frameTimeMs - clock.previousFrameMs) / 1000;
    // Keeps the step above 0 and at most 0.1 s: two equal readings give 0.01, and a 250 ms stall
    // counts as 0.1.
    if (clock.deltaSeconds <= 0)
        clock.deltaSeconds = 0.01f;
    else if (clock.deltaSeconds >= 0.1f)
        clock.deltaSeconds = 0.1f;
}

void initInputAndClock() {
    initClock(frameClock);
    resetKeyboard(frameClock);
    screenWidth = primaryScreenWidth();
    screenHeight = primaryScreenHeight();
    mouse.rawX = -1;
    mouse.prevX = -1;
    mouse.middleDown = mouse.rightDown = mouse.leftDown = false;
    mouse.middlePressed = mouse.rightPressed = mouse.leftPressed = false;
    mouse.wheel = 0;
    updateMouse(mouse);
}

} // namespace taupier
