#include "graphics.h"

namespace taupier {

// The table stands apart from the loader, so that a program's start-up resets it without carrying
// the loader and its picture decoding along.
GlyphAtlas glyphAtlases[glyphAtlasCount];

void resetGlyphAtlases() {
    for (GlyphAtlas& atlas : glyphAtlases) {
        for (TextStyle& style : atlas.styles)
            style = TextStyle{0, 0, 0, -1};
        for (Glyph& glyph : atlas.glyphs)
            glyph = Glyph{};
        atlas.texture = 0;
    }
}

} // namespace taupier
