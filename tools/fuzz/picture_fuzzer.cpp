// Picture decoding as the texture loader does it, without GL: the first byte chooses the name's
// extension, the rest is the file. Every picture that decodes keeps within the pixel budget and
// holds at least one pixel.
#include "files.h"
#include "graphics.h"
#include "picturedecoder.h"

#include <SDL.h>

#include <cstdlib>

using namespace taupier;

namespace {
const char* const names[] = {"fuzz.jpg", "fuzz.png", "fuzz.tga", "fuzz.JPEG", "fuzz"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* name = names[data[0] % (sizeof names / sizeof names[0])];
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        SDL_Surface* decoded = decodePicture(bytes, name, pictureBudgetSide);
        if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > pictureBudgetSide ||
            decoded->h > pictureBudgetSide)
            std::abort();
        SDL_FreeSurface(decoded);
    } catch (const FatalErrorThrown&) {
    }
    return 0;
}
