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
// One texture and one list per code 0 to 254.
constexpr int glyphCount = 255;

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

// Where a glyph's ink lies, in whole pixels from the pen position its list starts at, y upwards;
// right and top are the edges past the last inked column and row.
struct GlyphInk {
    bool inked = false;
    int left = 0, right = 0, bottom = 0, top = 0;
};

// What measuring needs of a glyph besides its advance: the bearing its list adds to the pen
// before the advance, and its ink.
struct GlyphPlacement {
    int bearing = 0;
    GlyphInk ink;
};

GlyphPlacement placementOf(const GlyphImage& glyph) {
    GlyphPlacement placement;
    placement.bearing = glyph.left;
    GlyphInk& ink = placement.ink;
    for (int j = 0; j < glyph.rows; ++j)
        for (int i = 0; i < glyph.width; ++i) {
            if (!glyph.texels[2 * (static_cast<size_t>(j) * glyph.textureWidth + i)]) continue;
            int x = glyph.left + i, y = glyph.top - j;
            if (!ink.inked) ink = {true, x, x + 1, y - 1, y};
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::min(ink.bottom, y - 1);
            ink.top = std::max(ink.top, y);
        }
    return placement;
}

// A glyph's grey bitmap, kept from the font's build until the glyph is first drawn, and the
// texture it goes into.
struct WaitingGlyph {
    GLuint texture = 0; // 0: nothing waits
    int width = 0, rows = 0, textureWidth = 1, textureHeight = 1;
    std::vector<unsigned char> grey;
};

// Only the bitmap is kept: most glyphs of a font are never drawn, and a texture's padding to
// powers of two holds nothing but zeros.
WaitingGlyph waitingGlyphOf(GLuint texture, const GlyphImage& glyph) {
    WaitingGlyph waiting;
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
    return waiting;
}

// The glyph of a character beyond the font's lists of codes 10 to 254, by FreeType glyph index:
// rasterised when first measured or drawn, its list and texture made when first drawn.
struct LateGlyph {
    float advance = 0.0f;
    GlyphPlacement placement;
    GLuint list = 0, texture = 0; // 0 until first drawn
    GlyphImage image;             // the pixels until then
};

// What a built font holds besides its record.
struct FontGlyphs {
    WaitingGlyph waiting[256];
    GlyphPlacement placements[256];
    std::map<unsigned, LateGlyph> late;
};

// By list base, which no two fonts share. Never destroyed: the game's fonts, globals of another
// file, give theirs back when they end, which may be after this file's statics have ended.
std::map<unsigned int, FontGlyphs>& fontGlyphs() {
    static auto* glyphs = new std::map<unsigned int, FontGlyphs>;
    return *glyphs;
}

FontGlyphs* glyphsOf(const Font& font) {
    if (!font.listsReady) return nullptr;
    auto found = fontGlyphs().find(font.listBase);
    return found == fontGlyphs().end() ? nullptr : &found->second;
}

void keepForFirstDraw(unsigned int listBase, GLuint texture, unsigned char code,
                      const GlyphImage& glyph) {
    FontGlyphs& glyphs = fontGlyphs()[listBase];
    glyphs.waiting[code] = waitingGlyphOf(texture, glyph);
    glyphs.placements[code] = placementOf(glyph);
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

// Everything a font holds outside GL: its tables of glyphs and their waiting bitmaps, and its
// texture names.
void forgetGlyphs(Font& font) {
    if (font.listsReady) fontGlyphs().erase(font.listBase);
    delete[] font.glyphTextures;
    font.glyphTextures = nullptr;
    font.listsReady = false;
    font.listBase = 0;
    std::fill(std::begin(font.advances), std::end(font.advances), 0.0f);
}

// The font's glyphs: lists and textures, its late glyphs' too, and what forgetGlyphs gives back.
void giveBackGlyphs(Font& font) {
    if (FontGlyphs* glyphs = glyphsOf(font))
        for (auto& entry : glyphs->late) {
            LateGlyph& late = entry.second;
            if (late.list) glDeleteLists(late.list, 1);
            if (late.texture) glDeleteTextures(1, &late.texture);
        }
    // Without a context glGenLists gives 0, and lists from 0 on would be other fonts' lists.
    if (font.listsReady && font.listBase) glDeleteLists(font.listBase, glyphCount);
    if (font.glyphTextures) glDeleteTextures(glyphCount, font.glyphTextures);
    forgetGlyphs(font);
}

void closeFace(Font& font) {
    if (font.face) FT_Done_Face(font.face);
    if (font.library) FT_Done_FreeType(font.library);
    font.face = nullptr;
    font.library = nullptr;
    font.built = false;
    font.size = 0;
}

// The font's display lists and texture names, made once for every code, after those of any font
// it held before are given back. The names start at 0, so that none is deleted that was not made.
void allocateGlyphs(Font& font) {
    giveBackGlyphs(font);
    font.listsReady = true;
    font.listBase = glGenLists(glyphCount);
    font.glyphTextures = new unsigned int[glyphCount]();
    glGenTextures(glyphCount, font.glyphTextures);
}

// The list now; the pixels when the glyph is first drawn.
void uploadGlyph(unsigned int listBase, unsigned int* glyphTextures, unsigned char code,
                 const GlyphImage& glyph) {
    keepForFirstDraw(listBase, glyphTextures[code], code, glyph);
    recordGlyphList(listBase + code, glyphTextures[code], glyph);
}

GlyphImage rasteriseIndex(FT_Face face, FT_UInt index) {
    GlyphImage glyph;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT))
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

// A character the font lacks gets glyph 0, the font's own missing-glyph box. One that FreeType
// cannot load stays empty, with no advance: a text being drawn throws nothing.
LateGlyph& lateGlyph(const Font& font, FontGlyphs& glyphs, unsigned code) {
    FT_UInt index = FT_Get_Char_Index(font.face, code);
    auto found = glyphs.late.find(index);
    if (found != glyphs.late.end()) return found->second;
    LateGlyph& late = glyphs.late[index];
    try {
        late.image = rasteriseIndex(font.face, index);
    } catch (const std::runtime_error&) {
    }
    late.advance = static_cast<float>(late.image.advance);
    late.placement = placementOf(late.image);
    return late;
}

void makeLateGlyphList(LateGlyph& late) {
    late.list = glGenLists(1);
    glGenTextures(1, &late.texture);
    recordGlyphList(late.list, late.texture, late.image);
    WaitingGlyph pixels = waitingGlyphOf(late.texture, late.image);
    uploadWaitingGlyph(pixels);
    late.image = GlyphImage();
}

// One character of a text as the font draws it: its list (0 for none), advance and placement.
struct TextGlyph {
    unsigned list = 0;
    float advance = 0.0f;
    GlyphPlacement placement;
};

// Codes 10 to 254 are the font's own lists; any other character of a built font (its glyphs
// given) gets its glyph on first use. Drawing also uploads the pixels and makes the lists that
// wait.
TextGlyph textGlyph(const Font& font, FontGlyphs* glyphs, unsigned code, bool drawing) {
    TextGlyph glyph;
    if (code <= lastBuiltCode) {
        glyph.advance = font.advances[code];
        if (!glyphs) return glyph;
        glyph.list = font.listBase + code;
        glyph.placement = glyphs->placements[code];
        WaitingGlyph& waiting = glyphs->waiting[code];
        if (drawing && waiting.texture) uploadWaitingGlyph(waiting);
        return glyph;
    }
    if (!glyphs || !font.face) return glyph;
    LateGlyph& late = lateGlyph(font, *glyphs, code);
    if (drawing && !late.list) makeLateGlyphList(late);
    glyph.list = late.list;
    glyph.advance = late.advance;
    glyph.placement = late.placement;
    return glyph;
}

// A cut font can open and still give every glyph an empty bitmap, and every text would be blank.
void refuseBlankFont(bool printableInk) {
    if (!printableInk)
        throw std::runtime_error(
            "no printable ASCII glyph has pixels: the font file is probably cut short");
}
constexpr int firstPrintable = '!', lastPrintable = '~';
} // namespace

Font::Font()
    : charset("!?#$%&'()*+,-./:;<=>[]@"
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
              "abcdefghijklmnopqrstuvwxyz"
              "0123456789"
              "\xE9\xE8\xEE\xEA\xF4\xFB\xE2\xE0\xEF\xF9\xE7"
              "|{}\xB2\xA3_\xA7\xB5\"\\") {}

// GL names are left to the context: at exit it may be gone before the fonts end.
Font::~Font() {
    forgetGlyphs(*this);
    closeFace(*this);
}

void releaseFont(Font& font) {
    giveBackGlyphs(font);
    closeFace(font);
}

GlyphImage rasteriseGlyph(FT_Face face, unsigned char code) {
    return rasteriseIndex(face, FT_Get_Char_Index(face, code));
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

std::vector<unsigned int> textLists(const Font& font, const std::string& text) {
    std::vector<unsigned int> lists;
    lists.reserve(text.size());
    FontGlyphs* glyphs = glyphsOf(font);
    for (size_t at = 0; at < text.size();) {
        TextCharacter c = characterAt(text, at);
        at += static_cast<size_t>(c.length);
        if (unsigned list = textGlyph(font, glyphs, c.code, true).list) lists.push_back(list);
    }
    return lists;
}

void uploadGlyphs(const Font& font, const std::string& text) {
    textLists(font, text);
}

float textWidth(const Font& font, const std::string& text, float scale) {
    FontGlyphs* glyphs = glyphsOf(font);
    float sum = 0.0f;
    for (size_t at = 0; at < text.size();) {
        TextCharacter c = characterAt(text, at);
        at += static_cast<size_t>(c.length);
        sum += textGlyph(font, glyphs, c.code, false).advance;
    }
    return sum * scale;
}

InkBox drawnTextBox(const Font& font, const std::string& text, float scale) {
    FontGlyphs* glyphs = glyphsOf(font);
    GlyphInk box;
    int pen = 0;
    for (size_t at = 0; at < text.size();) {
        TextCharacter c = characterAt(text, at);
        at += static_cast<size_t>(c.length);
        TextGlyph glyph = textGlyph(font, glyphs, c.code, false);
        const GlyphInk& ink = glyph.placement.ink;
        if (ink.inked) {
            if (!box.inked) box = {true, pen + ink.left, pen + ink.right, ink.bottom, ink.top};
            box.left = std::min(box.left, pen + ink.left);
            box.right = std::max(box.right, pen + ink.right);
            box.bottom = std::min(box.bottom, ink.bottom);
            box.top = std::max(box.top, ink.top);
        }
        // The list moves the pen by the bearing, then by the advance.
        pen += glyph.placement.bearing + static_cast<int>(glyph.advance);
    }
    return {scale * static_cast<float>(box.left), scale * static_cast<float>(box.right),
            scale * static_cast<float>(box.top), scale * static_cast<float>(box.bottom)};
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
    closeFace(font);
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

bool printableInk(const Font& font) {
    const FontGlyphs* glyphs = glyphsOf(font);
    for (int code = firstPrintable; glyphs && code <= lastPrintable; ++code)
        if (glyphs->placements[code].ink.inked) return true;
    return false;
}

bool printableInk(const std::vector<GlyphImage>& glyphs) {
    for (int code = firstPrintable; code <= lastPrintable; ++code)
        if (placementOf(glyphs[static_cast<size_t>(code)]).ink.inked) return true;
    return false;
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
        refuseBlankFont(printableInk(font));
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
        refuseBlankFont(printableInk(glyphs));
    } catch (const std::runtime_error& failure) {
        rethrowNamingThePath(path, failure);
    }
    return glyphs;
}

} // namespace taupier
