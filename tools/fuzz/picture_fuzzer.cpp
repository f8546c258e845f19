// Picture decoding as the texture loader does it, without GL: the first byte chooses the name's
// extension, the rest is the file. The limit stands for GL_MAX_TEXTURE_SIZE.
#include "files.h"
#include "graphics.h"
#include "picturedecoder.h"

#include <SDL.h>

namespace {
const char* const names[] = {"fuzz.jpg", "fuzz.png", "fuzz.tga", "fuzz.JPEG", "fuzz"};
constexpr int maxSide = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* name = names[data[0] % (sizeof names / sizeof names[0])];
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        SDL_FreeSurface(decodePicture(bytes, name, maxSide));
    } catch (const FatalErrorThrown&) {
    }
    return 0;
}
