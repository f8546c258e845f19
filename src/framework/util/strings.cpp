/*
 * Text helpers for paths, key/value lines, number lists and fixed char buffers, plus sorts that
 * report permutations. Loose number lists go through numberPieces, which blanks foreign bytes and
 * calls split, and each piece then reaches textToInt or parseFloat. No state is kept between
 * calls, but some helpers change the string they are given, so a caller that still needs the
 * original must copy it first.
 */
#include <cstdint>
#include <cstring>

#include "files.h"
#include "text.h"
#include "util.h"

namespace taupier {

namespace {
// The integer part is read through a 20-byte field: longer parts keep their first 19 bytes.
const size_t integerPartLimit = 19;
// Fraction digits past the eighth add nothing a float can hold.
const size_t fractionLimit = 8;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isTrimmed(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}
// The comma counts as part of a number because parseFloat takes it as a decimal mark: "1,5 2" is
// two pieces, not three.
bool isListByte(char c) {
    return isDigit(c) || c == '.' || c == ',' || c == '-';
}

size_t lastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Passes the bytes the predicate accepts, keeping the first `limit` of them.
template <typename Accept>
std::string takeWhile(const std::string& text, size_t& pos, size_t limit, Accept accept) {
    std::string kept;
    // pos moves past accepted bytes even when they are no longer kept, so after 25 integer digits
    // parseFloat still finds the decimal mark at byte 25.
    for (; pos < text.size() && accept(text[pos]); ++pos)
        if (kept.size() < limit) kept += text[pos];
    return kept;
}

// Blanks every byte that cannot be part of a number and splits at the blanks.
std::vector<std::string> numberPieces(std::string& text) {
    // This rewrites the caller's string: "a1;2" is left as " 1 2".
    for (char& c : text)
        if (!isListByte(c)) c = ' ';
    std::vector<std::string> pieces;
    split(text, " ", pieces);
    return pieces;
}

// Works on a copy so that sorted may be the values array itself. A taken flag, not a
// sentinel above the largest value, marks used entries: no value is too large for it.
template <typename T>
void selectionSort(const T* values, T* sorted, int* order, int* position, int count) {
    if (count <= 0) return;
    std::vector<T> work(values, values + count);
    std::vector<char> taken(static_cast<size_t>(count), 0);
    // Values 3 1 2 give sorted 1 2 3, order 1 2 0 (where each sorted value came from) and position
    // 2 0 1 (where each input went).
    for (int j = 0; j < count; ++j) {
        int best = -1;
        // The strict comparison keeps equal values in input order. The first free entry is
        // accepted without comparing, so best is a valid index even among NaNs.
        for (int i = 0; i < count; ++i)
            if (!taken[i] && (best < 0 || work[i] < work[best])) best = i;
        taken[best] = 1;
        if (sorted) sorted[j] = work[best];
        if (order) order[j] = best;
        if (position) position[best] = j;
    }
}
} // namespace

std::string fileNamePart(const std::string& path) {
    size_t cut = lastSeparator(path);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "/x" gives the same empty text as a path without a separator when no backslash is asked for, so
// findFiles looks for the separator itself.
std::string folderPart(const std::string& path, bool addBackslash) {
    size_t cut = lastSeparator(path);
    if (cut == std::string::npos) return "";
    return path.substr(0, cut) + (addBackslash ? "\\" : "");
}

std::string stripExtension(const std::string& path) {
    if (path.size() <= 1) return path;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0) return path;
    return path.substr(0, dot);
}

std::string baseName(const std::string& path) {
    return fileNamePart(stripExtension(path));
}

// Tabs stay; a text of nothing but trimmed bytes becomes empty.
void trim(std::string& text) {
    size_t first = 0;
    while (first < text.size() && isTrimmed(text[first]))
        ++first;
    size_t end = text.size();
    while (end > first && isTrimmed(text[end - 1]))
        --end;
    text = text.substr(first, end - first);
}

// Blanks before the "//" stay, so "a // b" becomes "a ".
void stripComment(std::string& text) {
    size_t cut = text.find("//");
    if (cut != std::string::npos) text.erase(cut);
}

void split(const std::string& text, const std::string& separator,
           std::vector<std::string>& pieces) {
    // An empty separator would be found everywhere without moving on: it separates nothing.
    size_t found = separator.empty() ? std::string::npos : text.find(separator);
    size_t start = 0;
    while (found != std::string::npos) {
        // Empty pieces before a separator are dropped: "a,,b" gives two pieces.
        if (found > start) pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
        found = text.find(separator, start);
    }
    // The rest is added even when empty. Thus "key=" gives two pieces and counts as an entry in
    // entryOf, while "=b" gives one and does not.
    pieces.push_back(text.substr(start));
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string result = text;
    if (from.empty()) return result;
    // The search resumes after the inserted text; otherwise replacing "a" with "aa" would never
    // end.
    for (size_t pos = result.find(from); pos != std::string::npos;
         pos = result.find(from, pos + to.size()))
        result.replace(pos, from.size(), to);
    return result;
}

bool containsChar(const std::string& text, char byte) {
    return text.find(byte) != std::string::npos;
}

// Either text may be the shorter one, and an empty text matches everything.
bool prefixMatch(const std::string& a, const std::string& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    return a.compare(0, n, b, 0, n) == 0;
}

char toLowerChar(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

std::string toLowerText(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = toLowerChar(c);
    return result;
}

// Zero bytes inside the text are copied too; at most capacity - 1 bytes are taken, leaving room
// for the final zero.
void copyAllToChars(const std::string& text, char* out, size_t capacity) {
    if (capacity == 0) return;
    size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

void copyToChars(const std::string& text, char* out, size_t capacity) {
    copyAllToChars(text.substr(0, text.find('\0')), out, capacity);
}

std::string emptyText() {
    return std::string();
}

float parseFloat(const std::string& text) {
    size_t pos = 0;
    double sign = 1;
    // Only a minus in the very first byte makes the result negative.
    if (pos < text.size() && text[pos] == '-') {
        sign = -1;
        ++pos;
    }
    if (pos < text.size() && text[pos] == '+') ++pos;
    while (pos < text.size() && !isDigit(text[pos]))
        ++pos;
    if (pos == text.size()) return 0;

    auto isIntegerByte = [](char c) { return isDigit(c) || c == '-'; };
    double value = textToInt(takeWhile(text, pos, integerPartLimit, isIntegerByte));
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        std::string fraction = takeWhile(text, pos, fractionLimit, isListByte);
        float scale = 1;
        // Reading the fraction as an integer loses its leading zeros, so scale keeps them. For
        // "1,05", scale is 0.1 and 5 is divided down to 0.5, which adds 0.05.
        for (size_t i = 0; i < fraction.size() && fraction[i] == '0'; ++i)
            scale *= 0.1f;
        double f = textToInt(fraction);
        while (f >= 1)
            f /= 10;
        value += scale * f;
    }
    return static_cast<float>(sign * value);
}

// Unsigned arithmetic lets long input wrap, keeping the last eight digits. Empty text gives 0, and
// "FFFFFFFF" gives the same -1 as a bad digit.
int hexToInt(const std::string& text) {
    uint32_t value = 0;
    for (char c : text) {
        int digit = hexDigit(c);
        if (digit < 0) return -1;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return static_cast<int>(value);
}

// Values are appended to what the vector already holds, unlike in parseIntList, which clears it
// first.
void splitInts(const std::string& text, const std::string& separator, std::vector<int>& values) {
    std::vector<std::string> pieces;
    split(text, separator, pieces);
    for (std::string& piece : pieces) {
        trim(piece);
        if (!piece.empty()) values.push_back(textToInt(piece));
    }
}

void parseIntList(std::string& text, std::vector<int>& values) {
    values.clear();
    for (const std::string& piece : numberPieces(text))
        values.push_back(textToInt(piece));
}

void parseFloatList(std::string& text, std::vector<float>& values) {
    values.clear();
    for (const std::string& piece : numberPieces(text))
        values.push_back(parseFloat(piece));
}

std::string vec3ToText(float x, float y, float z) {
    return floatToTextFixed2(x) + " " + floatToTextFixed2(y) + " " + floatToTextFixed2(z) + " ";
}

void sortWithPermutation(const float* values, float* sorted, int* order, int* position, int count) {
    selectionSort(values, sorted, order, position, count);
}

void sortIntsWithPermutation(const int* values, int* sorted, int* order, int* position, int count) {
    // Sorted as integers: a trip through float would merge and round values above 2^24.
    selectionSort(values, sorted, order, position, count);
}

} // namespace taupier
