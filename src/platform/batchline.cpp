#include "batchline.h"

#include <cstdint>

namespace taupier::platform {

namespace {
// Unicode of the code page 850 bytes 0x80 to 0xFF.
const uint16_t codePage850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The line in the terminal's encoding, with each doubled percent sign made one.
std::string terminalText(const std::string& line) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') ++i;
        if (c < 0x80) {
            text += static_cast<char>(c);
            continue;
        }
        unsigned code = codePage850[c - 0x80];
        if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
        } else {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        }
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

// Bytes the command interpreter takes as they are and the POSIX shell would not: expansions
// ($, backticks, ~), quoting and escapes (', \\), and what ends or groups a command there
// (; # ( ) { } !). The wildcards * ? [ ] are left to the shell, standing in for the programs
// that match them themselves.
bool literalOnlyInBatch(char c) {
    switch (c) {
    case '$':
    case '`':
    case '~':
    case '\'':
    case '\\':
    case ';':
    case '#':
    case '(':
    case ')':
    case '{':
    case '}':
    case '!':
        return true;
    default:
        return false;
    }
}

// Inside double quotes the shell still expands $ and backticks, and takes \\ as an escape.
bool specialInShellQuotes(char c) {
    return c == '$' || c == '`' || c == '\\';
}

} // namespace

std::string shellCommand(const std::string& command) {
    std::string text;
    bool quoted = false, redirecting = false; // redirecting: just after an unescaped < or >
    for (size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        bool afterRedirection = redirecting;
        redirecting = !quoted && (c == '<' || c == '>');
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            if (specialInShellQuotes(c)) text += '\\';
        } else if (c == '^') {
            // The interpreter's escape: the next byte is taken as it is; a last one is dropped.
            if (++i == command.size()) break;
            c = command[i];
            text += '\\';
        } else if (c == '&' && !afterRedirection) {
            // "&&" runs on after a success in both; a single "&" runs the next command after this
            // one, which the shell writes ";".
            if (i + 1 < command.size() && command[i + 1] == '&') {
                text += "&&";
                ++i;
                continue;
            }
            c = ';';
        } else if (literalOnlyInBatch(c)) {
            text += '\\';
        }
        text += c;
    }
    if (quoted) text += '"'; // the interpreter lets a quote run to the end of the line
    return text;
}

BatchLine readBatchLine(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    BatchLine batchLine;
    batchLine.shown = line.empty() || line[0] != '@';
    batchLine.command = terminalText(batchLine.shown ? line : line.substr(1));
    return batchLine;
}

} // namespace taupier::platform
