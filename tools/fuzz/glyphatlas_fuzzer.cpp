// The glyph atlas loader's text reader on arbitrary description files (its image goes through
// the BMP reader, fuzzed on its own).
#include "files.h"
#include "graphics.h"
#include "memoryfile.h"
#include "util.h"

#include <cstdlib>

using namespace taupier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GlyphAtlas atlas;
    TextBuffer text;
    try {
        loadTextBuffer(text, memoryFile(data, size));
    } catch (const FatalErrorThrown&) {
        return 0;
    }
    parseGlyphAtlasText(atlas, text);
    std::free(text.data);
    return 0;
}
