// taupier-batch FILE: runs a batch file written in the console code page (850), line by line,
// as the desktop system's command interpreter does with echoing on. A line starting with "@"
// runs unseen, any other is shown after a prompt first; "GetKey" waits for a key; every other
// line runs through /bin/sh -c in the current folder, one after the other, written so that the
// shell expands nothing the interpreter would have left alone.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "batchline.h"
#include "files.h"
#include "folders.h"
#include "getkey.h"

using namespace taupier;
using namespace taupier::platform;

extern char** environ;

namespace {
bool isKeyWait(const std::string& command) {
    std::string word = command;
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t'))
        word.pop_back();
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c += 32;
    return word == "getkey";
}

void runCommand(const std::string& command) {
    if (isKeyWait(command)) {
        waitForKey();
        return;
    }
    char shell[] = "/bin/sh", option[] = "-c";
    std::string text = shellCommand(command);
    char* argv[] = {shell, option, &text[0], nullptr};
    pid_t pid;
    if (posix_spawn(&pid, shell, nullptr, nullptr, argv, environ) != 0) return;
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void runLine(const std::string& line) {
    BatchLine batchLine = readBatchLine(line);
    const std::string& command = batchLine.command;
    if (command.empty()) return;
    if (batchLine.shown) std::printf("\n%s>%s\n", currentDirectory().c_str(), command.c_str());
    std::fflush(stdout); // what the line prints comes after it
    runCommand(command);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: taupier-batch FILE\n");
        return 2;
    }
    FILE* batch = openRegularFile(argv[1]);
    if (!batch) {
        if (fileExists(argv[1]))
            std::fprintf(stderr, "taupier-batch: %s\n", notRegularFileMessage(argv[1]).c_str());
        else
            std::fprintf(stderr, "taupier-batch: cannot open %s\n", argv[1]);
        return 1;
    }
    std::string line;
    for (int c; (c = std::fgetc(batch)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        runLine(line);
        line.clear();
    }
    if (!line.empty()) runLine(line);
    std::fclose(batch);
    return 0;
}
