// A program that makes one misuse of the framework, named by its argument, in the working folder
// the test prepared; what it leaves on standard error and in ERROR.txt is the test's to read.
#include "graphics.h"
#include "shell.h"
#include "sound.h"
#include "startup.h"
#include "text.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace taupier;

namespace {
// Kept at namespace scope so the lambdas below can use them without capturing; a capturing lambda
// would not convert to the plain function pointer in Misuse::run.
Font font;
Texture picture;
GlyphAtlas atlas;

void openWindow() {
    createWindow(app, 320, 240, "misuse");
}

struct Misuse {
    const char* name;
    void (*run)();
};

// The test passes these names as the argument and compares them exactly, so a name changed here
// must change in misuse_test.cpp too. Otherwise main falls through to the usage line and status 2.
const Misuse misuses[] = {
    {"noInitFramework",
     [] {
         openWindow();
         runMainLoop(app);
     }},
    {"buildFontBeforeCreateWindow",
     [] {
         initFramework();
         // The test puts a readable font.ttf in the folder, so the absent window is the only thing
         // wrong.
         buildFont(font, "font.ttf", 21);
     }},
    {"loadTextureBeforeCreateWindow",
     [] {
         initFramework();
         loadTexture(picture, "picture.bmp", false);
     }},
    {"loadGlyphAtlasBeforeCreateWindow",
     [] {
         initFramework();
         loadGlyphAtlas(atlas, "atlas");
     }},
    {"fontSizeZero",
     [] {
         initFramework();
         openWindow();
         buildFont(font, "font.ttf", 0);
     }},
    {"fontSizeNegative",
     [] {
         initFramework();
         openWindow();
         buildFont(font, "font.ttf", -12);
     }},
    {"missingFontUncaught",
     [] {
         initFramework();
         openWindow();
         buildFont(font, "absent.ttf", 21);
     }},
    {"missingFontCaught",
     [] {
         initFramework();
         openWindow();
         try {
             buildFont(font, "absent.ttf", 21);
         } catch (const std::runtime_error& failure) {
             std::fprintf(stderr, "caught: %s\n", failure.what());
             // Status 3 tells a caught exception from the framework's own stop (1), an unknown
             // name (2) and an unnoticed misuse (0).
             std::exit(3);
         }
     }},
    {"loadSoundBeforeInitSound",
     [] {
         initFramework();
         // initFramework got no initSound argument, so the sound system is still unstarted here.
         loadSound(soundSystem, "tone.wav", 0);
     }},
    {"loadStreamBeforeInitSound",
     [] {
         initFramework();
         loadStream(soundSystem, "tone.wav", 0);
     }},
    {"missingGlyphAtlas",
     [] {
         initFramework();
         openWindow();
         loadGlyphAtlas(atlas, "absent");
     }},
};
} // namespace

int main(int argc, char** argv) {
    for (const Misuse& misuse : misuses)
        if (argc == 2 && std::strcmp(argv[1], misuse.name) == 0) {
            // For most misuses the process is expected to end inside this call.
            misuse.run();
            return 0; // the misuse went unnoticed
        }
    std::fprintf(stderr, "usage: misuse_program NAME\n");
    return 2;
}
