#include "xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
pid_t serverPid = -1;

void stopServer() {
    if (serverPid <= 0) return;
    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
    serverPid = -1;
}

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

bool displayTaken(int n) {
    return exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
           exists("/tmp/.X" + std::to_string(n) + "-lock");
}

void sleepSeconds(double seconds) {
    timespec t{0, static_cast<long>(seconds * 1e9)};
    nanosleep(&t, nullptr);
}

void displayRange(int& first, int& last) {
    first = 100;
    last = 399;
    const char* range = std::getenv("TAUPIER_TEST_DISPLAYS");
    if (range && std::sscanf(range, "%d-%d", &first, &last) != 2)
        throw std::runtime_error(std::string("TAUPIER_TEST_DISPLAYS is not first-last: ") + range);
}

// A function's own: a static initialiser of a test may set it before this file's have run.
std::string& screenGeometry() {
    static std::string geometry = "1280x1024x24";
    return geometry;
}

// The server is told to end when the test process dies, even by SIGKILL from a test timeout;
// SIGTERM lets it remove its lock and socket.
pid_t startServer(const std::string& name) {
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1); // the test died before the line above
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", screenGeometry().c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
}

// Waits for the server's socket; false when the server ended first (its number was taken).
bool serverUp(int n) {
    for (int k = 0; k < 400; ++k) {
        if (waitpid(serverPid, nullptr, WNOHANG) == serverPid) {
            serverPid = -1;
            return false;
        }
        if (exists("/tmp/.X11-unix/X" + std::to_string(n))) return true;
        sleepSeconds(0.025);
    }
    return false;
}
} // namespace

std::string usePrivateXServer() {
    static std::string name;
    if (!name.empty()) return name;
    int first = 0, last = 0;
    displayRange(first, last);
    // Servers started side by side would race for the same number: one test at a time picks.
    int lock = open("/tmp/.taupier-xvfb-start.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lock >= 0) flock(lock, LOCK_EX);
    static bool stopAtExit = std::atexit(stopServer) == 0;
    (void)stopAtExit;
    for (int n = first; n <= last && name.empty(); ++n) {
        if (displayTaken(n)) continue;
        serverPid = startServer(":" + std::to_string(n));
        if (serverUp(n))
            name = ":" + std::to_string(n);
        else
            stopServer();
    }
    if (lock >= 0) close(lock);
    if (name.empty())
        throw std::runtime_error("no X server could start on a free display in " +
                                 std::to_string(first) + "-" + std::to_string(last));
    setenv("DISPLAY", name.c_str(), 1);
    return name;
}

void setPrivateXScreen(const std::string& screen) {
    screenGeometry() = screen;
}
