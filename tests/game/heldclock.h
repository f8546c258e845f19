// The game played frame by frame on a clock the test holds, so that every frame's time is the
// test's to choose.
#pragma once
#include <cstdint>

struct HeldClock {
    int64_t ms = 0; // the time the game's frames read now
    // The game, its cell cursor, the input and the clock as the start-up leaves them, the clock
    // held at 1 s.
    void startGame();
    // One frame of the game, the clock moved on by the milliseconds first.
    void frame(int64_t stepMs);
    // Gives the clock back to the system.
    void release();
};
