// Graphics resources: BMP files, textures, sprites, and glyph atlases with their loader.
#pragma once
#include <cstdint>
#include <string>

namespace taupier {

// Width and height from a BMP file's header (the height as a row count, also for top-down files).
void readBmpSize(const std::string& path, int& width, int& height);
// Reads a 24- or 32-bit uncompressed BMP into a malloc'd buffer of tightly packed RGB, top row
// first; every other kind of file ends the program with a message naming the file and the reason.
void readBmp(const std::string& path, unsigned char*& pixels, int& width, int& height,
             int pixelSize);
// Reverses the order of the rows, replacing the buffer by a new malloc'd one.
void flipRows(unsigned char*& pixels, int width, int height, int pixelSize);

// One loaded image: GL texture name (-1 = none), size in pixels, whether alpha 0 is cut away.
struct Texture {
    int32_t id = -1;
    int32_t width = 0;
    int32_t height = 0;
    bool alphaTest = false;
};

// Loads an image file into the record, by its extension, giving back the texture it held first;
// a missing, undecodable, empty or too large file is fatal, and so is a path that is no regular
// file, and a call before createWindow (no current GL context).
void loadTexture(Texture& texture, const std::string& path, bool blackIsTransparent);
// Gives back the record's GL texture; it then holds none (id -1, size 0, no alpha test).
void releaseTexture(Texture& texture);
// Uploads a BMP as an opaque RGB texture and stores its name.
void uploadBmpOpaque(const std::string& path, unsigned int& textureName);
// Uploads a BMP as RGBA with alpha 0 on pure black pixels, 255 elsewhere, and stores its name.
void uploadBmpBlackKey(const std::string& path, unsigned int& textureName);
// Uploads a BMP as RGBA with alpha = max(R, G, B), and stores its name.
void uploadBmpBrightnessAlpha(const std::string& path, unsigned int& textureName);

// Pixel budget: no picture wider or higher than this is decoded, whatever OpenGL would take.
constexpr int pictureBudgetSide = 8192;
// The picture type the bytes begin like ("PNG", "JPEG", "GIF", "BMP"); empty text when none.
std::string pictureDataKind(const std::string& bytes);

// A picture decoded by the image library, opaque outside the loader.
struct PictureSurface;
// A picture file read and decoded for loadTexture, apart from its upload (which needs GL).
struct DecodedPicture {
    std::string path;
    int width = 0, height = 0;
    bool withAlpha = false;
    PictureSurface* surface = nullptr; // decoded by the image library, in the upload layout
    unsigned char* pixels = nullptr;   // a BMP's packed rows (malloc'd), RGBA when withAlpha
    std::string bytes; // instead of the surface, the file's bytes, decoded again at the upload
};
// Reads and decodes the file as loadTexture would, without GL; its failures are loadTexture's.
DecodedPicture decodeTextureFile(const std::string& path, bool blackIsTransparent, int maxSide);
// Reads and decodes the file as decodeTextureFile does, so that its failures come now, but
// keeps only the file's bytes of a picture that is no BMP, for an upload much later.
DecodedPicture decodeTextureFileForLater(const std::string& path, bool blackIsTransparent,
                                         int maxSide);
// Checks the picture against the GL limit and fills the record as uploadDecodedTexture does,
// with a texture name but no pixels yet; the texture the record held is given back first.
void nameDecodedTexture(Texture& texture, const DecodedPicture& picture);
// Uploads the picture into the texture that nameDecodedTexture named, then frees its pixels.
void uploadNamedTexture(const Texture& texture, DecodedPicture& picture);
// Uploads the picture into the record as loadTexture does, then frees its pixels.
void uploadDecodedTexture(Texture& texture, DecodedPicture& picture);
// Frees a decoded picture's pixels without uploading them.
void freeDecodedPicture(DecodedPicture& picture);

// Draws the texture as a quad centred on (x, y), scaled by one factor.
void drawSprite(const Texture& texture, float x, float y, float scale);
// Draws the texture as a quad with its bottom-left corner at (x, y), scaled per axis.
void drawSpriteStretched(const Texture& texture, float x, float y, float scaleX, float scaleY);

// --- Glyph atlases ---

// One character's place in the atlas image, in texels (rows from the top); left 0 = absent.
struct Glyph {
    int top = 0, bottom = 0, baseline = 0, left = 0, right = 0;
    float advance = 0; // pixels, used when both sizes are -1
};

// A two-colour gradient (0xRRGGBB, top and bottom); both 0 = plain text.
struct TextStyle {
    unsigned char spareByte = 0; // 0 after start-up, never read by drawing
    int topColour = 0;
    int bottomColour = 0;
    int spareInt = 0; // -1 after start-up, never read by drawing
};

constexpr int glyphAtlasStyleCount = 10;
constexpr int glyphAtlasCount = 100;

// A bitmap font: one texture and the table of where each byte's glyph lies in it.
struct GlyphAtlas {
    TextStyle styles[glyphAtlasStyleCount];
    Glyph glyphs[256];
    int textureWidth = 0, textureHeight = 0; // drawing does nothing while either is 0
    int maxGlyphWidth = 0;                   // largest right - left
    int lineHeight = 0;                      // largest bottom - top
    int maxDescent = 0;                      // largest bottom - baseline
    int maxAscent = 0;                       // largest baseline - top
    unsigned texture = 0;                    // 0 = none
};

// The program's atlases, drawn by the scene module's atlas text.
extern GlyphAtlas glyphAtlases[glyphAtlasCount];

// Sets every atlas's styles to (0, 0, 0, -1), zeroes its glyphs and forgets its texture.
void resetGlyphAtlases();

struct TextBuffer;

// Reads block and glyph lines from the cursor on into the atlas's glyphs and maxima; never reads
// outside the text, whatever it holds.
void parseGlyphAtlasText(GlyphAtlas& atlas, TextBuffer& text);
// Loads base + ".txt" and base + ".bmp" into the atlas, replacing its texture; a missing file is
// fatal ("<file> non trouv\xE9"), and so is a call before createWindow. Always true.
bool loadGlyphAtlas(GlyphAtlas& atlas, const std::string& baseName);
// Gives back the atlas's texture; it then holds nothing, as after start-up: no glyphs, sizes
// and maxima 0, every style (0, 0, 0, -1).
void releaseGlyphAtlas(GlyphAtlas& atlas);

} // namespace taupier
