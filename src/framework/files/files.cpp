#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace taupier {

namespace {
// A fuzz build (TAUPIER_FATAL_THROWS) survives refused inputs on every thread; a program's
// worker thread hands its failures to the thread that reports them in order.
#ifdef TAUPIER_FATAL_THROWS
thread_local bool fatalErrorsThrown = true;
#else
thread_local bool fatalErrorsThrown = false;
#endif

// Opens the path for writing, created or truncated. A FIFO that nobody reads refuses at once
// (without O_NONBLOCK the open would wait for a reader); one with a reader takes the bytes.
// Extra flags: O_NOFOLLOW for a log, which a link planted in its place must not redirect.
FILE* openForWriting(const std::string& path, int extraFlags = 0) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | extraFlags,
                  0666);
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = fdopen(fd, "wb");
    if (!stream) close(fd);
    return stream;
}

// Writes the bytes; false when the stream took fewer, or an earlier buffered write failed (the
// failure stays flagged on the stream until it is closed).
bool writeBytes(FILE* stream, const void* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, stream) == count && !std::ferror(stream);
}
} // namespace

void throwFatalErrors(bool on) {
    fatalErrorsThrown = on;
}

bool throwsFatalErrors() {
    return fatalErrorsThrown;
}

void fatalError(const std::string& message) {
    fatalError(message, message);
}

void fatalError(const std::string& logged, const std::string& explained) {
    if (fatalErrorsThrown) throw FatalErrorThrown{logged};
    if (FILE* log = openForWriting("ERROR.txt", O_NOFOLLOW)) {
        std::fwrite(logged.data(), 1, logged.size(), log);
        std::fclose(log);
    } else if (errno == ELOOP) {
        std::fprintf(stderr, "ERROR.txt is a symbolic link: the log is not written through it\n");
    }
    // The log holds the message alone; the terminal gets its line with a line end.
    std::fprintf(stderr, "%s\n", explained.c_str());
    std::exit(1);
}

bool fileExists(const std::string& path) {
    if (FILE* f = openRegularFile(path)) {
        std::fclose(f);
        return true;
    }
    // Anything else is only asked about: opening a FIFO would wait for a writer, and opening a
    // device may act on it.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

int fileSize(const std::string& path) {
    FILE* f = openRegularFile(path);
    if (!f) return 0;
    long long size = openFileSize(f);
    std::fclose(f);
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string notRegularFileMessage(const std::string& path) {
    return path + ": not a regular file";
}

FILE* openRegularFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits until something opens its other end; the type
    // is then told from the open descriptor, so nothing can be swapped in between.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = fdopen(fd, "rb");
    if (!stream) close(fd);
    return stream;
}

FILE* openRegularFileOrStop(const std::string& path) {
    if (FILE* stream = openRegularFile(path)) return stream;
    fatalError(fileExists(path) ? notRegularFileMessage(path) : path);
}

long long openFileSize(FILE* stream) {
    struct stat info;
    return fstat(fileno(stream), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

std::string fileExtension(const std::string& path) {
    if (path.size() <= 1) return "";
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == path.size()) return "";
    return path.substr(dot + 1);
}

int textToInt(const std::string& text) {
    // As atoi reads: blanks, one sign, the digits up to the first other byte. A number beyond
    // the int range stops at its nearer end instead of being undefined.
    const char* c = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*c)))
        ++c;
    bool negative = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    constexpr long long largest = INT_MAX, beyondSmallest = -static_cast<long long>(INT_MIN);
    long long limit = negative ? beyondSmallest : largest;
    long long value = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        value = std::min(limit, value * 10 + (*c - '0'));
    return static_cast<int>(negative ? -value : value);
}

bool openOutput(OutputFile& file, const std::string& path) {
    file.stream = openForWriting(path);
    return file.stream != nullptr;
}

bool closeOutput(OutputFile& file) {
    if (!file.stream) return true;
    // The last buffered bytes reach the file only now: a full disk often shows here first.
    bool written = !std::ferror(file.stream);
    written = std::fclose(file.stream) == 0 && written;
    file.stream = nullptr;
    return written;
}

bool writeNewlines(OutputFile& file, int count) {
    if (!file.stream) return false;
    bool written = !std::ferror(file.stream);
    for (int i = 0; i < count && written; ++i)
        written = writeBytes(file.stream, "\r\n", 2);
    return written;
}

bool writeText(OutputFile& file, const std::string& text, bool newline) {
    if (!file.stream) return false;
    return writeBytes(file.stream, text.data(), text.size()) &&
           (!newline || writeBytes(file.stream, "\r\n", 2));
}

bool writeLines(OutputFile& file, const std::vector<std::string>& lines) {
    if (!file.stream) return false;
    for (const std::string& line : lines)
        if (!writeText(file, line, true)) return false;
    return !std::ferror(file.stream);
}

bool writeSized(OutputFile& file, const std::string& text) {
    if (!file.stream) return true;
    uint32_t n = static_cast<uint32_t>(text.size());
    unsigned char length[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                               static_cast<unsigned char>(n >> 16),
                               static_cast<unsigned char>(n >> 24)};
    return writeBytes(file.stream, length, 4) && writeBytes(file.stream, text.data(), text.size());
}

bool openInput(InputFile& file, const std::string& path) {
    file.stream = openRegularFile(path);
    return file.stream != nullptr;
}

void closeInput(InputFile& file) {
    if (!file.stream) return;
    std::fclose(file.stream);
    file.stream = nullptr;
}

} // namespace taupier
