#include "process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "folders.h"

extern char** environ;

namespace taupier::platform {

namespace {
bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isBatch(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c += 32;
    return extension == "bat" || extension == "cmd";
}

// The child starts in the working folder, so every path it is given must not depend on ours.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return currentDirectory() + "/" + path;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The program's name: up to the closing quote when it starts with one, else up to a blank;
// backslashes in it are path separators, never escapes. Returns the position after it.
size_t programWord(const std::string& line, size_t i, std::string& word) {
    bool quoted = false;
    for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else
            word += line[i];
    }
    return i;
}

bool usable(const std::string& path) {
    return isFile(path) && (isBatch(path) || access(path.c_str(), X_OK) == 0);
}

// The folders of the PATH, in order, after the given ones.
std::vector<std::string> withSearchPath(std::vector<std::string> folders) {
    if (const char* searchPath = std::getenv("PATH")) {
        std::string rest = searchPath;
        for (size_t colon; (colon = rest.find(':')) != std::string::npos; rest.erase(0, colon + 1))
            folders.push_back(rest.substr(0, colon));
        folders.push_back(rest);
    }
    return folders;
}

// The first usable program of that name in the folders; empty text when there is none.
std::string findIn(const std::string& name, const std::vector<std::string>& folders) {
    for (std::string folder : folders) {
        if (folder.empty()) folder = ".";
        std::string candidate = folder + "/" + name;
        if (usable(candidate)) return absolute(candidate);
    }
    return "";
}

// Empty text when the program is nowhere to be found.
std::string findProgram(const std::string& name, const std::string& workingFolder) {
    if (name.find('/') != std::string::npos) return usable(name) ? absolute(name) : "";
    return findIn(name, withSearchPath({".", workingFolder}));
}

// Beside the running program first, so that a copied build still finds its interpreter; then
// where this build put it; then, for a program built against an installed framework, the PATH.
std::string batchInterpreter() {
    std::vector<char> self(4096);
    ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length > 0) {
        std::string path(self.data(), static_cast<size_t>(length));
        std::string beside = path.substr(0, path.rfind('/') + 1) + "taupier-batch";
        if (access(beside.c_str(), X_OK) == 0) return beside;
    }
    if (access(TAUPIER_BATCH_INTERPRETER, X_OK) == 0) return TAUPIER_BATCH_INTERPRETER;
    std::string onPath = findIn("taupier-batch", withSearchPath({}));
    return onPath.empty() ? TAUPIER_BATCH_INTERPRETER : onPath;
}

bool spawnIn(const std::string& folder, std::vector<std::string>& words, pid_t& pid) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // Handles are not inherited: only the three standard streams pass to the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    int failure = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0;
}
} // namespace

std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size()) return words;
    words.emplace_back();
    i = programWord(line, i, words.back());
    std::string word;
    bool quoted = false, inWord = false;
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\') {
            size_t run = line.find_first_not_of('\\', i) - i; // npos - i: to the end
            run = std::min(run, line.size() - i);
            bool beforeQuote = i + run < line.size() && line[i + run] == '"';
            // Before a quote, each pair is one backslash and an odd one makes the quote literal.
            word.append(beforeQuote ? run / 2 : run, '\\');
            i += run - 1;
            if (beforeQuote && run % 2 == 1) {
                word += '"';
                ++i;
            }
            inWord = true;
        } else if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                word += '"'; // a doubled quote inside quotes is one quote
                ++i;
            } else {
                quoted = !quoted;
            }
            inWord = true;
        } else if (isBlank(c) && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// The program is looked for in the current directory, then in the working folder, then on the
// search path; it gets the caller's environment and standard streams.
bool createProcess(const std::string& commandLine, const std::string& workingFolder) {
    std::string folder = systemPath(workingFolder);
    std::vector<std::string> words = splitCommandLine(commandLine);
    if (words.empty() || !isFolder(folder)) return false;
    words[0] = findProgram(systemPath(words[0]), folder);
    if (words[0].empty()) return false;
    if (isBatch(words[0])) words = {batchInterpreter(), words[0]};
    pid_t pid;
    if (!spawnIn(folder, words, pid)) return false;
    // Nobody waits for the process; a thread of its own reaps it when it ends.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace taupier::platform
