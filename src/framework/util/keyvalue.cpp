#include <algorithm>

#include "files.h"
#include "util.h"

namespace taupier {

namespace {
// Control bytes 0x01 to 0x0E end lines; bytes from 0x80 up are text (accented letters).
bool separatesLines(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x01 && byte <= 0x0E;
}

// The file's bytes up to its end or its first zero byte; a file that cannot be read is fatal.
std::string readText(const std::string& path) {
    InputFile in;
    in.stream = openRegularFileOrStop(path);
    long long size = openFileSize(in.stream);
    if (size > keyValueFileLimit) {
        closeInput(in);
        fatalError(path + ": settings file of " + std::to_string(size) +
                   " bytes, larger than the " + std::to_string(keyValueFileLimit) +
                   " a settings file may have");
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), in.stream));
    closeInput(in);
    return bytes.substr(0, bytes.find('\0'));
}

// A run of separators ends one line; each LF in it past the first is one more, empty, line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        while (pos < text.size() && !separatesLines(text[pos]))
            ++pos;
        lines.push_back(text.substr(start, pos - start));
        int lineFeeds = 0;
        for (; pos < text.size() && separatesLines(text[pos]); ++pos)
            if (text[pos] == '\n') ++lineFeeds;
        for (int i = 1; i < lineFeeds; ++i)
            lines.emplace_back();
    }
    return lines;
}

// The trimmed key and value of a line holding exactly one of each; false for other lines.
bool entryOf(const std::string& line, std::string& key, std::string& value) {
    std::vector<std::string> pieces;
    split(line, "=", pieces);
    if (pieces.size() != 2) return false;
    key = pieces[0];
    value = pieces[1];
    trim(key);
    trim(value);
    return true;
}
} // namespace

void loadLines(KeyValueFile& file, const std::string& path, bool parse) {
    file.lines = splitLines(readText(path));
    if (parse) parseKeyValues(file);
}

void stripComments(KeyValueFile& file) {
    for (std::string& line : file.lines)
        stripComment(line);
    file.lines.erase(std::remove(file.lines.begin(), file.lines.end(), std::string()),
                     file.lines.end());
}

void parseKeyValues(KeyValueFile& file) {
    stripComments(file);
    file.values.clear();
    std::string key, value;
    for (const std::string& line : file.lines)
        if (entryOf(line, key, value)) file.values[key] = value;
}

std::string readValue(const std::string& path, const std::string& key) {
    KeyValueFile file;
    loadLines(file, path, true);
    auto found = file.values.find(key);
    return found == file.values.end() ? std::string() : found->second;
}

int readIntValue(const std::string& path, const std::string& key) {
    return textToInt(readValue(path, key));
}

float readFloatValue(const std::string& path, const std::string& key) {
    return parseFloat(readValue(path, key));
}

void readIntListValue(const std::string& path, const std::string& key, std::vector<int>& values) {
    std::string text = readValue(path, key);
    parseIntList(text, values);
}

void writeValue(const std::string& path, const std::string& key, const std::string& value) {
    KeyValueFile file;
    loadLines(file, path, true);
    std::vector<std::string> output;
    std::string lineKey, lineValue;
    for (const std::string& line : file.lines) {
        // The text up to the first "=" stays as written, blanks included.
        if (entryOf(line, lineKey, lineValue) && lineKey == key)
            output.push_back(line.substr(0, line.find('=') + 1) + " " + value);
        else
            output.push_back(line);
    }
    OutputFile out;
    if (!openOutput(out, path)) return;
    writeLines(out, output);
    closeOutput(out);
}

} // namespace taupier
