#include "files.h"
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include <GL/gl.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace taupier {

namespace {
constexpr int firstBuiltCode = 10;
constexpr int lastBuiltCode = 254;
constexpr int glyphTextureCount = 255;
// One list more than there are glyphs, so that byte 255 calls an empty list of this font
// instead of whatever list happens to follow it.
constexpr int listCount = 256;

int textureSide(int pixels) {
    int side = 1;
    while (side < pixels)
        side *= 2;
    return side;
}

// A bitmap wider or higher than four ems (at least 64 pixels, at most 4096) is no glyph of
// this size: a damaged font must not make the builder spend minutes and gigabytes on it.
int largestGlyphSide(const FT_Face face) {
    int fourEms = 4 * static_cast<int>(face->size->metrics.y_ppem);
    return std::min(4096, std::max(64, fourEms));
}

// A glyph's grey bitmap, kept from the font's build until the glyph is first drawn, and the
// texture it goes into.
struct WaitingGlyph {
    GLuint texture = 0; // 0: nothing waits
    int width = 0, rows = 0, textureWidth = 1, textureHeight = 1;
    std::vector<unsigned char> grey;
};

// The glyphs of every font whose pixels are not uploaded yet, by the font's list base (which no
// two fonts share).
struct WaitingFont {
    WaitingGlyph glyphs[256];
    int count = 0;
};
std::map<unsigned int, WaitingFont> waitingFonts;

// Only the bitmap is kept: most glyphs of a font are never drawn, and a texture's padding to
// powers of two holds nothing but zeros.
void keepForFirstDraw(unsigned int listBase, GLuint texture, unsigned char code,
                      const GlyphImage& glyph) {
    WaitingFont& font = waitingFonts[listBase];
    WaitingGlyph& waiting = font.glyphs[code];
    if (!waiting.texture) font.count += 1;
    waiting.texture = texture;
    waiting.width = glyph.width;
    waiting.rows = glyph.rows;
    waiting.textureWidth = glyph.textureWidth;
    waiting.textureHeight = glyph.textureHeight;
    waiting.grey.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (int j = 0; j < glyph.rows; ++j)
        for (int i = 0; i < glyph.width; ++i)
            waiting.grey[static_cast<size_t>(j) * glyph.width + i] =
                glyph.texels[2 * (static_cast<size_t>(j) * glyph.textureWidth + i)];
}

// Luminance and alpha both hold the grey value, so one two-channel texel samples to exactly what
// an RGBA one would: the glyph modulates the current colour and its edges fade out.
void uploadWaitingGlyph(WaitingGlyph& glyph) {
    std::vector<unsigned char> texels(
        static_cast<size_t>(glyph.textureWidth) * glyph.textureHeight * 2, 0);
    for (int j = 0; j < glyph.rows; ++j)
        for (int i = 0; i < glyph.width; ++i) {
            unsigned char grey = glyph.grey[static_cast<size_t>(j) * glyph.width + i];
            size_t texel = 2 * (static_cast<size_t>(j) * glyph.textureWidth + i);
            texels[texel] = grey;
            texels[texel + 1] = grey;
        }
    glBindTexture(GL_TEXTURE_2D, glyph.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // A texture one texel wide has rows of 2 bytes, which the default alignment of 4 would
    // read past the end of the buffer; the caller's alignment is given back.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8_ALPHA8, glyph.textureWidth, glyph.textureHeight, 0,
                 GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glyph = WaitingGlyph();
}

// The quad's origin is on the baseline with y upwards; texture row 0, the bitmap's top row,
// goes to the top edge.
void recordGlyphList(GLuint list, GLuint texture, const GlyphImage& glyph) {
    float width = static_cast<float>(glyph.width);
    float rows = static_cast<float>(glyph.rows);
    float s = width / static_cast<float>(glyph.textureWidth);
    float t = rows / static_cast<float>(glyph.textureHeight);
    glNewList(list, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTranslatef(static_cast<float>(glyph.left), 0.0f, 0.0f);
    glPushMatrix();
    glTranslatef(0.0f, static_cast<float>(glyph.top) - rows, 0.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, rows);
    glTexCoord2f(0.0f, t);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(s, t);
    glVertex2f(width, 0.0f);
    glTexCoord2f(s, 0.0f);
    glVertex2f(width, rows);
    glEnd();
    glPopMatrix();
    glTranslatef(static_cast<float>(glyph.advance), 0.0f, 0.0f);
    glEndList();
}

// Whether the outline's box, in whole pixels, fits the largest side. FreeType would take seconds
// to render the vast outline of a damaged font only for the bitmap to be refused.
bool outlineFits(const FT_Glyph outline, int largestSide) {
    FT_BBox box;
    FT_Glyph_Get_CBox(outline, FT_GLYPH_BBOX_PIXELS, &box);
    return static_cast<double>(box.xMax) - static_cast<double>(box.xMin) <= largestSide &&
           static_cast<double>(box.yMax) - static_cast<double>(box.yMin) <= largestSide;
}

// Grey value of pixel (i, j) of a bitmap whose mode and rows the caller has checked. Rows run
// top first with a positive pitch, bottom first with a negative one.
unsigned char greyAt(const FT_Bitmap& bitmap, int i, int j) {
    int rows = static_cast<int>(bitmap.rows);
    ptrdiff_t pitch = bitmap.pitch;
    const unsigned char* row =
        bitmap.buffer + (pitch >= 0 ? j * pitch : static_cast<ptrdiff_t>(rows - 1 - j) * -pitch);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return row[i / 8] & (0x80 >> (i % 8)) ? 255 : 0;
    return row[i];
}

// Whether the builder can read the bitmap: 8-bit grey or 1-bit, with its rows in its buffer,
// and no side over the largest.
bool readableBitmap(const FT_Bitmap& bitmap, int largestSide) {
    if (bitmap.width == 0 || bitmap.rows == 0) return true;
    unsigned rowBytes;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256)
        rowBytes = bitmap.width;
    else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        rowBytes = (bitmap.width + 7) / 8;
    else
        return false;
    unsigned pitch = bitmap.pitch >= 0 ? static_cast<unsigned>(bitmap.pitch)
                                       : 0u - static_cast<unsigned>(bitmap.pitch);
    unsigned largest = static_cast<unsigned>(largestSide);
    return bitmap.buffer && pitch >= rowBytes && bitmap.width <= largest && bitmap.rows <= largest;
}

// Both bytes of a luminance-alpha texel hold the grey value, so the glyph modulates the
// current colour and its edges fade out.
void fillTexels(GlyphImage& glyph, const FT_BitmapGlyph bitmapGlyph, int largestSide) {
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    if (!readableBitmap(bitmap, largestSide)) return;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.left = bitmapGlyph->left;
    glyph.top = bitmapGlyph->top;
    glyph.textureWidth = textureSide(glyph.width);
    glyph.textureHeight = textureSide(glyph.rows);
    glyph.texels.assign(static_cast<size_t>(glyph.textureWidth) * glyph.textureHeight * 2, 0);
    for (int j = 0; j < glyph.rows; ++j)
        for (int i = 0; i < glyph.width; ++i) {
            unsigned char grey = greyAt(bitmap, i, j);
            size_t texel = 2 * (static_cast<size_t>(j) * glyph.textureWidth + i);
            glyph.texels[texel] = grey;
            glyph.texels[texel + 1] = grey;
        }
}

// The font's display lists and texture names, made once for every code.
void allocateGlyphs(Font& font) {
    font.listsReady = true;
    font.listBase = glGenLists(listCount);
    font.glyphTextures = new unsigned int[glyphTextureCount];
    glGenTextures(glyphTextureCount, font.glyphTextures);
}

// The list now; the pixels when the glyph is first drawn.
void uploadGlyph(unsigned int listBase, unsigned int* glyphTextures, unsigned char code,
                 const GlyphImage& glyph) {
    keepForFirstDraw(listBase, glyphTextures[code], code, glyph);
    recordGlyphList(listBase + code, glyphTextures[code], glyph);
}
} // namespace

Font::Font()
    : charset("!?#$%&'()*+,-./:;<=>[]@"
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
              "abcdefghijklmnopqrstuvwxyz"
              "0123456789"
              "\xE9\xE8\xEE\xEA\xF4\xFB\xE2\xE0\xEF\xF9\xE7"
              "|{}\xB2\xA3_\xA7\xB5\"\\") {}

GlyphImage rasteriseGlyph(FT_Face face, unsigned char code) {
    GlyphImage glyph;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT))
        throw std::runtime_error("FT_Load_Glyph failed");
    // 26.6 fixed point to whole pixels, rounding towards minus infinity.
    glyph.advance = static_cast<int>(face->glyph->advance.x >> 6);
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(face->glyph, &copy)) throw std::runtime_error("FT_Get_Glyph failed");
    // On failure the copy is left as it was (an outline, say) and the glyph stays empty.
    int largestSide = largestGlyphSide(face);
    bool renders = copy->format != FT_GLYPH_FORMAT_OUTLINE || outlineFits(copy, largestSide);
    if (renders && FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0 &&
        copy->format == FT_GLYPH_FORMAT_BITMAP)
        fillTexels(glyph, reinterpret_cast<FT_BitmapGlyph>(copy), largestSide);
    FT_Done_Glyph(copy);
    return glyph;
}

float buildGlyph(FT_Face face, unsigned char code, unsigned int listBase,
                 unsigned int* glyphTextures) {
    if (code <= 10) return 0.0f;
    GlyphImage glyph = rasteriseGlyph(face, code);
    uploadGlyph(listBase, glyphTextures, code, glyph);
    return static_cast<float>(glyph.advance);
}

void buildGlyphs(Font& font) {
    allocateGlyphs(font);
    for (int code = firstBuiltCode; code <= lastBuiltCode; ++code)
        font.advances[code] = buildGlyph(font.face, static_cast<unsigned char>(code), font.listBase,
                                         font.glyphTextures);
}

void buildGlyphsFrom(Font& font, const std::vector<GlyphImage>& glyphs) {
    allocateGlyphs(font);
    // Code 10 has no glyph of its own: its list stays empty, as buildGlyph leaves it.
    for (int code = firstBuiltCode + 1; code <= lastBuiltCode; ++code) {
        const GlyphImage& glyph = glyphs[static_cast<size_t>(code)];
        uploadGlyph(font.listBase, font.glyphTextures, static_cast<unsigned char>(code), glyph);
        font.advances[code] = static_cast<float>(glyph.advance);
    }
}

void uploadGlyphs(const Font& font, const std::string& text) {
    auto found = waitingFonts.find(font.listBase);
    if (found == waitingFonts.end()) return;
    WaitingFont& waiting = found->second;
    for (char c : latin1Text(text)) {
        WaitingGlyph& glyph = waiting.glyphs[static_cast<unsigned char>(c)];
        if (!glyph.texture) continue;
        uploadWaitingGlyph(glyph);
        waiting.count -= 1;
    }
    if (waiting.count == 0) waitingFonts.erase(found);
}

namespace {
// FreeType's error of the last failed opening on this thread, for buildFont to name; the game
// opens its fonts on a thread of its own.
thread_local FT_Error openingError = 0;

// FreeType's own text for each error code, from the table its error header lays out.
struct FreeTypeReason {
    int code;
    const char* text;
};
// clang-format off
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}}
const FreeTypeReason freeTypeReasons[] =
#include FT_ERRORS_H
    ;
// clang-format on

const char* freeTypeReason(FT_Error error) {
    for (const FreeTypeReason& reason : freeTypeReasons)
        if (reason.text && reason.code == error) return reason.text;
    return nullptr;
}
} // namespace

void openFontFace(Font& font, const std::string& path, int size) {
    openingError = 0;
    if ((openingError = FT_Init_FreeType(&font.library)))
        throw std::runtime_error("FT_Init_FreeType failed");
    const char* unusable = "FT_New_Face failed (there is probably a problem with your font file)";
    // FreeType opens the path itself, and would wait for ever on a FIFO.
    if (!isRegularFile(path) && fileExists(path)) throw std::runtime_error("not a regular file");
    if ((openingError = FT_New_Face(font.library, path.c_str(), 0, &font.face)))
        throw std::runtime_error(unusable);
    // Codes 128 to 255 are Latin-1, which Unicode numbers alike; a font without a Unicode map
    // keeps the map FreeType chose, so this result may be a failure.
    FT_Select_Charmap(font.face, FT_ENCODING_UNICODE);
    // A face that takes no size (a bitmap font without this one) cannot give a single glyph.
    if ((openingError = FT_Set_Char_Size(font.face, size * 64, size * 64, 96, 96))) {
        FT_Done_Face(font.face);
        font.face = nullptr;
        throw std::runtime_error(unusable);
    }
}

namespace {
// Two fonts share the messages: the path says which one failed.
[[noreturn]] void rethrowNamingThePath(const std::string& path, const std::runtime_error& failure) {
    throw std::runtime_error(path + ": " + failure.what());
}
} // namespace

void buildFont(Font& font, const std::string& path, int size) {
    // Misuses stop the program; a font file that cannot be used stays an exception.
    std::string called = "buildFont: " + path + ": ";
    if (size <= 0)
        fatalError(called + "size " + std::to_string(size) + ": give a size of 1 point or more");
    // Without a context every GL call is lost, and the font would draw garbage.
    if (!glGetString(GL_VERSION))
        fatalError(called + "no current OpenGL context: call createWindow before buildFont");
    try {
        openFontFace(font, path, size);
        font.built = true;
        font.size = size;
        buildGlyphs(font);
    } catch (const std::runtime_error& failure) {
        const char* reason = openingError ? freeTypeReason(openingError) : nullptr;
        throw std::runtime_error(called + failure.what() +
                                 (reason ? std::string(": ") + reason : ""));
    }
}

std::vector<GlyphImage> rasteriseFont(Font& font, const std::string& path, int size) {
    std::vector<GlyphImage> glyphs(static_cast<size_t>(lastBuiltCode) + 1);
    try {
        openFontFace(font, path, size);
        font.built = true;
        font.size = size;
        for (int code = firstBuiltCode + 1; code <= lastBuiltCode; ++code)
            glyphs[static_cast<size_t>(code)] =
                rasteriseGlyph(font.face, static_cast<unsigned char>(code));
    } catch (const std::runtime_error& failure) {
        rethrowNamingThePath(path, failure);
    }
    return glyphs;
}

} // namespace taupier
