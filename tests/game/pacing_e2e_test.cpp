// The real game under an X server without vertical blank: its frame loop holds itself to the
// display's refresh rate instead of spinning. Swaps are counted by the preloaded swap counter.
#include "e2e.h"
#include "pacing.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {
long long swapsSoFar(const std::string& log) {
    std::ifstream in(log);
    long long first = 0, count = 0;
    in >> first >> count;
    return count;
}
} // namespace

TEST(PacingE2e, TheGameSettlesAtTheDisplayRefreshRate) {
    std::string folder = folderWithImages();
    std::string log = folder + "/swaps.log";
    setenv("LD_PRELOAD", SWAPCOUNT_LIBRARY, 1);
    setenv("TAUPIER_SWAP_LOG", log.c_str(), 1);
    // A preloaded library before the sanitizer runtime is fine here: it only counts swaps.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
    GameWindow game = startGame(folder);
    unsetenv("LD_PRELOAD");
    unsetenv("TAUPIER_SWAP_LOG");
    ASSERT_NE(game.window, 0u);
    double refresh = displayRefreshRate();
    if (refresh <= 0) refresh = 60;
    pause(1);
    // The best of three one-second windows: a busy machine may slow one of them down, but
    // nothing may push the loop above the refresh rate.
    double best = 0, highest = 0;
    for (int window = 0; window < 3; ++window) {
        long long before = swapsSoFar(log);
        double start = monotonicSeconds();
        pause(1);
        double rate = static_cast<double>(swapsSoFar(log) - before) / (monotonicSeconds() - start);
        best = std::max(best, rate);
        highest = std::max(highest, rate);
    }
    EXPECT_GE(best, 0.9 * refresh);
    EXPECT_LE(highest, 1.1 * refresh);
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 10), 0);
}
