#include "files.h"
#include "graphics.h"
#include "picturedecoder.h"
#include "text.h"

#include <GL/gl.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace taupier {

namespace {
// An uncompressed picture of the largest size the budget allows, with room for its headers.
constexpr long long pictureFileLimit = 256LL << 20;

// OpenGL's initial unpack state, which every upload leaves behind.
constexpr int defaultUnpackAlignment = 4;

GLuint newNearestTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    return name;
}

void restoreUnpackDefaults() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, defaultUnpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Tightly packed rows: at the default alignment of 4, rows of 3-pixel RGB images would skew.
void uploadPacked(const unsigned char* pixels, int width, int height, bool withAlpha) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, withAlpha ? GL_RGBA8 : GL_RGB8, width, height, 0,
                 withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
    restoreUnpackDefaults();
}

// The pixel budget, and never more than the GL implementation takes.
int maxTextureSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side < pictureBudgetSide ? side : pictureBudgetSide;
}

// Before createWindow no GL context is current, and every GL call would be lost.
bool glContextCurrent() {
    return glGetString(GL_VERSION) != nullptr;
}

[[noreturn]] void stopWithoutContext(const char* call, const std::string& path) {
    fatalError(std::string(call) + ": " + path + ": no current OpenGL context: call createWindow " +
               "before " + call);
}

// The side a picture may have: the GL's limit, or the budget while no context is current, so
// that the file's own failures, which need no GL, come before the missing context.
int sideLimit() {
    return glContextCurrent() ? maxTextureSide() : pictureBudgetSide;
}

std::string pictureSize(int width, int height) {
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

void refuseOversized(const std::string& path, int width, int height, int maxSide) {
    if (width <= maxSide && height <= maxSide) return;
    fatalError(path + ": " + pictureSize(width, height) + ", larger than the " +
               std::to_string(maxSide) + " x " + std::to_string(maxSide) + " the loader takes");
}

void refuseEmpty(const std::string& path, int width, int height) {
    if (width > 0 && height > 0) return;
    fatalError(path + ": " + pictureSize(width, height) + ", an empty picture");
}

// Only "png" pictures keep their alpha.
bool pictureAlpha(const std::string& path) {
    std::string extension = fileExtension(path);
    makeLowerCase(extension);
    return extension == "png";
}

enum class AlphaRule { opaque, blackKey, brightness };

unsigned char alphaOf(const unsigned char* rgb, AlphaRule rule) {
    if (rule == AlphaRule::blackKey) return rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0 ? 0 : 255;
    unsigned char brightest = rgb[0] > rgb[1] ? rgb[0] : rgb[1];
    return brightest > rgb[2] ? brightest : rgb[2];
}

// Tightly packed BMP pixels with the alpha the rule gives them: RGB for the opaque rule, RGBA
// otherwise. A picture larger than the limit is refused from its header, before its pixels are
// read.
unsigned char* decodeBmp(const std::string& path, AlphaRule rule, int maxSide, int& width,
                         int& height) {
    readBmpSize(path, width, height);
    refuseOversized(path, width, height, maxSide);
    unsigned char* rgb = nullptr;
    readBmp(path, rgb, width, height, 3);
    if (rule == AlphaRule::opaque) return rgb;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    unsigned char* rgba = static_cast<unsigned char*>(std::malloc(count * 4));
    if (!rgba) {
        std::free(rgb);
        fatalError(path + ": out of memory for the texture");
    }
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* in = rgb + 3 * i;
        unsigned char* out = rgba + 4 * i;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = alphaOf(in, rule);
    }
    std::free(rgb);
    return rgba;
}

// The three BMP uploads differ only in the alpha they give each pixel; the size read comes back
// with the name.
unsigned int uploadBmp(const char* call, const std::string& path, AlphaRule rule, int& width,
                       int& height) {
    unsigned char* pixels = decodeBmp(path, rule, sideLimit(), width, height);
    if (!glContextCurrent()) {
        std::free(pixels);
        stopWithoutContext(call, path);
    }
    unsigned int name = newNearestTexture();
    uploadPacked(pixels, width, height, rule != AlphaRule::opaque);
    std::free(pixels);
    return name;
}

// Masks of SDL pixels whose bytes lie in memory as R, G, B (and A).
struct ByteOrderMasks {
    Uint32 r, g, b, a;
};

ByteOrderMasks uploadMasks(bool withAlpha) {
    if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
        return withAlpha ? ByteOrderMasks{0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}
                         : ByteOrderMasks{0xFF0000, 0x00FF00, 0x0000FF, 0};
    return withAlpha ? ByteOrderMasks{0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}
                     : ByteOrderMasks{0x0000FF, 0x00FF00, 0xFF0000, 0};
}

// Unpack settings under which OpenGL steps `pitch` bytes from one row to the next.
struct RowLayout {
    bool possible;
    int alignment;
    int rowLength;
};

RowLayout rowLayoutFor(int width, int bytesPerPixel, int pitch) {
    int packed = width * bytesPerPixel;
    if (pitch < packed) return {false, 0, 0};
    if (pitch % bytesPerPixel == 0) return {true, 1, pitch / bytesPerPixel};
    for (int alignment : {2, 4, 8})
        if ((packed + alignment - 1) / alignment * alignment == pitch) return {true, alignment, 0};
    return {false, 0, 0};
}

bool inUploadLayout(const SDL_Surface* surface, bool withAlpha) {
    const SDL_PixelFormat* f = surface->format;
    ByteOrderMasks m = uploadMasks(withAlpha);
    return !f->palette && f->BitsPerPixel == (withAlpha ? 32 : 24) && f->Rmask == m.r &&
           f->Gmask == m.g && f->Bmask == m.b && f->Amask == m.a &&
           rowLayoutFor(surface->w, f->BytesPerPixel, surface->pitch).possible;
}

// SDL_ConvertSurface turns palettes, colour keys and other channel orders into the upload
// layout; a colour key becomes alpha 0 when the layout has alpha.
SDL_Surface* convertForUpload(SDL_Surface* surface, bool withAlpha) {
    ByteOrderMasks m = uploadMasks(withAlpha);
    SDL_Surface* model =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, withAlpha ? 32 : 24, m.r, m.g, m.b, m.a);
    if (!model) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurface(surface, model->format, SDL_SWSURFACE);
    SDL_FreeSurface(model);
    return converted;
}

void uploadSurface(SDL_Surface* surface, bool withAlpha) {
    SDL_LockSurface(surface);
    RowLayout layout = rowLayoutFor(surface->w, surface->format->BytesPerPixel, surface->pitch);
    glPixelStorei(GL_UNPACK_ALIGNMENT, layout.alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, layout.rowLength);
    glTexImage2D(GL_TEXTURE_2D, 0, withAlpha ? GL_RGBA8 : GL_RGB8, surface->w, surface->h, 0,
                 withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, surface->pixels);
    restoreUnpackDefaults();
    SDL_UnlockSurface(surface);
}

// A decoded picture's handle is the image library's surface under the loader's own name.
SDL_Surface* librarySurface(PictureSurface* surface) {
    return reinterpret_cast<SDL_Surface*>(surface);
}

// Decoders by lower-cased extension. Only the named decoder ever sees a file, so bytes that
// claim another type never reach a decoder they were not meant for.
struct PictureType {
    const char* extension;
    const char* kind;
    int (*matches)(SDL_RWops*); // null: the format has no signature to test
    SDL_Surface* (*decode)(SDL_RWops*);
};

const PictureType pictureTypes[] = {
    {"jpg", "JPEG", IMG_isJPG, IMG_LoadJPG_RW},
    {"jpeg", "JPEG", IMG_isJPG, IMG_LoadJPG_RW},
    {"png", "PNG", IMG_isPNG, IMG_LoadPNG_RW},
    {"tga", "TGA", nullptr, IMG_LoadTGA_RW},
};

const PictureType* pictureTypeOf(const std::string& path) {
    std::string extension = fileExtension(path);
    makeLowerCase(extension);
    for (const PictureType& type : pictureTypes)
        if (extension == type.extension) return &type;
    return nullptr;
}

int bigEndian16(const unsigned char* p) {
    return p[0] << 8 | p[1];
}

bool isFrameMarker(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Past the entropy-coded data of a scan: up to the next marker that is neither a stuffed zero
// nor a restart marker.
size_t skipScanData(const unsigned char* p, size_t n, size_t i) {
    while (i + 1 < n && !(p[i] == 0xFF && p[i + 1] != 0 && (p[i + 1] < 0xD0 || p[i + 1] > 0xD7)))
        ++i;
    return i;
}

// Walks a JPEG's segments and scans. True when they run on to the end-of-image marker, the
// one sign that the decoder will have had every row (it fills missing rows with grey and says
// nothing); the frame's size, when found, goes into width and height.
bool jpegIsWhole(const std::string& bytes, int& width, int& height) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF) return false;
        unsigned char marker = p[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0xD9) return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
        if (i + 2 > n) return false;
        size_t length = static_cast<size_t>(bigEndian16(p + i));
        if (length < 2 || length > n - i) return false;
        if (isFrameMarker(marker) && length >= 7) {
            height = bigEndian16(p + i + 3);
            width = bigEndian16(p + i + 5);
        }
        i += length;
        if (marker == 0xDA) i = skipScanData(p, n, i);
    }
    return false;
}

uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(bigEndian16(p)) << 16 | static_cast<uint32_t>(bigEndian16(p + 2));
}

// Walks a PNG's chunks: true when each lies whole inside the file and they run on to IEND. The
// image library's reader ignores short reads, so the PNG decoder fed a cut or lying chunk
// would read stale bytes for ever.
bool pngIsWhole(const std::string& bytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    size_t i = 8; // the signature
    while (i <= n && n - i >= 12) {
        uint32_t length = bigEndian32(p + i);
        if (length > n - i - 12) return false;
        if (bytes.compare(i + 4, 4, "IEND") == 0) return true;
        i += 12 + length;
    }
    return false;
}

// The size a header promises, read before any decoding so that the decoder never makes room
// for a picture that is to be refused; 0 when it cannot be told.
void headerSize(const PictureType& type, const std::string& bytes, int& width, int& height) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string kind = type.kind;
    if (kind == "PNG" && bytes.size() >= 24) {
        width = static_cast<int>(bigEndian32(p + 16));
        height = static_cast<int>(bigEndian32(p + 20));
    } else if (kind == "TGA" && bytes.size() >= 16) {
        width = p[12] | p[13] << 8;
        height = p[14] | p[15] << 8;
    }
}

int littleEndian16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}

// Whether a TGA holds all the pixel data its header gives, raw or run-length coded: the image
// library's reader takes what is missing for pixels, so a few header bytes would otherwise
// become a texture of hundreds of megabytes. Types without a known layout are the decoder's.
bool tgaIsWhole(const std::string& bytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (n < 18) return false;
    int type = p[2] & ~8; // 8 marks run-length coding
    if (type < 1 || type > 3) return true;
    size_t mapBytes = p[1] ? static_cast<size_t>(littleEndian16(p + 5)) * ((p[7] + 7) / 8) : 0;
    size_t i = 18 + p[0] + mapBytes;
    size_t pixelBytes = (p[16] + 7) / 8;
    size_t pixels = static_cast<size_t>(littleEndian16(p + 12)) * littleEndian16(p + 14);
    if (i > n || pixelBytes == 0) return false;
    if (!(p[2] & 8)) return pixels <= (n - i) / pixelBytes;
    // Packets: a count byte, then one pixel repeated (high bit set) or that many pixels.
    for (size_t done = 0; done < pixels;) {
        if (i >= n) return false;
        size_t count = (p[i] & 0x7F) + 1u;
        size_t held = p[i] & 0x80 ? pixelBytes : count * pixelBytes;
        if (held > n - i - 1) return false;
        i += 1 + held;
        done += count;
    }
    return true;
}

bool hasSignature(const PictureType& type, const std::string& bytes) {
    if (!type.matches) return true;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    bool matches = source && type.matches(source);
    if (source) SDL_RWclose(source);
    return matches;
}

// Stops, naming the file, before the decoder sees bytes of another type, a picture that does
// not run to its end, or one whose header promises a size above the limit.
void checkBeforeDecoding(const PictureType& type, const std::string& bytes, const std::string& path,
                         int maxSide) {
    std::string kind = type.kind;
    int width = 0, height = 0;
    // A file that opens as a JPEG but stops early is called cut, not foreign.
    if (kind == "JPEG" && bytes.compare(0, 2, "\xFF\xD8") == 0 &&
        !jpegIsWhole(bytes, width, height))
        fatalError(path + ": JPEG data cut short, without its end-of-image marker");
    if (!hasSignature(type, bytes)) {
        std::string held = pictureDataKind(bytes);
        fatalError(path + ": not a " + kind + " file" +
                   (held.empty() ? "" : " (it holds " + held + " data)"));
    }
    if (kind == "PNG" && !pngIsWhole(bytes))
        fatalError(path + ": PNG data cut short, without its IEND chunk");
    headerSize(type, bytes, width, height);
    refuseOversized(path, width, height, maxSide);
    if (kind == "TGA") {
        if (bytes.size() >= 16) refuseEmpty(path, width, height);
        if (!tgaIsWhole(bytes))
            fatalError(path + ": TGA pixel data cut short, the file holds less than its header "
                              "gives");
    }
}

// The decoder's surface, or an orderly stop that names the file.
SDL_Surface* decodeAs(const PictureType& type, const std::string& bytes, const std::string& path,
                      int maxSide) {
    checkBeforeDecoding(type, bytes, path, maxSide);
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) fatalError(path + ": " + SDL_GetError());
    SDL_Surface* decoded = type.decode(source);
    SDL_RWclose(source);
    if (!decoded) fatalError(path + ": " + IMG_GetError());
    return decoded;
}

// The file's bytes as the decoders take them; a file that cannot be opened, and one larger than
// any picture the budget lets through, are fatal before anything is read.
std::string pictureBytes(const std::string& path) {
    FILE* file = openRegularFileOrStop(path);
    long long size = openFileSize(file);
    if (size > pictureFileLimit) {
        std::fclose(file);
        fatalError(path + ": picture file of " + std::to_string(size) + " bytes, larger than the " +
                   std::to_string(pictureFileLimit) + " a picture file may have");
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    // A file that shrank since its size was taken gives what is there.
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

} // namespace

std::string pictureDataKind(const std::string& bytes) {
    struct Signature {
        const char* bytes;
        size_t length;
        const char* kind;
    };
    static const Signature signatures[] = {
        {"\x89PNG\r\n\x1A\n", 8, "PNG"},
        {"\xFF\xD8\xFF", 3, "JPEG"},
        {"GIF8", 4, "GIF"},
        {"BM", 2, "BMP"},
    };
    for (const Signature& s : signatures)
        if (bytes.compare(0, s.length, s.bytes, s.length) == 0) return s.kind;
    return "";
}

SDL_Surface* decodePicture(const std::string& bytes, const std::string& path, int maxSide) {
    const PictureType* type = pictureTypeOf(path);
    if (!type)
        fatalError(path + ": not a picture type the loader reads (bmp, jpg, jpeg, png, tga)");
    SDL_Surface* decoded = decodeAs(*type, bytes, path, maxSide);
    if (decoded->w > maxSide || decoded->h > maxSide || decoded->w <= 0 || decoded->h <= 0) {
        int width = decoded->w, height = decoded->h;
        SDL_FreeSurface(decoded);
        refuseOversized(path, width, height, maxSide);
        refuseEmpty(path, width, height);
    }
    bool withAlpha = pictureAlpha(path);
    if (inUploadLayout(decoded, withAlpha)) return decoded;
    SDL_Surface* converted = convertForUpload(decoded, withAlpha);
    SDL_FreeSurface(decoded);
    if (!converted) fatalError(path + ": " + SDL_GetError());
    return converted;
}

void uploadBmpOpaque(const std::string& path, unsigned int& textureName) {
    int width = 0, height = 0;
    textureName = uploadBmp("uploadBmpOpaque", path, AlphaRule::opaque, width, height);
}

void uploadBmpBlackKey(const std::string& path, unsigned int& textureName) {
    int width = 0, height = 0;
    textureName = uploadBmp("uploadBmpBlackKey", path, AlphaRule::blackKey, width, height);
}

void uploadBmpBrightnessAlpha(const std::string& path, unsigned int& textureName) {
    int width = 0, height = 0;
    textureName = uploadBmp("uploadBmpBrightnessAlpha", path, AlphaRule::brightness, width, height);
}

namespace {
// Decodes the file; the bytes of a picture that is no BMP stay in keptBytes when one is given.
DecodedPicture decodeFile(const std::string& path, bool blackIsTransparent, int maxSide,
                          std::string* keptBytes) {
    // Both readers below open the file as a regular one, or stop with its name.
    DecodedPicture picture;
    picture.path = path;
    std::string extension = fileExtension(path);
    makeLowerCase(extension);
    if (extension == "bmp") {
        AlphaRule rule = blackIsTransparent ? AlphaRule::blackKey : AlphaRule::opaque;
        picture.pixels = decodeBmp(path, rule, maxSide, picture.width, picture.height);
        picture.withAlpha = blackIsTransparent;
        return picture;
    }
    picture.withAlpha = pictureAlpha(path);
    std::string bytes = pictureBytes(path);
    SDL_Surface* surface = decodePicture(bytes, path, maxSide);
    picture.surface = reinterpret_cast<PictureSurface*>(surface);
    picture.width = surface->w;
    picture.height = surface->h;
    if (keptBytes) *keptBytes = std::move(bytes);
    return picture;
}
} // namespace

DecodedPicture decodeTextureFile(const std::string& path, bool blackIsTransparent, int maxSide) {
    return decodeFile(path, blackIsTransparent, maxSide, nullptr);
}

DecodedPicture decodeTextureFileForLater(const std::string& path, bool blackIsTransparent,
                                         int maxSide) {
    std::string bytes;
    DecodedPicture picture = decodeFile(path, blackIsTransparent, maxSide, &bytes);
    if (picture.surface) {
        // Decoding the same bytes again gives the same pixels, and the bytes are far fewer.
        SDL_FreeSurface(librarySurface(picture.surface));
        picture.surface = nullptr;
        picture.bytes = std::move(bytes);
    }
    return picture;
}

void nameDecodedTexture(Texture& texture, const DecodedPicture& picture) {
    if (!glContextCurrent()) stopWithoutContext("nameDecodedTexture", picture.path);
    // Decoded before the limit was known, a picture still meets it here, or nothing is uploaded.
    refuseOversized(picture.path, picture.width, picture.height, maxTextureSide());
    releaseTexture(texture);
    texture.width = picture.width;
    texture.height = picture.height;
    texture.id = static_cast<int32_t>(newNearestTexture());
    texture.alphaTest = picture.withAlpha;
}

void uploadNamedTexture(const Texture& texture, DecodedPicture& picture) {
    if (!picture.bytes.empty()) {
        picture.surface = reinterpret_cast<PictureSurface*>(
            decodePicture(picture.bytes, picture.path, maxTextureSide()));
        picture.bytes = std::string();
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.id));
    if (picture.surface)
        uploadSurface(librarySurface(picture.surface), picture.withAlpha);
    else
        uploadPacked(picture.pixels, picture.width, picture.height, picture.withAlpha);
    freeDecodedPicture(picture);
}

void uploadDecodedTexture(Texture& texture, DecodedPicture& picture) {
    nameDecodedTexture(texture, picture);
    uploadNamedTexture(texture, picture);
}

void freeDecodedPicture(DecodedPicture& picture) {
    if (picture.surface) SDL_FreeSurface(librarySurface(picture.surface));
    std::free(picture.pixels);
    picture.surface = nullptr;
    picture.pixels = nullptr;
    picture.bytes = std::string();
}

void releaseTexture(Texture& texture) {
    // Name 0 is OpenGL's default texture, which is never given back.
    if (texture.id > 0) {
        GLuint name = static_cast<GLuint>(texture.id);
        glDeleteTextures(1, &name);
    }
    texture = Texture();
}

void loadTexture(Texture& texture, const std::string& path, bool blackIsTransparent) {
    DecodedPicture picture = decodeTextureFile(path, blackIsTransparent, sideLimit());
    if (!glContextCurrent()) {
        freeDecodedPicture(picture);
        stopWithoutContext("loadTexture", path);
    }
    uploadDecodedTexture(texture, picture);
}

} // namespace taupier
