// The batch interpreter's reading of lines, without running them: the input is cut at its line
// ends as the interpreter does, and every command must come out as well-formed UTF-8. Its shell
// text never lets the shell expand anything: each $ and backtick in it stands escaped.
#include "batchline.h"

#include <cstdint>
#include <cstdlib>

using namespace taupier::platform;

namespace {
// Length of the UTF-8 sequence starting at text[i], or 0 if it is not well formed.
size_t sequenceLength(const std::string& text, size_t i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80                   ? 1
                    : lead >= 0xC2 && lead < 0xE0 ? 2
                    : lead >= 0xE0 && lead < 0xF0 ? 3
                                                  : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

// Whether the byte at i follows an odd run of backslashes, which makes it literal.
bool escaped(const std::string& text, size_t i) {
    size_t run = 0;
    while (run < i && text[i - run - 1] == '\\')
        ++run;
    return run % 2 == 1;
}

void checkShellText(const std::string& command) {
    std::string text = shellCommand(command);
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] == '$' || text[i] == '`') && !escaped(text, i)) std::abort();
}

void checkLine(const std::string& line) {
    BatchLine batchLine = readBatchLine(line);
    const std::string& command = batchLine.command;
    for (size_t i = 0; i < command.size();) {
        size_t length = sequenceLength(command, i);
        if (length == 0) std::abort();
        i += length;
    }
    checkShellText(command);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            line += static_cast<char>(data[i]);
            continue;
        }
        checkLine(line);
        line.clear();
    }
    if (!line.empty()) checkLine(line);
    return 0;
}
