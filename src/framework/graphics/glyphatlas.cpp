#include "files.h"
#include "graphics.h"
#include "util.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace taupier {

namespace {
bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The cursor never passes the end of the text; data[length] is its zero byte.
struct Reader {
    TextBuffer& text;
    char* end() const { return text.data + text.length; }
    bool atEnd() const { return text.cursor >= end(); }
    char peek() const { return atEnd() ? 0 : *text.cursor; }
    void skipWhite() {
        while (!atEnd() && isWhite(*text.cursor))
            ++text.cursor;
    }
    void skipSpaces() {
        while (!atEnd() && *text.cursor == ' ')
            ++text.cursor;
    }
    // Passes the next "="; false when the text ends first.
    bool passEquals() {
        while (!atEnd() && *text.cursor != '=')
            ++text.cursor;
        if (atEnd()) return false;
        ++text.cursor;
        return true;
    }
    // The byte after the one at the cursor is "%", as in every header line and in no glyph line.
    bool headerNext() const { return text.cursor + 1 < end() && text.cursor[1] == '%'; }
};

// Rows and columns come from outside files: their differences are taken without overflow and
// kept within the int range.
int clampedSpan(int from, int to) {
    int64_t span = static_cast<int64_t>(to) - from;
    return static_cast<int>(std::clamp<int64_t>(span, INT32_MIN, INT32_MAX));
}

void raise(int& maximum, int from, int to) {
    maximum = std::max(maximum, clampedSpan(from, to));
}

// One glyph line from its character on, which the cursor is on; the cursor ends on the next
// line's first byte or at the end.
void readGlyph(GlyphAtlas& atlas, Reader& in, int top, int baseline, int bottom) {
    unsigned char c = static_cast<unsigned char>(*in.text.cursor++);
    in.skipWhite();
    int left = readInt(in.text);
    in.skipWhite();
    int right = readInt(in.text);
    in.skipSpaces();
    Glyph& g = atlas.glyphs[c];
    // At the end of the text there is no number either: advance keeps what it held.
    if (!in.atEnd() && in.peek() != '\r' && in.peek() != '\n') g.advance = readFloatSkip(in.text);
    in.skipWhite();
    g.left = left;
    g.right = right;
    g.top = top;
    g.bottom = bottom;
    g.baseline = baseline;
    raise(atlas.maxGlyphWidth, left, right);
    raise(atlas.maxAscent, top, baseline);
    raise(atlas.maxDescent, baseline, bottom);
}
} // namespace

void parseGlyphAtlasText(GlyphAtlas& atlas, TextBuffer& text) {
    Reader in{text};
    atlas.maxGlyphWidth = atlas.lineHeight = atlas.maxDescent = atlas.maxAscent = 0;
    while (in.passEquals()) {
        int top = readInt(text);
        in.passEquals();
        int baseline = readInt(text);
        in.passEquals();
        int bottom = readInt(text);
        raise(atlas.lineHeight, top, bottom);
        // Glyph lines run until the text ends or a header line ("%%...") starts; a block may
        // have none.
        in.skipWhite();
        while (!in.atEnd() && !in.headerNext())
            readGlyph(atlas, in, top, baseline, bottom);
    }
}

namespace {
// The log keeps the loader's own words; the terminal says which call looked for what.
void requireAtlasFile(const std::string& baseName, const std::string& path) {
    if (fileExists(path)) return;
    fatalError(path + " non trouv\xE9",
               "loadGlyphAtlas: " + path + " not found: an atlas is read from " + baseName +
                   ".txt and " + baseName + ".bmp; give the base name, without extension");
}
} // namespace

bool loadGlyphAtlas(GlyphAtlas& atlas, const std::string& baseName) {
    std::string textPath = baseName + ".txt";
    std::string imagePath = baseName + ".bmp";
    requireAtlasFile(baseName, textPath);
    requireAtlasFile(baseName, imagePath);
    TextBuffer text;
    loadTextBuffer(text, textPath);
    parseGlyphAtlasText(atlas, text);
    std::free(text.data);
    text.data = text.cursor = nullptr;
    readBmpSize(imagePath, atlas.textureWidth, atlas.textureHeight);
    // The files' own failures come first: they need no GL.
    if (!glGetString(GL_VERSION))
        fatalError("loadGlyphAtlas: " + baseName +
                   ": no current OpenGL context: call createWindow before loadGlyphAtlas");
    if (atlas.texture != 0) {
        glDeleteTextures(1, &atlas.texture);
        atlas.texture = 0;
    }
    uploadBmpBrightnessAlpha(imagePath, atlas.texture);
    return true;
}

void releaseGlyphAtlas(GlyphAtlas& atlas) {
    if (atlas.texture != 0) glDeleteTextures(1, &atlas.texture);
    atlas = GlyphAtlas();
    for (TextStyle& style : atlas.styles)
        style.spareInt = -1;
}

} // namespace taupier
