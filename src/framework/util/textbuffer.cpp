#include <cstdint>
#include <cstdlib>
#include <string>

#include "files.h"
#include "util.h"

namespace taupier {

namespace {
const size_t wordLimit = 1000;
const size_t numberLimit = 99;
// A text buffer holds a small hand-written data file; a larger one is refused unread.
const long long textFileLimit = 64 << 20;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool endsLine(char c) {
    return c == 0 || c == '\n' || c == '\r';
}
bool endsWord(char c) {
    return c == 0 || isWhite(c);
}
bool notIntByte(char c) {
    return !(isDigit(c) || c == '+' || c == '-');
}
bool notFloatByte(char c) {
    return !(isDigit(c) || c == '+' || c == '-' || c == '.');
}

char* textEnd(const TextBuffer& buffer) {
    return buffer.data ? buffer.data + (buffer.length > 0 ? buffer.length : 0) : nullptr;
}

// Callers may move the cursor themselves; one that strayed outside the text is put at its end
// so that no reader steps outside data. Returns the end of the text.
char* keepCursorInside(TextBuffer& buffer) {
    char* last = textEnd(buffer);
    uintptr_t at = reinterpret_cast<uintptr_t>(buffer.cursor);
    if (at < reinterpret_cast<uintptr_t>(buffer.data) || at > reinterpret_cast<uintptr_t>(last))
        buffer.cursor = last;
    return last;
}

// Copies bytes from p until a stop byte, the end of the text or limit bytes; p stops there.
template <typename Stop> std::string token(TextBuffer& buffer, char*& p, size_t limit, Stop stop) {
    char* last = keepCursorInside(buffer);
    char* start = p;
    while (p < last && static_cast<size_t>(p - start) < limit && !stop(*p))
        ++p;
    return std::string(start, p);
}

template <typename Skip> void skip(TextBuffer& buffer, Skip skipped) {
    char* last = keepCursorInside(buffer);
    while (buffer.cursor < last && skipped(*buffer.cursor))
        ++buffer.cursor;
}

// Passes everything up to the next "=" (or zero byte) and the white space after it.
void toValue(TextBuffer& buffer) {
    skip(buffer, [](char c) { return c != '=' && c != 0; });
    if (buffer.cursor < keepCursorInside(buffer)) ++buffer.cursor;
    skip(buffer, isWhite);
}
} // namespace

bool loadTextBuffer(TextBuffer& buffer, const std::string& path) {
    buffer.file = openRegularFileOrStop(path);
    long long size = openFileSize(buffer.file);
    if (size > textFileLimit) {
        std::fclose(buffer.file);
        buffer.file = nullptr;
        fatalError(path + ": text file of " + std::to_string(size) + " bytes, larger than the " +
                   std::to_string(textFileLimit) + " a text buffer takes");
    }
    size_t wanted = static_cast<size_t>(size);
    buffer.data = static_cast<char*>(std::malloc(wanted + 1));
    if (!buffer.data) fatalError("Error reading " + path + ": out of memory");
    // A file that shrank since its size was taken yields what is there, never stale bytes.
    size_t got = std::fread(buffer.data, 1, wanted, buffer.file);
    buffer.data[got] = 0;
    buffer.length = static_cast<int>(got);
    buffer.cursor = buffer.data;
    std::fclose(buffer.file);
    buffer.file = nullptr;
    return true;
}

std::string peekLine(TextBuffer& buffer) {
    keepCursorInside(buffer);
    char* p = buffer.cursor;
    return token(buffer, p, wordLimit, endsLine);
}

std::string readWord(TextBuffer& buffer) {
    return token(buffer, buffer.cursor, wordLimit, endsWord);
}

std::string readWordSkip(TextBuffer& buffer) {
    std::string word = readWord(buffer);
    skip(buffer, isWhite);
    return word;
}

std::string readLine(TextBuffer& buffer) {
    std::string line = token(buffer, buffer.cursor, wordLimit, endsLine);
    skip(buffer, [](char c) { return !endsLine(c); });
    skip(buffer, [](char c) { return c == '\n' || c == '\r'; });
    return line;
}

std::string readValueWord(TextBuffer& buffer) {
    toValue(buffer);
    return readWordSkip(buffer);
}

std::string readValueLine(TextBuffer& buffer) {
    toValue(buffer);
    return readLine(buffer);
}

int readInt(TextBuffer& buffer) {
    return textToInt(token(buffer, buffer.cursor, numberLimit, notIntByte));
}

int readValueInt(TextBuffer& buffer) {
    toValue(buffer);
    return textToInt(readWord(buffer));
}

float readFloat(TextBuffer& buffer) {
    return parseFloat(token(buffer, buffer.cursor, numberLimit, notFloatByte));
}

float readFloatSkip(TextBuffer& buffer) {
    float value = readFloat(buffer);
    skip(buffer, isWhite);
    return value;
}

float readValueFloat(TextBuffer& buffer) {
    toValue(buffer);
    return parseFloat(token(buffer, buffer.cursor, numberLimit, endsWord));
}

} // namespace taupier
