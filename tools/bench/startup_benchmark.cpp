// Wall time from exec of the game to its first frame on screen, over several starts.
#include "e2e.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double now() {
    timespec t;
    // The monotonic clock is not moved by changes to the system time.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace

int main() {
    std::vector<double> seconds;
    for (int run = 0; run < 10; ++run) {
        double start = now();
        GameWindow game = startGame(TAUPIER_SOURCE_DIR);
        // One failed start ends the program with no figures printed.
        if (!game.window) return 1;
        // Taken before Escape is sent, so closing the game is not timed.
        seconds.push_back(now() - start);
        pressKey(game, "Escape");
        waitForExit(game.pid, 10);
    }
    // Sorting puts the extremes at the ends; of ten runs, index 5 is the sixth fastest.
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "exec to first frame over %zu starts: fastest %.0f ms, median %.0f ms, slowest %.0f ms\n",
        seconds.size(), 1000 * seconds.front(), 1000 * seconds[seconds.size() / 2],
        1000 * seconds.back());
}
