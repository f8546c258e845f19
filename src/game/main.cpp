#include "game.h"
#include "shell.h"

#include <cstdlib>

namespace {
// Static initialisers of separate files run in no fixed order, so the start-up chain lives
// here, in one file, in the order the program needs.
const bool inputAndClockReady = (initInputAndClock(), true);
} // namespace

void drawScene() {
    if (keyFrames[27] == 1) std::exit(0);
}

int main() {
    createWindow(app, 1024, 768, "02-Taupier");
    runMainLoop(app);
}
