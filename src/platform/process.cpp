#include "process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "folders.h"

extern char** environ;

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

// Words separated by blanks or tabs; double quotes group blanks into a word and are dropped.
std::vector<std::string> commandWords(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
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

bool usable(const std::string& path) {
    return isFile(path) && (isBatch(path) || access(path.c_str(), X_OK) == 0);
}

// Empty text when the program is nowhere to be found.
std::string findProgram(const std::string& name, const std::string& workingFolder) {
    if (name.find('/') != std::string::npos) return usable(name) ? absolute(name) : "";
    std::vector<std::string> folders = {".", workingFolder};
    if (const char* searchPath = std::getenv("PATH")) {
        std::string rest = searchPath;
        for (size_t colon; (colon = rest.find(':')) != std::string::npos; rest.erase(0, colon + 1))
            folders.push_back(rest.substr(0, colon));
        folders.push_back(rest);
    }
    for (std::string folder : folders) {
        if (folder.empty()) folder = ".";
        std::string candidate = folder + "/" + name;
        if (usable(candidate)) return absolute(candidate);
    }
    return "";
}

// Beside the running program first, so that a copied build still finds its interpreter.
std::string batchInterpreter() {
    std::vector<char> self(4096);
    ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length > 0) {
        std::string path(self.data(), static_cast<size_t>(length));
        std::string beside = path.substr(0, path.rfind('/') + 1) + "taupier-batch";
        if (access(beside.c_str(), X_OK) == 0) return beside;
    }
    return TAUPIER_BATCH_INTERPRETER;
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

bool createProcess(const std::string& commandLine, const std::string& workingFolder) {
    std::string folder = systemPath(workingFolder);
    std::vector<std::string> words = commandWords(commandLine);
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
