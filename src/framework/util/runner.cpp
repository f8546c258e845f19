#include <cstdlib>
#include <string>

#include "files.h"
#include "folders.h"
#include "process.h"
#include "util.h"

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
    std::string converted;
    converted.reserve(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        unsigned char c = static_cast<unsigned char>(in.data[i]);
        if (unsigned char console = consoleByte(c)) c = console;
        converted += static_cast<char>(c);
        if (c == '%') converted += '%'; // a literal percent sign, never a variable
    }
    std::free(in.data);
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
