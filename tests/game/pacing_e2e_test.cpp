// The real game under an X server without vertical blank: its frame loop holds itself to the
// display's refresh rate instead of spinning. Frames are counted by the preloaded swap counter.
// Only the ceiling is checked: a busy machine may slow the game down, but nothing may push it
// above the display, nor keep it busy while the screen stands still.
#include "e2e.h"
#include "pacing.h"
#include "support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace taupier::platform;

namespace {
// Processor seconds the process's main thread, the one that runs the frame loop, has used so far.
double processorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces, start after its closing ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    long long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
} // namespace

TEST(PacingE2e, TheGameNeverOutrunsTheDisplayAndSleepsBetweenFrames) {
    std::string folder = folderWithImages();
    GameWindow game = startGame(folder); // which counts its frames into its folder
    ASSERT_NE(game.window, 0u);
    double refresh = displayRefreshRate();
    if (refresh <= 0) refresh = 60;
    // Several one-second windows. The clock is read before the first count and after the last,
    // so a test process held up between the two readings can only make a window look slower.
    for (int window = 0; window < 4; ++window) {
        double start = monotonicSeconds();
        long long before = framesRun(folder);
        double startProcessor = processorSeconds(game.pid);
        sleepSeconds(1);
        long long after = framesRun(folder);
        double processor = processorSeconds(game.pid) - startProcessor;
        double wall = monotonicSeconds() - start;
        EXPECT_LE(static_cast<double>(after - before), 1.1 * refresh * wall + 2)
            << "window " << window << ": " << after - before << " frames in " << wall << " s";
        // A loop that spun between frames would use a whole processor.
        EXPECT_LT(processor, 0.8 * wall)
            << "window " << window << ": " << processor << " s of processor in " << wall << " s";
    }
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 10), 0);
}
