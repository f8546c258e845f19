// Error log and file probes: the bottom layer every loader stands on.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace taupier {

// An open stream for writing; null while closed.
struct OutputFile {
    FILE* stream = nullptr;
};

// An open stream for reading, and the buffer a whole-file read fills and owns.
struct InputFile {
    FILE* stream = nullptr;
    char* data = nullptr;
};

// Writes the message alone to "ERROR.txt" (never through a link in its place, which is named on
// standard error), repeats it on standard error, exits with status 1;
// throws FatalErrorThrown instead where throwFatalErrors asked for it (always in fuzz builds).
[[noreturn]] void fatalError(const std::string& message);
// As fatalError, but standard error gets its own line, clearer than the log's fixed text (one
// that names no file, say).
[[noreturn]] void fatalError(const std::string& logged, const std::string& explained);
// What fatalError throws in place of ending the process; nothing is written.
struct FatalErrorThrown {
    std::string message;
};
// From now on, on the calling thread only, fatalError throws (true) or logs and exits (false).
void throwFatalErrors(bool on);
// Whether fatalError throws on the calling thread now.
bool throwsFatalErrors();
// True when the path can be opened for reading; never waits on a FIFO.
bool fileExists(const std::string& path);
// Size of the file in bytes; 0 when it is no regular file or cannot be opened, INT_MAX above it.
int fileSize(const std::string& path);
// True when the path names a regular file (symbolic links followed): not a folder, FIFO,
// device or socket.
bool isRegularFile(const std::string& path);
// What every reader reports for a path that is there but is no regular file.
std::string notRegularFileMessage(const std::string& path);
// Opens the path for reading in binary mode when it is a regular file; null at once otherwise,
// a FIFO included, with nobody at its other end.
FILE* openRegularFile(const std::string& path);
// As openRegularFile, but a path that cannot be opened ends through fatalError: with the path
// alone when it is missing, with notRegularFileMessage when it is no regular file.
FILE* openRegularFileOrStop(const std::string& path);
// The size in bytes of the regular file open on the stream (64 bits).
long long openFileSize(FILE* stream);
// The text after the path's last dot (position 0 excluded), or empty text.
std::string fileExtension(const std::string& path);
// The C library's atoi of the text, a number beyond the int range giving INT_MAX or INT_MIN.
int textToInt(const std::string& text);

// Opens the path for writing in binary mode, truncating it; false when it cannot, at once for a
// FIFO that nobody reads.
bool openOutput(OutputFile& file, const std::string& path);
// Closes the stream if one is open; false when a write on it or the close itself failed.
bool closeOutput(OutputFile& file);
// Writes CR LF count times; false when no stream is open or a write failed.
bool writeNewlines(OutputFile& file, int count);
// Writes the text's bytes, then CR LF when newline is set; false when no stream is open or a
// write failed.
bool writeText(OutputFile& file, const std::string& text, bool newline);
// Writes each text followed by CR LF; false when no stream is open or a write failed.
bool writeLines(OutputFile& file, const std::vector<std::string>& lines);
// Writes the text's length as 4 little-endian bytes, then its bytes; true also when no stream is
// open, false when a write failed.
bool writeSized(OutputFile& file, const std::string& text);
// Opens the path for reading in binary mode; false when it cannot or is no regular file.
bool openInput(InputFile& file, const std::string& path);
// Closes the stream if one is open.
void closeInput(InputFile& file);

} // namespace taupier
