// The file readers of the folder utilities: the whole-file reader on the input, which must give
// back every byte, then the fixed and sized text readers in the order the first bytes choose.
#include "files.h"
#include "scratchfolder.h"
#include "util.h"

#include <cstdlib>
#include <cstring>

using namespace taupier;

namespace {
constexpr size_t scriptLength = 16;
constexpr int maxCalls = 256;

void readWhole(const std::string& path, const uint8_t* data, size_t size) {
    InputFile file;
    int count = -1;
    if (!readWholeFile(file, path, &count)) std::abort();
    if (count != static_cast<int>(size) || std::memcmp(file.data, data, size) != 0) std::abort();
    std::free(file.data);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t script = size < scriptLength ? size : scriptLength;
    std::string path = scratchFile("input", data + script, size - script);
    readWhole(path, data + script, size - script);
    InputFile file;
    if (!openInput(file, path)) std::abort();
    std::string text;
    for (int call = 0; script > 0 && call < maxCalls; ++call) {
        bool read = data[call % script] & 1 ? readSizedText(file, text) : readFixedText(file, text);
        if (!read && std::feof(file.stream)) break;
    }
    closeInput(file);
    return 0;
}
