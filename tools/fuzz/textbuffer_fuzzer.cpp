// The text buffer reader: the first bytes choose a sequence of readers, the rest is the file.
#include "files.h"
#include "memoryfile.h"
#include "util.h"

#include <cstdlib>

using namespace taupier;

namespace {
constexpr size_t scriptLength = 16;
constexpr int maxCalls = 256;

void readOnce(TextBuffer& buffer, uint8_t choice) {
    switch (choice % 12) {
    case 0:
        peekLine(buffer);
        break;
    case 1:
        readWord(buffer);
        break;
    case 2:
        readWordSkip(buffer);
        break;
    case 3:
        readLine(buffer);
        break;
    case 4:
        readValueWord(buffer);
        break;
    case 5:
        readValueLine(buffer);
        break;
    case 6:
        readInt(buffer);
        break;
    case 7:
        readValueInt(buffer);
        break;
    case 8:
        readFloat(buffer);
        break;
    case 9:
        readFloatSkip(buffer);
        break;
    case 10:
        readValueFloat(buffer);
        break;
    default:
        // A parser that loops on a number reader moves the cursor itself.
        if (*buffer.cursor) ++buffer.cursor;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t script = size < scriptLength ? size : scriptLength;
    std::string path = memoryFile(data + script, size - script);
    TextBuffer buffer;
    try {
        loadTextBuffer(buffer, path);
    } catch (const FatalErrorThrown&) {
        return 0;
    }
    for (int call = 0; script > 0 && call < maxCalls; ++call)
        readOnce(buffer, data[call % script]);
    std::free(buffer.data);
    return 0;
}
