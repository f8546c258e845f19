// The font builder's GL-free part on arbitrary font files: the face is opened at a size chosen
// by the first byte and every code the builder builds is rasterised.
#include "memoryfile.h"
#include "text.h"

#include <stdexcept>

using namespace taupier;

namespace {
const int sizes[] = {21, 60, 7};

void rasteriseAll(const std::string& path, int size) {
    Font font;
    try {
        openFontFace(font, path, size);
        for (int code = 11; code <= 254; ++code)
            rasteriseGlyph(font.face, static_cast<unsigned char>(code));
    } catch (const std::runtime_error&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    rasteriseAll(memoryFile(data + 1, size - 1), sizes[data[0] % 3]);
    return 0;
}
