// The BMP reader on arbitrary files: refusals are fine, crashes, leaks and hangs are not.
#include "files.h"
#include "graphics.h"
#include "memoryfile.h"

#include <cstdlib>

using namespace taupier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = memoryFile(data, size);
    try {
        int width = 0, height = 0;
        readBmpSize(path, width, height);
        unsigned char* pixels = nullptr;
        readBmp(path, pixels, width, height, 3);
        std::free(pixels);
    } catch (const FatalErrorThrown&) {
    }
    return 0;
}
