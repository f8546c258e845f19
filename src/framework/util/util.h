// Utilities: string, path and number helpers, a cursor-based text reader, key-value files,
// files and folders, and a command runner. Texts are byte strings; positions and lengths count
// bytes. Paths may use slashes or backslashes; where a folder and a name are joined, a slash is.
#pragma once
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "files.h"

namespace taupier {

// --- Paths (a separator is a slash or a backslash) ---

// The text after the last separator; the whole path when there is none.
std::string fileNamePart(const std::string& path);
// The text before the last separator, plus a backslash when asked; empty without separator.
std::string folderPart(const std::string& path, bool addBackslash);
// The path cut before its last dot at position 1 or later; separators are not looked at.
std::string stripExtension(const std::string& path);
// fileNamePart of stripExtension of the path.
std::string baseName(const std::string& path);

// --- Texts ---

// Removes blanks, CR and LF from both ends, in place.
void trim(std::string& text);
// Cuts the text at its first "//", in place.
void stripComment(std::string& text);
// Appends the non-empty pieces between separators, then the rest (even empty), to pieces.
void split(const std::string& text, const std::string& separator, std::vector<std::string>& pieces);
// Every occurrence of from replaced by to, searching on after each to; empty from changes nothing.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);
// Whether the byte occurs in the text.
bool containsChar(const std::string& text, char byte);
// Whether the texts agree over the shorter one's length (so always when one is empty).
bool prefixMatch(const std::string& a, const std::string& b);
// A to Z made small; every other byte unchanged.
char toLowerChar(char byte);
// A copy with toLowerChar applied to every byte.
std::string toLowerText(const std::string& text);
// Copies the bytes before the text's first zero byte and a terminating zero, within capacity.
void copyToChars(const std::string& text, char* out, size_t capacity);
// Copies every byte, zero bytes included, and a terminating zero, within capacity.
void copyAllToChars(const std::string& text, char* out, size_t capacity);
// A new empty text.
std::string emptyText();

// --- Numbers ---

// The framework's decimal reader: sign, integer part, '.' or ',' and up to 8 fraction digits;
// 0 for a text without any decimal digit.
float parseFloat(const std::string& text);
// The text read as hexadecimal (wrapping past 8 digits); -1 on any other byte; 0 when empty.
int hexToInt(const std::string& text);
// Splits at separator, trims the pieces and appends textToInt of every non-empty one.
void splitInts(const std::string& text, const std::string& separator, std::vector<int>& values);
// Blanks every byte but digits . , - (in place), then lists textToInt of each blank-split piece.
void parseIntList(std::string& text, std::vector<int>& values);
// As parseIntList, with parseFloat for each piece.
void parseFloatList(std::string& text, std::vector<float>& values);
// "1.00 2.50 -3.00 ": each number with two decimals and a blank after it.
std::string vec3ToText(float x, float y, float z);
// Ascending selection sort of count values, equal values in input order. order[j] is the input
// index of the j-th smallest, position[i] the place of value i; any output may be null.
void sortWithPermutation(const float* values, float* sorted, int* order, int* position, int count);
// The same for integers.
void sortIntsWithPermutation(const int* values, int* sorted, int* order, int* position, int count);

// --- Text buffer reader ---

// A whole text file in memory and the reading position in it.
struct TextBuffer {
    FILE* file = nullptr;   // open only while loadTextBuffer runs
    int length = 0;         // bytes of text
    char* data = nullptr;   // length bytes and a zero byte; the user frees it with free()
    char* cursor = nullptr; // next byte to read, never past data + length
};

// Reads the file whole and puts the cursor at its start; a missing file, one that is no regular
// file, and one above 64 MiB are fatal.
bool loadTextBuffer(TextBuffer& buffer, const std::string& path);
// The rest of the line (at most 1000 bytes); the cursor stays.
std::string peekLine(TextBuffer& buffer);
// The word at the cursor (at most 1000 bytes); the cursor stops on the byte after it.
std::string readWord(TextBuffer& buffer);
// As readWord, then skips the white space that follows.
std::string readWordSkip(TextBuffer& buffer);
// The rest of the line (at most 1000 bytes kept); the cursor passes the line and blank lines.
std::string readLine(TextBuffer& buffer);
// The word after the next "=" and its white space, then skips the white space after it.
std::string readValueWord(TextBuffer& buffer);
// The line after the next "=" and its white space, passing it as readLine does.
std::string readValueLine(TextBuffer& buffer);
// The signs and digits at the cursor (at most 99) as an integer; the cursor passes them.
int readInt(TextBuffer& buffer);
// The word after the next "=" and its white space as an integer; the cursor stops after it.
int readValueInt(TextBuffer& buffer);
// The signs, points and digits at the cursor (at most 99) through parseFloat.
float readFloat(TextBuffer& buffer);
// As readFloat, then skips the white space that follows.
float readFloatSkip(TextBuffer& buffer);
// The word after the next "=" and its white space (at most 99 bytes) through parseFloat.
float readValueFloat(TextBuffer& buffer);

// --- Key-value text files ("key = value" lines, "//" comments) ---

// The largest file loadLines reads: settings files are small.
constexpr long long keyValueFileLimit = 16LL << 20;

struct KeyValueFile {
    std::vector<std::string> lines;            // the file's lines, without line ends
    std::map<std::string, std::string> values; // key to value, keys compared byte-wise
};

// Replaces lines with the file's lines, then parses them when asked; a missing file, one that is
// no regular file, and one above 16 MiB are fatal.
void loadLines(KeyValueFile& file, const std::string& path, bool parse);
// Cuts the comment off every line and drops the lines left empty.
void stripComments(KeyValueFile& file);
// Strips comments and refills values from the lines holding exactly one key and one value.
void parseKeyValues(KeyValueFile& file);
// The key's value in the file; empty text when absent.
std::string readValue(const std::string& path, const std::string& key);
// textToInt of the key's value; 0 when absent.
int readIntValue(const std::string& path, const std::string& key);
// parseFloat of the key's value; 0 when absent or without digits.
float readFloatValue(const std::string& path, const std::string& key);
// parseIntList of the key's value into values; the single value 0 when absent.
void readIntListValue(const std::string& path, const std::string& key, std::vector<int>& values);
// Rewrites the file without comments or blank lines, every line of the key set to value.
void writeValue(const std::string& path, const std::string& key, const std::string& value);

// --- Files and folders ---

// Creates the path's last folder; true on success.
bool createFolder(const std::string& path);
// Removes the folder, which must be empty; true on success.
bool removeFolder(const std::string& path);
// The whole current directory.
std::string currentFolder();
// Appends the names without extension in the folder, dot names only when asked.
void listFolders(const std::string& folder, std::vector<std::string>& names, bool dotNames);
// Appends the names with an extension (all when anyEntry), if given only that one (no dot, exact).
void listFiles(const std::string& folder, std::vector<std::string>& names,
               const std::string& extension, bool anyEntry);
// Appends the names matching the wildcard, folders too and the folder part before them if asked.
void findFiles(const std::string& pattern, std::vector<std::string>& names, bool withFolders,
               bool withFolderPart);
// Reads the file into file.data (caller frees it), the count into bytesRead; false if unreadable,
// no regular file, or larger than an int counts.
bool readWholeFile(InputFile& file, const std::string& path, int* bytesRead = nullptr);
// Copies the regular source byte for byte in pieces, of any size, into a regular destination;
// false when the source is missing or no regular file, and when the copy is not written whole
// (the partial destination is then removed).
bool copyFile(const std::string& source, const std::string& destination);
// Renames the file, never over an existing destination (both are kept); to another file system
// it is copied and the old one removed, as mv does. A missing old path, and a move to another
// file system that cannot be made, are fatal ("Error renaming " and the path).
void renameFile(const std::string& oldPath, const std::string& newPath);
// Deletes the file, a link (even one leading nowhere) or an unreadable file too, never a folder;
// a path with nothing under it is fatal ("Error deleting " and the path).
void deleteFile(const std::string& path);
// Deletes every file of the folder whose name matches the wildcard pattern; a name is used
// exactly as the folder lists it.
void deleteMatchingFiles(const std::string& folder, const std::string& pattern);
// Writes a 100-byte field: the text's first 99 bytes at most, up to a zero byte, then zeros;
// false when a write failed.
bool writeFixedText(OutputFile& file, const std::string& text);
// Reads a 100-byte field up to its first zero byte; false, text kept, when closed or short.
bool readFixedText(InputFile& file, std::string& text);
// Reads a length, then its bytes up to a zero; false, text kept, if closed, short or not 0..999.
bool readSizedText(InputFile& file, std::string& text);
// Writes the floats with six decimals or two, a blank between them, CR LF after when asked;
// false when a write failed.
bool writeFloatsText(OutputFile& file, const float* values, int count, bool sixDecimals,
                     bool newline);
// Writes the integer as decimal text, CR LF after when asked; writeText's result.
bool writeIntText(OutputFile& file, int value, bool newline);

// --- Command runner ---

// Writes the lines (and a key wait) to "LastCommand.bat" and starts it in the folder, not waiting.
void runShellCommands(const std::string& folder, const std::vector<std::string>& lines,
                      bool waitForKey);
// runShellCommands with the one line.
void runShellCommand(const std::string& folder, const std::string& line, bool waitForKey);
// Rewrites the source in the console code page, percent signs doubled, at the destination: a
// UTF-8 character becomes its code page 850 byte ("?" when it has none), a byte that is no UTF-8
// keeps its Latin-1 rewrite.
void convertToConsoleText(const std::string& source, const std::string& destination);
// "./" for an empty folder, else the folder with a slash added unless it ends in one, in place.
void normaliseWorkingFolder(std::string& folder);
// Normalises the folder and starts the command line in it; fatal ("Pb execution ") if it cannot.
void launchProcess(std::string& folder, const std::string& commandLine);

} // namespace taupier
