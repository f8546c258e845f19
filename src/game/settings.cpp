#include "files.h"
#include "game.h"
#include "util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace taupier;

namespace {
// The panel's longest time, whose line still fits its strip.
constexpr long longestTime = static_cast<long>(longestTimeLimit);

// The XDG base directory rules ignore a relative path.
std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// A whole decimal number, nothing else around it but the blanks the reader trimmed.
bool wholeNumber(const std::string& text, long& number) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    number = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && number >= INT_MIN && number <= INT_MAX;
}

long within(long value, long low, long high) {
    return value < low ? low : value > high ? high : value;
}

void warn(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "taupier: the settings file %s %s\n", path.c_str(), what.c_str());
}

constexpr int settingCount = 4;
const char* const settingKeys[settingCount] = {"columns", "rows", "lives", "time"};

// What the file at a path held when the game took its set-up from it: the game leaves a file
// alone at its end unless the player changed the set-up, and keeps a damaged one aside before
// replacing it.
struct TakenFile {
    std::string path;
    bool found = false; // something was there
    bool whole = false; // every setting was read from it
    int columns = 0, rows = 0, lives = 0;
    float timeLimit = 0;
};
TakenFile taken;

void noteTaken(const std::string& path, bool found, bool whole) {
    taken = {path, found, whole, game.columns, game.rows, game.lives, game.timeLimit};
}

bool setUpAsTaken() {
    return game.columns == taken.columns && game.rows == taken.rows && game.lives == taken.lives &&
           game.timeLimit == taken.timeLimit;
}

// The file's lines as key-value pairs, a UTF-8 byte-order mark before the first one dropped;
// false when it could not be read.
bool loadSettingsFile(const std::string& path, KeyValueFile& file) {
    // The reader ends the process on a file it cannot read: here that only means no settings.
    bool throwing = throwsFatalErrors();
    throwFatalErrors(true);
    bool loaded = true;
    try {
        loadLines(file, path, false);
    } catch (const FatalErrorThrown&) {
        loaded = false;
    }
    throwFatalErrors(throwing);
    if (!loaded) return false;
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    if (!file.lines.empty() && file.lines[0].compare(0, 3, byteOrderMark) == 0)
        file.lines[0].erase(0, 3);
    parseKeyValues(file);
    return true;
}

// Each setting's value in the file, and whether it is there as a whole number.
void settingValues(const KeyValueFile& file, long values[settingCount], bool valid[settingCount]) {
    for (int k = 0; k < settingCount; ++k) {
        auto found = file.values.find(settingKeys[k]);
        valid[k] = found != file.values.end() && wholeNumber(found->second, values[k]);
    }
}

// The valid values, brought into range; the others keep the game's first values.
void takeValues(const long values[settingCount], const bool valid[settingCount]) {
    if (valid[0]) game.columns = static_cast<int>(within(values[0], 3, maxColumns));
    if (valid[1]) game.rows = static_cast<int>(within(values[1], 3, maxRows));
    if (valid[2]) game.lives = static_cast<int>(within(values[2], 1, 5));
    // The time changes in steps of 10 from 10 on.
    if (valid[3]) game.timeLimit = static_cast<float>(within(values[3], 10, longestTime) / 10 * 10);
}

// "columns and time": the settings the file lacks or holds no whole number for.
std::string missingNames(const bool valid[settingCount]) {
    std::vector<std::string> names;
    for (int k = 0; k < settingCount; ++k)
        if (!valid[k]) names.push_back(settingKeys[k]);
    std::string text;
    for (size_t n = 0; n < names.size(); ++n)
        text += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + names[n];
    return text;
}

// The file a path leads to through its symbolic links: that file is the player's settings.
std::string throughLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code failure;
        std::filesystem::path link(path);
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, failure)))
            return path;
        std::filesystem::path target = std::filesystem::read_symlink(link, failure);
        if (failure) return path;
        path = target.is_absolute() ? target.string() : (link.parent_path() / target).string();
    }
    return path;
}

// A file that is there and that nobody may write, its owner included: the player's choice to
// keep it as it is, which holds even for root, whom no mode stops.
bool readOnly(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

// The mode a new file gets: the old file's, or what the process's umask leaves of rw-rw-rw-.
mode_t modeFor(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string settingsLines() {
    return "columns = " + intToText(game.columns) + "\r\nrows = " + intToText(game.rows) +
           "\r\nlives = " + intToText(game.lives) +
           "\r\ntime = " + intToText(static_cast<int>(game.timeLimit)) + "\r\n";
}

// Writes the set-up into a new file of a name of its own beside the target and flushes it to the
// disk; its path, or empty text with errno set when any step failed (nothing is then left).
std::string writtenBeside(const std::string& target) {
    std::string fresh = target + ".XXXXXX";
    // mkstemp creates the file itself (O_EXCL): no link planted under its name is followed.
    int fd = mkstemp(&fresh[0]);
    if (fd < 0) return "";
    OutputFile out;
    out.stream = fdopen(fd, "wb");
    if (!out.stream) {
        close(fd);
        unlink(fresh.c_str());
        return "";
    }
    bool written = fchmod(fd, modeFor(target)) == 0 && writeText(out, settingsLines(), false) &&
                   std::fflush(out.stream) == 0 && fsync(fd) == 0;
    int why = errno;
    bool closed = closeOutput(out);
    if (written && closed) return fresh;
    if (written) why = errno; // the bytes the close wrote last did not fit
    unlink(fresh.c_str());
    errno = why ? why : EIO;
    return "";
}

// Keeps the file as it stands under path.damaged, replacing an older one there.
bool keptAside(const std::string& path) {
    std::string aside = path + ".damaged";
    unlink(aside.c_str());
    return link(path.c_str(), aside.c_str()) == 0 || copyFile(path, aside);
}

bool cannotWrite(const std::string& path, const std::string& why) {
    warn(path, "cannot be written (" + why + "); it is left as it was");
    return false;
}

// Flushes the folder's entries, the rename among them, to the disk.
void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
} // namespace

std::string settingsPath() {
    std::string config = absoluteVariable("XDG_CONFIG_HOME");
    if (config.empty()) {
        std::string home = absoluteVariable("HOME");
        if (home.empty()) return "";
        config = home + "/.config";
    }
    return config + "/taupier/settings.ini";
}

bool readSettings(const std::string& path) {
    struct stat info = {};
    noteTaken(path, false, false);
    if (path.empty() || (stat(path.c_str(), &info) != 0 && errno == ENOENT)) return true;
    noteTaken(path, true, false);
    const std::string firstValues = "; the game starts with its first values";
    if (!S_ISREG(info.st_mode)) {
        warn(path, "is not a file" + firstValues);
        return false;
    }
    if (access(path.c_str(), R_OK) != 0) {
        warn(path, "cannot be read" + firstValues);
        return false;
    }
    if (info.st_size > keyValueFileLimit) {
        warn(path, "is too large (" + std::to_string(info.st_size) + " bytes, more than the " +
                       std::to_string(keyValueFileLimit) + " a settings file may have)" +
                       firstValues);
        return false;
    }
    KeyValueFile file;
    long values[settingCount] = {};
    bool valid[settingCount] = {};
    if (loadSettingsFile(path, file)) settingValues(file, values, valid);
    takeValues(values, valid);
    std::string missing = missingNames(valid);
    noteTaken(path, true, missing.empty());
    if (missing.empty()) return true;
    bool noneValid = std::count(valid, valid + settingCount, true) == 0;
    warn(path, "is damaged" + (noneValid ? firstValues : "; first values for " + missing));
    return false;
}

bool writeSettings(const std::string& path) {
    if (path.empty()) return false;
    // A file the game took its set-up from is the player's: left alone unless the set-up changed.
    if (taken.found && taken.path == path && setUpAsTaken()) return true;
    std::string target = throughLinks(path);
    if (readOnly(target)) {
        warn(path, "is read-only; it is left as it was");
        return false;
    }
    std::error_code failure;
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::filesystem::create_directories(folder, failure);
    // A file written whole beside the old one and then renamed over it: a full disk or a run that
    // ends half-way leaves the old file.
    // A file size limit (ulimit -f) is a full disk here, not the end of the process: the signal
    // it raises would leave the new file behind, unnamed.
    void (*sizeSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    std::string fresh = writtenBeside(target);
    int why = errno;
    std::signal(SIGXFSZ, sizeSignal);
    if (fresh.empty()) return cannotWrite(path, std::strerror(why));
    bool damagedThere =
        taken.found && !taken.whole && taken.path == path && access(target.c_str(), F_OK) == 0;
    if (damagedThere && !keptAside(target)) {
        unlink(fresh.c_str());
        return cannotWrite(path, "its damaged form cannot be kept as " + target + ".damaged");
    }
    if (std::rename(fresh.c_str(), target.c_str()) != 0) {
        int why = errno;
        unlink(fresh.c_str());
        return cannotWrite(path, std::strerror(why));
    }
    syncFolder(folder.empty() ? "." : folder.string());
    taken = TakenFile(); // the file now holds what the game wrote, nothing of the player's
    return true;
}
