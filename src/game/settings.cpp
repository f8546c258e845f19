#include "files.h"
#include "game.h"
#include "util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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
    std::fprintf(stderr,
                 "taupier: the settings file %s %s; the game starts with its first values\n",
                 path.c_str(), what.c_str());
}

// The four values of the file's lines; false when one is missing or not a whole number.
bool settingValues(const std::string& path, long values[4]) {
    KeyValueFile file;
    // The reader ends the process on a file it cannot read: here that only means no settings.
    bool throwing = throwsFatalErrors();
    throwFatalErrors(true);
    bool loaded = true;
    try {
        loadLines(file, path, true);
    } catch (const FatalErrorThrown&) {
        loaded = false;
    }
    throwFatalErrors(throwing);
    if (!loaded) return false;
    const char* keys[4] = {"columns", "rows", "lives", "time"};
    for (int k = 0; k < 4; ++k) {
        auto found = file.values.find(keys[k]);
        if (found == file.values.end() || !wholeNumber(found->second, values[k])) return false;
    }
    return true;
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
    if (path.empty() || (stat(path.c_str(), &info) != 0 && errno == ENOENT)) return true;
    if (!S_ISREG(info.st_mode)) {
        warn(path, "is not a file");
        return false;
    }
    if (access(path.c_str(), R_OK) != 0) {
        warn(path, "cannot be read");
        return false;
    }
    long values[4];
    if (!settingValues(path, values)) {
        warn(path, "is damaged");
        return false;
    }
    game.columns = static_cast<int>(within(values[0], 3, maxColumns));
    game.rows = static_cast<int>(within(values[1], 3, maxRows));
    game.lives = static_cast<int>(within(values[2], 1, 5));
    // The time changes in steps of 10 from 10 on.
    game.timeLimit = static_cast<float>(within(values[3], 10, longestTime) / 10 * 10);
    return true;
}

bool writeSettings(const std::string& path) {
    if (path.empty()) return false;
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
    // A file written whole and then renamed: a run that ends half-way leaves the last one.
    std::string fresh = path + ".new";
    OutputFile out;
    if (!openOutput(out, fresh)) return false;
    bool written =
        writeLines(out, {"columns = " + intToText(game.columns), "rows = " + intToText(game.rows),
                         "lives = " + intToText(game.lives),
                         "time = " + intToText(static_cast<int>(game.timeLimit))});
    written = std::ferror(out.stream) == 0 && written;
    closeOutput(out);
    if (!written || std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        return false;
    }
    return true;
}
