// The test harness cleans up after itself: private X servers and temp folders end with the test
// process that made them, however it ends.
#include "support.h"
#include "xserver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace {
bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Runs the work in a child process that reports one line back, then waits to be killed, or
// exits when told to; the line and the child's pid.
std::string inChild(const std::function<std::string()>& work, pid_t& child, bool exit = false) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    child = fork();
    if (child == 0) {
        close(ends[0]);
        std::string line;
        try {
            line = work();
        } catch (const std::exception& failure) {
            line = std::string("error: ") + failure.what();
        }
        line += "\n";
        if (write(ends[1], line.data(), line.size()) < 0) _exit(2);
        close(ends[1]);
        if (exit) std::exit(0);
        pause();
        _exit(0);
    }
    close(ends[1]);
    std::string line;
    char c;
    while (read(ends[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(ends[0]);
    return line;
}

void killAndReap(pid_t pid, int signal) {
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
}

// The first display number without a server, from the top of the usual range down.
int freeDisplay() {
    for (int n = 399; n > 100; --n)
        if (!exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return n;
    throw std::runtime_error("no free display number");
}
} // namespace

TEST(Harness, PrivateServerEndsWhenItsTestProcessIsKilled) {
    pid_t child = -1;
    std::string name = inChild([] { return usePrivateXServer(); }, child);
    ASSERT_EQ(name.rfind(':', 0), 0u) << name;
    std::string lock = "/tmp/.X" + name.substr(1) + "-lock";
    EXPECT_TRUE(exists(lock));
    killAndReap(child, SIGKILL); // as CTest's timeout does
    EXPECT_TRUE(eventually([&] { return !exists(lock); })) << name << " still running";
}

TEST(Harness, CallerPinsTheDisplayRange) {
    int n = freeDisplay();
    setenv("TAUPIER_TEST_DISPLAYS", (std::to_string(n) + "-" + std::to_string(n)).c_str(), 1);
    pid_t child = -1;
    std::string name = inChild([] { return usePrivateXServer(); }, child);
    EXPECT_EQ(name, ":" + std::to_string(n));
    // With its one number taken, the range has no room left: that is said, not worked around.
    pid_t second = -1;
    std::string refused = inChild([] { return usePrivateXServer(); }, second);
    EXPECT_EQ(refused, "error: no X server could start on a free display in " + std::to_string(n) +
                           "-" + std::to_string(n));
    killAndReap(second, SIGTERM);
    killAndReap(child, SIGTERM);
    unsetenv("TAUPIER_TEST_DISPLAYS");
}

TEST(Harness, TempFolderGoesWithTheProcessThatMadeIt) {
    pid_t child = -1;
    std::string folder = inChild([] { return makeTempFolder("taupier-harness-"); }, child, true);
    ASSERT_EQ(folder.rfind("/tmp/taupier-harness-", 0), 0u) << folder;
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(exists(folder));
}

TEST(Harness, ForkedChildLeavesItsParentsFolder) {
    std::string folder = makeTempFolder("taupier-harness-");
    pid_t child = fork();
    if (child == 0) std::exit(0); // a forked death test ending runs the exit handlers too
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(exists(folder));
}
