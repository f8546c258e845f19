/*
 * Reports fatal errors, answers small questions about paths, and opens, writes and closes files
 * through C stdio streams. A null stream marks a file as closed: a failed open leaves it null, the
 * close functions set it back to null, and the writers test it before touching the stream. Whether
 * fatalError throws or ends the process depends on a flag that each thread holds for itself.
 */
#include "files.h"

#include <cstdint>
#include <cstdlib>

namespace {
// A fuzz build (TAUPIER_FATAL_THROWS) survives refused inputs on every thread; a program's
// worker thread hands its failures to the thread that reports them in order.
#ifdef TAUPIER_FATAL_THROWS
thread_local bool fatalErrorsThrown = true;
#else
thread_local bool fatalErrorsThrown = false;
#endif
} // namespace

void throwFatalErrors(bool on) {
    fatalErrorsThrown = on;
}

bool throwsFatalErrors() {
    return fatalErrorsThrown;
}

void fatalError(const std::string& message) {
    // Thrown before the log is opened, so a caller that catches it finds ERROR.txt untouched.
    if (fatalErrorsThrown) throw FatalErrorThrown{message};
    if (FILE* log = std::fopen("ERROR.txt", "w")) {
        std::fwrite(message.data(), 1, message.size(), log);
        std::fclose(log);
    }
    // The log holds the message alone; the terminal gets it with a line end.
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

bool fileExists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Seeks to the end and takes the position there as the size; a file that cannot be opened gives 0,
// just as an empty one does.
int fileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    long start = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, start, SEEK_SET);
    std::fclose(f);
    return static_cast<int>(size);
}

std::string fileExtension(const std::string& path) {
    if (path.size() <= 1) return "";
    size_t dot = path.rfind('.');
    // "a.tar.gz" gives "gz"; ".bmp" and "name." both give empty text.
    if (dot == std::string::npos || dot == 0 || dot + 1 == path.size()) return "";
    return path.substr(dot + 1);
}

// Leading blanks are skipped and reading stops at the first non-digit: "12px" gives 12, "px" gives
// 0.
int textToInt(const std::string& text) {
    return std::atoi(text.c_str());
}

bool openOutput(OutputFile& file, const std::string& path) {
    file.stream = std::fopen(path.c_str(), "wb");
    return file.stream != nullptr;
}

void closeOutput(OutputFile& file) {
    if (!file.stream) return;
    std::fclose(file.stream);
    // Cleared so that a second close returns early instead of closing the same stream twice.
    file.stream = nullptr;
}

bool writeNewlines(OutputFile& file, int count) {
    if (!file.stream) return false;
    for (int i = 0; i < count; ++i)
        std::fwrite("\r\n", 1, 2, file.stream);
    return true;
}

bool writeText(OutputFile& file, const std::string& text, bool newline) {
    if (!file.stream) return false;
    std::fwrite(text.data(), 1, text.size(), file.stream);
    if (newline) std::fwrite("\r\n", 1, 2, file.stream);
    return true;
}

bool writeLines(OutputFile& file, const std::vector<std::string>& lines) {
    if (!file.stream) return false;
    for (const std::string& line : lines)
        writeText(file, line, true);
    return true;
}

bool writeSized(OutputFile& file, const std::string& text) {
    // Unlike the other writers, this one returns true with no stream open.
    if (!file.stream) return true;
    uint32_t n = static_cast<uint32_t>(text.size());
    // Shifts fix the byte order whatever the machine's own: a length of 300 is written as 2C 01 00
    // 00.
    unsigned char length[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                               static_cast<unsigned char>(n >> 16),
                               static_cast<unsigned char>(n >> 24)};
    std::fwrite(length, 1, 4, file.stream);
    std::fwrite(text.data(), 1, text.size(), file.stream);
    return true;
}

bool openInput(InputFile& file, const std::string& path) {
    file.stream = std::fopen(path.c_str(), "rb");
    return file.stream != nullptr;
}

void closeInput(InputFile& file) {
    if (!file.stream) return;
    std::fclose(file.stream);
    file.stream = nullptr;
}
