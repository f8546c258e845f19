// Shared test helpers: a scratch working folder per test, file access, source paths, saved
// environment variables and picture bytes made to claim another size.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

// Moves the test into a fresh temporary folder and back out afterwards; the folder is removed.
class ScratchDir : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir;

  private:
    std::string previous;
};

// A fresh folder /tmp/<prefix>XXXXXX, removed when the process that made it ends.
std::string makeTempFolder(const std::string& prefix);
// The whole file as bytes; empty when it cannot be read.
std::string readFileBytes(const std::string& path);
// Writes the bytes to the path, replacing the file.
void writeFileBytes(const std::string& path, const std::string& bytes);
// Path of a file inside the source tree, whose place is built in.
std::string sourcePath(const std::string& relative);
// Checks the condition every 20 ms until it holds, for up to the given seconds; whether it held.
bool eventually(const std::function<bool()>& condition, double seconds = 20);

// What a child process said and how it ended.
struct ChildRun {
    int status = -1;    // the exit status; -1 when it did not exit normally
    std::string errors; // all it wrote on standard error
};
// Runs the body in a child process in which no file may grow past the given bytes, as on a full
// disk (writes past it fail with EFBIG, SIGXFSZ ignored unless asked otherwise, as ulimit -f
// leaves it); the body's result is its exit status. Standard error goes through a pipe, which
// no file size limit stops.
ChildRun withFileSizeLimit(long long bytes, const std::function<int()>& body,
                           bool signalIgnored = true);

// Restores an environment variable, or its absence, when it goes out of scope.
class SavedVariable {
  public:
    explicit SavedVariable(const char* name);
    ~SavedVariable();
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

  private:
    const char* name;
    bool had = false;
    std::string saved;
};

// The process's resident memory in bytes, from /proc/self/statm; 0 when it cannot be read.
long long residentMemoryBytes();
// Whether resident memory follows what the program frees: not under AddressSanitizer, whose
// quarantine keeps freed blocks resident (LeakSanitizer checks the heap there instead).
bool residentMemoryFollowsFrees();

// The JPEG bytes with their frame's size set to the given one, the scans left as they were.
std::string jpegFrameClaiming(std::string jpeg, int width, int height);
