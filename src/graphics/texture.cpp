/*
 * Turns image files into OpenGL textures along two routes. A BMP is read into a packed RGB buffer
 * and given an alpha channel when its rule asks for one; other formats are decoded by SDL_image
 * and converted only if OpenGL cannot take their pixels as they lie. Both routes create the
 * texture just before sending the pixels, because the upload goes to whichever texture is bound.
 * The pixel-unpack settings are shared OpenGL state, so each upload sets what it needs and then
 * puts the defaults back. A GL context must be current, and failures found here go to fatalError.
 */
#include "files.h"
#include "graphics.h"
#include "text.h"

#include <GL/gl.h>
#include <SDL_image.h>

#include <cstdlib>

namespace {
// OpenGL's initial unpack state, which every upload leaves behind.
constexpr int defaultUnpackAlignment = 4;

// The new texture stays bound on return. The minifying filter has to be set: OpenGL's default one
// expects mipmaps, and a texture without them would be incomplete.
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
    // Zero makes OpenGL take the row length from the image's width again.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Tightly packed rows: at the default alignment of 4, rows of 3-pixel RGB images would skew.
void uploadPacked(const unsigned char* pixels, int width, int height, bool withAlpha) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, withAlpha ? GL_RGBA8 : GL_RGB8, width, height, 0,
                 withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
    restoreUnpackDefaults();
}

enum class AlphaRule { opaque, blackKey, brightness };

// Under blackKey only exact black vanishes: (0,0,0) gives 0, while (1,0,0) gives 255. Under
// brightness the largest channel is the alpha, so (10,200,30) gives 200. Opaque images never get
// here, as uploadBmp returns before asking.
unsigned char alphaOf(const unsigned char* rgb, AlphaRule rule) {
    if (rule == AlphaRule::blackKey) return rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0 ? 0 : 255;
    unsigned char brightest = rgb[0] > rgb[1] ? rgb[0] : rgb[1];
    return brightest > rgb[2] ? brightest : rgb[2];
}

// The three BMP uploads differ only in the alpha they give each pixel. The reader has
// already probed the file and sized the image, so the size comes back with the name.
unsigned int uploadBmp(const std::string& path, AlphaRule rule, int& width, int& height) {
    unsigned char* rgb = nullptr;
    // The reader allocates the buffer with malloc; this function owns it and frees it on both
    // return paths.
    readBmp(path, rgb, width, height, 3);
    unsigned int name = newNearestTexture();
    if (rule == AlphaRule::opaque) {
        uploadPacked(rgb, width, height, false);
        std::free(rgb);
        return name;
    }
    // Widened before multiplying, so that a large picture's pixel count does not overflow int.
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    unsigned char* rgba = static_cast<unsigned char*>(std::malloc(count * 4));
    if (!rgba) fatalError(path + ": out of memory for the texture");
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* in = rgb + 3 * i;
        unsigned char* out = rgba + 4 * i;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = alphaOf(in, rule);
    }
    uploadPacked(rgba, width, height, true);
    std::free(rgb);
    std::free(rgba);
    return name;
}

// Masks of SDL pixels whose bytes lie in memory as R, G, B (and A).
struct ByteOrderMasks {
    Uint32 r, g, b, a;
};

// OpenGL reads GL_UNSIGNED_BYTE data in memory order, but SDL masks apply to the pixel as an
// integer, so the masks swap with the machine's byte order: red, the first byte, is the lowest one
// on a little-endian machine.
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

// A pitch of whole pixels is given as a row length: 3 RGB pixels take 9 bytes, and a pitch of 12
// means rows of 4 pixels. Otherwise padding must come from an alignment: 5 pixels take 15 bytes,
// and a pitch of 16 fits alignment 2. A pitch that neither explains is reported as not possible.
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
    // Only the pixel format of this 1x1 surface is wanted, as the pattern for the conversion.
    SDL_Surface* model =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, withAlpha ? 32 : 24, m.r, m.g, m.b, m.a);
    if (!model) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurface(surface, model->format, SDL_SWSURFACE);
    SDL_FreeSurface(model);
    return converted;
}

void uploadSurface(SDL_Surface* surface, bool withAlpha) {
    // SDL requires the lock before the pixels of some surfaces may be read.
    SDL_LockSurface(surface);
    RowLayout layout = rowLayoutFor(surface->w, surface->format->BytesPerPixel, surface->pitch);
    glPixelStorei(GL_UNPACK_ALIGNMENT, layout.alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, layout.rowLength);
    glTexImage2D(GL_TEXTURE_2D, 0, withAlpha ? GL_RGBA8 : GL_RGB8, surface->w, surface->h, 0,
                 withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, surface->pixels);
    restoreUnpackDefaults();
    SDL_UnlockSurface(surface);
}

void loadDecodedImage(Texture& texture, const std::string& path, bool withAlpha) {
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) fatalError(path + ": " + IMG_GetError());
    SDL_Surface* surface = decoded;
    // Without a conversion both pointers name the same surface, which the last SDL_FreeSurface
    // releases once. With one, the decoded surface is freed here, whether or not the conversion
    // succeeded.
    if (!inUploadLayout(decoded, withAlpha)) {
        surface = convertForUpload(decoded, withAlpha);
        SDL_FreeSurface(decoded);
        if (!surface) fatalError(path + ": " + SDL_GetError());
    }
    texture.width = surface->w;
    texture.height = surface->h;
    texture.id = static_cast<int32_t>(newNearestTexture());
    uploadSurface(surface, withAlpha);
    SDL_FreeSurface(surface);
    texture.alphaTest = withAlpha;
}
} // namespace

void uploadBmpOpaque(const std::string& path, unsigned int& textureName) {
    int width = 0, height = 0;
    textureName = uploadBmp(path, AlphaRule::opaque, width, height);
}

void uploadBmpBlackKey(const std::string& path, unsigned int& textureName) {
    int width = 0, height = 0;
    textureName = uploadBmp(path, AlphaRule::blackKey, width, height);
}

void uploadBmpBrightnessAlpha(const std::string& path, unsigned int& textureName) {
    int width = 0, height = 0;
    textureName = uploadBmp(path, AlphaRule::brightness, width, height);
}

// The extension, in any letter case, picks the route. The blackIsTransparent flag counts for BMP
// files alone; of the other formats, only PNG keeps an alpha channel.
void loadTexture(Texture& texture, const std::string& path, bool blackIsTransparent) {
    if (!fileExists(path)) fatalError(path);
    std::string extension = fileExtension(path);
    makeLowerCase(extension);
    if (extension != "bmp") {
        loadDecodedImage(texture, path, extension == "png");
        return;
    }
    AlphaRule rule = blackIsTransparent ? AlphaRule::blackKey : AlphaRule::opaque;
    texture.id = static_cast<int32_t>(uploadBmp(path, rule, texture.width, texture.height));
    texture.alphaTest = blackIsTransparent;
}
