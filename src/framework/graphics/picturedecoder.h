// The texture loader's decoding of pictures other than BMP, into the image library's surfaces:
// for the programs that look at the decoded rows themselves (the tests, the fuzz targets).
#pragma once
#include <string>

struct SDL_Surface;

// Internal to the framework: kept out of the shared libraries' exported names.
#pragma GCC visibility push(hidden)
namespace taupier {

// Decodes a picture file's bytes with the one decoder its extension names (jpg, jpeg, png, tga)
// into the upload layout: RGBA rows for png, RGB rows otherwise; caller frees the surface. Bytes
// of another type, a damaged or cut picture, an empty one and one wider or higher than maxSide
// are fatal, with a message naming the path (and the type the bytes hold, when known).
SDL_Surface* decodePicture(const std::string& bytes, const std::string& path, int maxSide);

} // namespace taupier
#pragma GCC visibility pop
