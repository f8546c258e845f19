// Text: TrueType fonts, text drawing, number formatting and case conversion.
#pragma once
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace taupier {

// FreeType's library and face handles by their record names, so that FreeType's own names
// (FT_Face, FT_Library and the rest) stay in the text module.

// One character of a text from a program, which may be UTF-8 or Latin-1: its code and the
// bytes it takes.
struct TextCharacter {
    unsigned code;
    int length;
};
// The character that starts at the byte: a valid UTF-8 sequence stands for its character, any
// other byte alone for the Latin-1 character it is.
TextCharacter characterAt(const std::string& text, size_t at);
// The text's characters one byte each, the codes fonts and atlases are indexed by; a character
// above U+00FF becomes "?". A Latin-1 text comes back as it is, unless a run of its bytes reads as
// a valid UTF-8 sequence (a capital such as A tilde, byte C3, before a sign of bytes 80 to BF).
std::string latin1Text(const std::string& text);

// The integer as "%d".
std::string intToText(int value);
// The float widened to double, as "%f" (six decimals).
std::string floatToText(float value);
// The float widened to double, as "%.2f".
std::string floatToTextFixed2(float value);
// Turns the bytes a to z into capitals, in place; other bytes stay.
void makeUpperCase(std::string& text);
// Turns the bytes A to Z into small letters, in place; other bytes stay.
void makeLowerCase(std::string& text);

// One TrueType font rasterised into a texture and a display list per byte code.
struct Font {
    Font(); // not built yet, line spacing 1.3, the usual 106-character set
    bool built = false;
    int size = 0;             // points at 96 dots per inch
    float advances[256] = {}; // pen advance per code in pixels at scale 1; 0 without a glyph
    unsigned int* glyphTextures = nullptr; // texture name per code 0 to 254
    unsigned int listBase = 0;             // display list of code c is listBase + c
    bool listsReady = false;
    float lineSpacing = 1.3f;
    std::string charset;
    FT_LibraryRec_* library = nullptr; // FreeType's FT_Library
    FT_FaceRec_* face = nullptr;       // FreeType's FT_Face
};

// One glyph rasterised for its texture: bitmap size and bearings, texture sides (powers of two,
// at least 1), luminance-alpha texels row by row from the top, pen advance in whole pixels.
struct GlyphImage {
    int width = 0, rows = 0, left = 0, top = 0;
    int textureWidth = 1, textureHeight = 1;
    int advance = 0;
    std::vector<unsigned char> texels = {0, 0};
};

// Opens the font file at the size in points and builds codes 11 to 254; throws runtime_error
// "buildFont: <path>: <failing step's message>[: FreeType's reason]". A size below 1, and no
// current GL context (buildFont before createWindow), end the program through fatalError.
void buildFont(Font& font, const std::string& path, int size);
// Starts the font's FreeType library and opens its face at the size, without GL; throws
// runtime_error (the face's message for a file that is no usable font).
void openFontFace(Font& font, const std::string& path, int size);
// Rasterises code's glyph without GL; one that cannot be rendered (or 1-bit bitmaps aside, is
// not 8-bit grey) comes back empty with its advance. Throws when the glyph cannot be loaded.
GlyphImage rasteriseGlyph(FT_FaceRec_* face, unsigned char code);
// Allocates the font's lists and textures and builds every glyph, filling the advances.
void buildGlyphs(Font& font);
// Opens the font as buildFont does and rasterises codes 11 to 254 without GL; throws as buildFont.
std::vector<GlyphImage> rasteriseFont(Font& font, const std::string& path, int size);
// Allocates the font's lists and textures and builds them from rasteriseFont's glyphs.
void buildGlyphsFrom(Font& font, const std::vector<GlyphImage>& glyphs);
// Builds code's display list and keeps its pixels for the texture, uploaded on the first draw;
// returns its advance in pixels (0 when none).
float buildGlyph(FT_FaceRec_* face, unsigned char code, unsigned int listBase,
                 unsigned int* glyphTextures);

// The four take the text as latin1Text reads it.
// Uploads the pixels of the text's glyphs that have not been drawn yet (printText does it).
void uploadGlyphs(const Font& font, const std::string& text);
// Draws the text with its first pen position at (x, y) on the baseline, glyphs scaled.
void printText(const Font& font, float x, float y, const std::string& text, float scale);
// Sum of the advances of the text's characters, times the scale.
float textWidth(const Font& font, const std::string& text, float scale);
// Draws the text centred on (x, y) in a box textWidth wide and scale x size high.
void printTextCentred(const Font& font, float x, float y, const std::string& text, float scale);

} // namespace taupier
