// The key-value reader on arbitrary files, and the conversions its one-call readers make of the
// values it finds.
#include "files.h"
#include "memoryfile.h"
#include "util.h"

using namespace taupier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = memoryFile(data, size);
    try {
        KeyValueFile file;
        loadLines(file, path, true);
        for (const auto& entry : file.values) {
            std::vector<int> ints;
            readIntListValue(path, entry.first, ints);
            readFloatValue(path, entry.first);
            readIntValue(path, entry.first);
        }
    } catch (const FatalErrorThrown&) {
    }
    return 0;
}
