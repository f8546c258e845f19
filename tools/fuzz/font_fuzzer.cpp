// The font builder's GL-free part on arbitrary font files: the face is opened at a size chosen
// by the first byte, every code the builder builds is rasterised and the font's ink is checked.
#include "memoryfile.h"
#include "text.h"

#include <stdexcept>

using namespace taupier;

namespace {
const int sizes[] = {21, 60, 7};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Font font;
    try {
        rasteriseFont(font, memoryFile(data + 1, size - 1), sizes[data[0] % 3]);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
