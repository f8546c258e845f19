/*
 * Runs the game's frames on a held tick counter: startGame resets state and time, each frame
 * advances them, and release ends the hold.
 */
#include "heldclock.h"
#include "game.h"
#include "platform.h"
#include "testhooks.h"

using namespace taupier;
using namespace taupier::platform;

namespace {
constexpr int64_t ticksPerMs = 1000000;
}

void HeldClock::startGame() {
    game = GameState();
    boardCursor = BoardCursor();
    ms = 1000;
    holdTickCounter(ms * ticksPerMs);
    clearKeyboardState();
    mouse = MouseState();
    initInputAndClock();
}

void HeldClock::frame(int64_t stepMs) {
    ms += stepMs;
    // Set before onDisplay so the frame sees the new time: frame(16) straight after startGame
    // holds 1016000000 ticks.
    holdTickCounter(ms * ticksPerMs);
    onDisplay();
}

void HeldClock::release() {
    holdTickCounter(-1);
}
