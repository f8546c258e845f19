#include "text.h"

#include FT_GLYPH_H
#include <GL/gl.h>

#include <stdexcept>
#include <vector>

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

// Both bytes of a luminance-alpha texel hold the grey value, so the glyph modulates the
// current colour and its edges fade out.
void uploadGlyphTexture(GLuint name, const FT_Bitmap& bitmap, int tw, int th) {
    std::vector<unsigned char> texels(static_cast<size_t>(tw) * th * 2, 0);
    int width = static_cast<int>(bitmap.width);
    int rows = static_cast<int>(bitmap.rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < width; ++i) {
            unsigned char grey = bitmap.buffer[j * bitmap.pitch + i];
            texels[2 * (j * tw + i)] = grey;
            texels[2 * (j * tw + i) + 1] = grey;
        }
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // A texture one texel wide has rows of 2 bytes, which the default alignment of 4 would
    // read past the end of the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// The quad's origin is on the baseline with y upwards; texture row 0, the bitmap's top row,
// goes to the top edge.
void recordGlyphList(GLuint list, GLuint texture, const FT_BitmapGlyph glyph, int tw, int th,
                     int advance) {
    float width = static_cast<float>(glyph->bitmap.width);
    float rows = static_cast<float>(glyph->bitmap.rows);
    float s = width / static_cast<float>(tw);
    float t = rows / static_cast<float>(th);
    glNewList(list, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTranslatef(static_cast<float>(glyph->left), 0.0f, 0.0f);
    glPushMatrix();
    glTranslatef(0.0f, static_cast<float>(glyph->top) - rows, 0.0f);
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
    glTranslatef(static_cast<float>(advance), 0.0f, 0.0f);
    glEndList();
}
} // namespace

Font::Font()
    : charset("!?#$%&'()*+,-./:;<=>[]@"
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
              "abcdefghijklmnopqrstuvwxyz"
              "0123456789"
              "\xE9\xE8\xEE\xEA\xF4\xFB\xE2\xE0\xEF\xF9\xE7"
              "|{}\xB2\xA3_\xA7\xB5\"\\") {}

float buildGlyph(FT_Face face, unsigned char code, unsigned int listBase,
                 unsigned int* glyphTextures) {
    if (code <= 10) return 0.0f;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT))
        throw std::runtime_error("FT_Load_Glyph failed");
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph)) throw std::runtime_error("FT_Get_Glyph failed");
    FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
    FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    int tw = textureSide(static_cast<int>(bitmap.width));
    int th = textureSide(static_cast<int>(bitmap.rows));
    uploadGlyphTexture(glyphTextures[code], bitmap, tw, th);
    // 26.6 fixed point to whole pixels, rounding towards minus infinity.
    int advance = static_cast<int>(face->glyph->advance.x >> 6);
    recordGlyphList(listBase + code, glyphTextures[code], bitmapGlyph, tw, th, advance);
    FT_Done_Glyph(glyph);
    return static_cast<float>(advance);
}

void buildGlyphs(Font& font) {
    font.listsReady = true;
    font.listBase = glGenLists(listCount);
    font.glyphTextures = new unsigned int[glyphTextureCount];
    glGenTextures(glyphTextureCount, font.glyphTextures);
    for (int code = firstBuiltCode; code <= lastBuiltCode; ++code)
        font.advances[code] = buildGlyph(font.face, static_cast<unsigned char>(code), font.listBase,
                                         font.glyphTextures);
}

void buildFont(Font& font, const std::string& path, int size) {
    if (FT_Init_FreeType(&font.library)) throw std::runtime_error("FT_Init_FreeType failed");
    if (FT_New_Face(font.library, path.c_str(), 0, &font.face))
        throw std::runtime_error(
            "FT_New_Face failed (there is probably a problem with your font file)");
    // Codes 128 to 255 are Latin-1, which Unicode numbers alike; a font without a Unicode map
    // keeps the map FreeType chose.
    FT_Select_Charmap(font.face, FT_ENCODING_UNICODE);
    FT_Set_Char_Size(font.face, size * 64, size * 64, 96, 96);
    font.built = true;
    font.size = size;
    buildGlyphs(font);
}
