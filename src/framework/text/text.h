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
    unsigned code = 0;
    int length = 0;
};
// The character that starts at the byte: a valid UTF-8 sequence stands for its character, any
// other byte alone for the Latin-1 character it is.
TextCharacter characterAt(const std::string& text, size_t at);
// The text's characters one byte each, the codes glyph atlases are indexed by; a character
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

// One TrueType font rasterised into a texture and a display list per byte code, and per other
// character on its first use. A font owns its GL names and FreeType objects, so it is not copied.
struct Font {
    Font(); // not built yet, line spacing 1.3, the usual 106-character set
    // Gives back the FreeType objects and glyph bitmaps; not the GL names (releaseFont does).
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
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

// Internal: what rasteriseGlyph gives buildFont.
// One glyph rasterised for its texture: bitmap size and bearings, texture sides (powers of two,
// at least 1), luminance-alpha texels row by row from the top, pen advance in whole pixels.
struct GlyphImage {
    int width = 0, rows = 0, left = 0, top = 0;
    int textureWidth = 1, textureHeight = 1;
    int advance = 0;
    std::vector<unsigned char> texels = {0, 0};
};

// Opens the font file at the size in points and builds codes 11 to 254, after giving back what
// the font held; throws runtime_error "buildFont: <path>: <failing step's message>[: FreeType's
// reason]", also for a font in which no printable ASCII glyph has pixels (a cut file, say). A
// size below 1, and no current GL context (buildFont before createWindow), end the program
// through fatalError.
void buildFont(Font& font, const std::string& path, int size);
// Gives back everything the font holds (needs its GL context): it is as before its first build,
// its line spacing and character set kept.
void releaseFont(Font& font);
// Internal: the steps of buildFont, for the text module and its tests.
// Starts the font's FreeType library and opens its face at the size, without GL, after closing
// the face it had; throws runtime_error (the face's message for a file that is no usable font).
void openFontFace(Font& font, const std::string& path, int size);
// Internal: a step of buildFont.
// Rasterises code's glyph without GL; one that cannot be rendered (or 1-bit bitmaps aside, is
// not 8-bit grey) comes back empty with its advance. Throws when the glyph cannot be loaded.
GlyphImage rasteriseGlyph(FT_FaceRec_* face, unsigned char code);
// Internal: a step of buildFont.
// Allocates the font's lists and textures and builds every glyph, filling the advances.
void buildGlyphs(Font& font);
// Internal: a step of buildFont.
// Opens the font as buildFont does and rasterises codes 11 to 254 without GL; throws as buildFont.
std::vector<GlyphImage> rasteriseFont(Font& font, const std::string& path, int size);
// Internal: a step of buildFont.
// Allocates the font's lists and textures, after giving back those it had, and builds them from
// rasteriseFont's glyphs.
void buildGlyphsFrom(Font& font, const std::vector<GlyphImage>& glyphs);
// Internal: a step of buildFont.
// Builds code's display list and keeps its pixels for the texture, uploaded on the first draw;
// returns its advance in pixels (0 when none).
float buildGlyph(FT_FaceRec_* face, unsigned char code, unsigned int listBase,
                 unsigned int* glyphTextures);

// The edges of a text's inked pixels as drawn at a scale, from the pen position on the baseline,
// y upwards: columns from left to right, rows from bottom to top. All 0 for a text without ink.
struct InkBox {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Texts are read as characterAt reads them, UTF-8 or Latin-1. A character beyond the lists of
// codes 10 to 254 (U+00FF and above) gets its glyph on first use, the font's missing-glyph box
// when the font lacks it.

// Internal: a step of printText.
// The display lists that draw the text, one per character; uploads the pixels that wait and
// makes the glyphs of characters beyond the lists (printText calls it).
std::vector<unsigned int> textLists(const Font& font, const std::string& text);
// Internal: a step of printText.
// Uploads the pixels of the text's glyphs that have not been drawn yet (printText does it).
void uploadGlyphs(const Font& font, const std::string& text);
// Draws the text with its first pen position at (x, y) on the baseline, glyphs scaled.
void printText(const Font& font, float x, float y, const std::string& text, float scale);
// Sum of the advances of the text's characters, times the scale; the bearings are not counted.
float textWidth(const Font& font, const std::string& text, float scale);
// Where the text's ink lies when drawn at the scale, bearings counted.
InkBox drawnTextBox(const Font& font, const std::string& text, float scale);
// Draws the text centred on (x, y) in a box textWidth wide and scale x size high.
void printTextCentred(const Font& font, float x, float y, const std::string& text, float scale);
// Draws the text with the middle of its drawnTextBox on (x, y).
void printTextCentredOnInk(const Font& font, float x, float y, const std::string& text,
                           float scale);

} // namespace taupier
