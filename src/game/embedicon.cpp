// Build tool: turns PNG icons into the C++ table of the window's _NET_WM_ICON values.
// Usage: embedicon OUTPUT.cpp ICON.png...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace {
// Writes the icon as its width, its height and its pixels as 0xAARRGGBB, top row first.
bool writeIcon(FILE* out, const char* path, int& values) {
    // IMG_Load picks the decoder from the file's content and returns null for a missing or
    // undecodable file; main then names that path and gives up the whole table.
    SDL_Surface* decoded = IMG_Load(path);
    if (!decoded) return false;
    // Masks rather than byte positions fix the layout, so an opaque red pixel reads as the number
    // 0xffff0000 on either byte order. Bshift stays 0 from the empty initialiser.
    SDL_PixelFormat argb = {};
    argb.BitsPerPixel = 32;
    argb.BytesPerPixel = 4;
    argb.Amask = 0xff000000u;
    argb.Rmask = 0xff0000;
    argb.Gmask = 0xff00;
    argb.Bmask = 0xff;
    argb.Ashift = 24;
    argb.Rshift = 16;
    argb.Gshift = 8;
    SDL_Surface* s = SDL_ConvertSurface(decoded, &argb, SDL_SWSURFACE);
    SDL_FreeSurface(decoded);
    if (!s) return false;
    std::fprintf(out, "    %d, %d,\n", s->w, s->h);
    for (int row = 0; row < s->h; ++row) {
        // The pitch counts bytes and may include padding, so rows are found through it and not
        // through the width: with a pitch of 192, row 2 starts 96 values in.
        const Uint32* line = static_cast<const Uint32*>(s->pixels) + row * s->pitch / 4;
        std::fprintf(out, "   ");
        for (int x = 0; x < s->w; ++x)
            std::fprintf(out, " 0x%08xu,", static_cast<unsigned>(line[x]));
        std::fprintf(out, "\n");
    }
    // The 2 stands for the width and height written before the pixels: a 16 x 16 icon adds 258.
    values += 2 + s->w * s->h;
    SDL_FreeSurface(s);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: embedicon OUTPUT.cpp ICON.png...\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    // A const at namespace scope is private to its file in C++; the extern declarations ahead of
    // the definitions let main.cpp link to both names.
    std::fprintf(out, "// Made by embedicon from the game's icons.\n#include <cstdint>\n\n"
                      "extern const uint32_t gameIcon[];\nextern const int gameIconValues;\n\n"
                      "const uint32_t gameIcon[] = {\n");
    int values = 0;
    for (int k = 2; k < argc; ++k)
        if (!writeIcon(out, argv[k], values)) {
            std::fprintf(stderr, "embedicon: cannot read %s\n", argv[k]);
            // Closed first, then removed, so a half-written table is not left for the build to
            // compile.
            std::fclose(out);
            std::remove(argv[1]);
            return 1;
        }
    std::fprintf(out, "};\nconst int gameIconValues = %d;\n", values);
    return std::fclose(out) == 0 ? 0 : 1;
}
