#include <cstdlib>
#include <string>

#include "files.h"
#include "folders.h"
#include "process.h"
#include "text.h"
#include "util.h"

namespace taupier {
using namespace platform;

namespace {
const char* const batchFile = "LastCommand.bat";

// Code page 850 byte of a Windows-1252 small accented letter; 0 for every other byte.
unsigned char consoleByte(unsigned char c) {
    switch (c) {
    case 0xFC:
        return 0x81; // ü
    case 0xE9:
        return 0x82; // é
    case 0xE2:
        return 0x83; // â
    case 0xE4:
        return 0x84; // ä
    case 0xE0:
        return 0x85; // à
    case 0xE7:
        return 0x87; // ç
    case 0xEA:
        return 0x88; // ê
    case 0xEB:
        return 0x89; // ë
    case 0xE8:
        return 0x8A; // è
    case 0xEF:
        return 0x8B; // ï
    case 0xEE:
        return 0x8C; // î
    case 0xF4:
        return 0x93; // ô
    case 0xF6:
        return 0x94; // ö
    case 0xFB:
        return 0x96; // û
    case 0xF9:
        return 0x97; // ù
    default:
        return 0;
    }
}

// Code page 850 bytes of the characters U+00A0 to U+00FF.
constexpr unsigned char consoleLatin1[96] = {
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,
};

// Code page 850 bytes of its characters beyond U+00FF: box drawing, blocks and four letters.
struct ConsoleCharacter {
    unsigned code;
    unsigned char byte;
};
constexpr ConsoleCharacter consoleBeyondLatin1[] = {
    {0x0192, 0x9F}, {0x2591, 0xB0}, {0x2592, 0xB1}, {0x2593, 0xB2}, {0x2502, 0xB3}, {0x2524, 0xB4},
    {0x2563, 0xB9}, {0x2551, 0xBA}, {0x2557, 0xBB}, {0x255D, 0xBC}, {0x2510, 0xBF}, {0x2514, 0xC0},
    {0x2534, 0xC1}, {0x252C, 0xC2}, {0x251C, 0xC3}, {0x2500, 0xC4}, {0x253C, 0xC5}, {0x255A, 0xC8},
    {0x2554, 0xC9}, {0x2569, 0xCA}, {0x2566, 0xCB}, {0x2560, 0xCC}, {0x2550, 0xCD}, {0x256C, 0xCE},
    {0x0131, 0xD5}, {0x2518, 0xD9}, {0x250C, 0xDA}, {0x2588, 0xDB}, {0x2584, 0xDC}, {0x2580, 0xDF},
    {0x2017, 0xF2}, {0x25A0, 0xFE},
};

// The console byte of one character of the batch text. A byte alone keeps the Windows-1252
// rewrite of its small accented letters; a UTF-8 sequence becomes its character's code page 850
// byte, so that the interpreter hands the program's own text on, or "?" where the page lacks it.
unsigned char consoleByteOf(const TextCharacter& c) {
    if (c.length == 1) {
        unsigned char byte = static_cast<unsigned char>(c.code);
        unsigned char console = consoleByte(byte);
        return console ? console : byte;
    }
    if (c.code >= 0xA0 && c.code <= 0xFF) return consoleLatin1[c.code - 0xA0];
    for (const ConsoleCharacter& other : consoleBeyondLatin1)
        if (other.code == c.code) return other.byte;
    return '?';
}
} // namespace

void runShellCommands(const std::string& folder, const std::vector<std::string>& lines,
                      bool waitForKey) {
    OutputFile batch;
    openOutput(batch, batchFile);
    for (const std::string& line : lines)
        writeText(batch, line, true);
    if (waitForKey) {
        writeText(batch,
                  "@echo ------------------------- Press Any Key ------------------------------",
                  true);
        writeText(batch, "@GetKey", true);
    }
    closeOutput(batch);
    convertToConsoleText(batchFile, batchFile);
    std::string workingFolder = folder;
    launchProcess(workingFolder, batchFile);
}

void runShellCommand(const std::string& folder, const std::string& line, bool waitForKey) {
    runShellCommands(folder, {line}, waitForKey);
}

void convertToConsoleText(const std::string& source, const std::string& destination) {
    InputFile in;
    int size = 0;
    if (!readWholeFile(in, source, &size)) size = 0; // a source that cannot be read is empty
    // The text is whole in memory before the destination is opened: it may be the source.
    std::string text(in.data, static_cast<size_t>(size));
    std::free(in.data);
    std::string converted;
    converted.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        TextCharacter character = characterAt(text, at);
        at += static_cast<size_t>(character.length);
        unsigned char c = consoleByteOf(character);
        converted += static_cast<char>(c);
        if (c == '%') converted += '%'; // a literal percent sign, never a variable
    }
    OutputFile out;
    if (openOutput(out, systemPath(destination))) writeText(out, converted, false);
    closeOutput(out);
}

void normaliseWorkingFolder(std::string& folder) {
    if (folder.empty())
        folder = "./";
    else if (folder.back() != '\\' && folder.back() != '/')
        folder += '/';
}

void launchProcess(std::string& folder, const std::string& commandLine) {
    normaliseWorkingFolder(folder);
    if (!createProcess(commandLine, folder)) fatalError("Pb execution " + commandLine);
}

} // namespace taupier
