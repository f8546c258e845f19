/*
 * Decodes an image file through SDL_image and converts each pixel, whatever the surface's layout,
 * to RGBA bytes.
 */
#include "picture.h"

#include <SDL_image.h>

#include <cstring>

DecodedPicture decodePicture(const std::string& path) {
    DecodedPicture picture;
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) return picture;
    picture.width = decoded->w;
    picture.height = decoded->h;
    const SDL_PixelFormat* format = decoded->format;
    for (int row = 0; row < decoded->h; ++row)
        for (int x = 0; x < decoded->w; ++x) {
            // Texels of 1 to 4 bytes, in the surface's own layout: read whole, then unpacked.
            Uint32 value = 0;
            // Rows may end in padding, so they are stepped by pitch: with 3 texels of 3 bytes and
            // a pitch of 12, row 1 starts at byte 12, not 9.
            const Uint8* p = static_cast<const Uint8*>(decoded->pixels) + row * decoded->pitch +
                             x * format->BytesPerPixel;
            std::memcpy(&value, p, format->BytesPerPixel);
            Texel texel;
            // Looks up palette indices as well, and gives alpha 255 when the format has none.
            SDL_GetRGBA(value, decoded->format, &texel.r, &texel.g, &texel.b, &texel.a);
            picture.texels.push_back(texel);
        }
    SDL_FreeSurface(decoded);
    return picture;
}
