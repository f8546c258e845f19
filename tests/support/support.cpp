/*
 * Gives tests temporary folders, whole-file access, a child process under a file size limit,
 * restored environment variables, edited JPEG sizes and memory readings. ScratchDir gets its
 * folder from makeTempFolder, which also records it in madeFolders. Removal can therefore come
 * twice, from TearDown and from the exit handler, and both ignore errors.
 */
#include "support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

void ScratchDir::SetUp() {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous = cwd;
    dir = makeTempFolder("taupier-test-");
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

void ScratchDir::TearDown() {
    // Leaves the folder before deleting it. If the way back fails, the folder stays until
    // removeMadeFolders runs at exit.
    if (chdir(previous.c_str()) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

namespace {
struct MadeFolder {
    std::string path;
    pid_t owner;
};
std::vector<MadeFolder> madeFolders;

// Only the process that made a folder removes it: a forked death test shares its parent's.
void removeMadeFolders() {
    for (const MadeFolder& folder : madeFolders) {
        if (folder.owner != getpid()) continue;
        std::error_code ignored;
        std::filesystem::remove_all(folder.path, ignored);
    }
}
} // namespace

std::string makeTempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
    // Registered with the first folder only; one handler walks the whole list.
    if (madeFolders.empty()) std::atexit(removeMadeFolders);
    madeFolders.push_back({pattern, getpid()});
    return pattern;
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string sourcePath(const std::string& relative) {
    return std::string(TAUPIER_SOURCE_DIR) + "/" + relative;
}

ChildRun withFileSizeLimit(long long bytes, const std::function<int()>& body, bool signalIgnored) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("cannot make a pipe");
    // Empties the stdio buffers before the fork, or the child's own flush would write the parent's
    // pending output a second time.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], 2);
        signal(SIGXFSZ, signalIgnored ? SIG_IGN : SIG_DFL);
        rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
        int result = body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors inherited from the test process.
        _exit(result);
    }
    // The parent's copy of the write end must go, or read would never report the end of the
    // stream.
    close(pipeEnds[1]);
    ChildRun run;
    char piece[4096];
    // Drains the pipe before waiting for the child, which would otherwise block forever once its
    // errors filled the pipe. Zero is the end; an interrupted read is retried.
    for (ssize_t got; (got = read(pipeEnds[0], piece, sizeof piece)) != 0;)
        if (got > 0)
            run.errors.append(piece, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, as by SIGXFSZ when it is not ignored, gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Keeps the name pointer itself, so that string must outlive this object.
SavedVariable::SavedVariable(const char* name) : name(name) {
    const char* value = std::getenv(name);
    had = value != nullptr;
    // Copied, because a later setenv may invalidate what getenv returned.
    if (had) saved = value;
}

SavedVariable::~SavedVariable() {
    if (had)
        setenv(name, saved.c_str(), 1);
    else
        unsetenv(name);
}

std::string jpegFrameClaiming(std::string jpeg, int width, int height) {
    // Starts after the two-byte start-of-image marker and stops while a size field still fits.
    // With no matching frame the bytes come back unchanged.
    for (size_t i = 2; i + 9 < jpeg.size();) {
        unsigned char marker = static_cast<unsigned char>(jpeg[i + 1]);
        size_t length =
            static_cast<unsigned char>(jpeg[i + 2]) << 8 | static_cast<unsigned char>(jpeg[i + 3]);
        // A start-of-frame marker (baseline, extended or progressive) holds the size.
        if (marker >= 0xC0 && marker <= 0xC2) {
            // Height comes before width, high byte first: 600 is stored as 2, 88.
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width);
            return jpeg;
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 of length 16
        // leads to 20.
        i += 2 + length;
    }
    return jpeg;
}

long long residentMemoryBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    // statm counts pages, not bytes.
    return resident * sysconf(_SC_PAGESIZE);
}

bool residentMemoryFollowsFrees() {
#ifdef __SANITIZE_ADDRESS__
    return false;
#else
    return true;
#endif
}

bool eventually(const std::function<bool()>& condition, double seconds) {
    // Only the sleeps are counted, so a slow condition stretches the real wait. The check after
    // the loop covers the last sleep, and is the only one when seconds is 0.
    for (double waited = 0; waited < seconds; waited += 0.02) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}
