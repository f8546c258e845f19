#include "game.h"
#include "platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

using namespace taupier::platform;

extern const uint32_t gameIcon[];
extern const int gameIconValues;

namespace {
std::string keptSettingsPath;

// Run at the normal end of the program: the quit button, Escape or the closed window. A file
// that cannot be written is named, with the reason, by writeSettings.
void keepSettings() {
    if (!keptSettingsPath.empty()) writeSettings(keptSettingsPath);
}

void reportNoDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display && display[0])
        std::fprintf(stderr, "taupier: cannot open the X display \"%s\" named by DISPLAY\n",
                     display);
    else
        std::fprintf(stderr, "taupier: DISPLAY is not set: the game needs an X display\n");
}
} // namespace

int main(int argc, char** argv) {
    CommandLine line = readCommandLine(argc, argv);
    if (line.refused) {
        // An empty argument shows as the quotes that made it.
        std::string shown = line.unknown.empty() ? "\"\"" : line.unknown;
        std::fprintf(stderr, "taupier: unknown option %s\n\n%s", shown.c_str(),
                     usageText().c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("taupier %s\n", TAUPIER_VERSION);
        return 0;
    }
    if (!windowSystemReachable()) {
        reportNoDisplay();
        return 1;
    }
    if (line.freshBoards) seedFreshBoards();
    std::string settings = settingsPath();
    readSettings(settings);
    // What SDL's start-up wrapper does on other systems: SDL without subsystems, ended at exit.
    SDL_Init(SDL_INIT_NOPARACHUTE);
    std::atexit(SDL_Quit);
    // The pictures and fonts decode while the window and its GL context are made.
    startAssetDecoding();
    createWindow(app, 1024, 768, "02-Taupier");
    describeWindowToDesktop("taupier", "Taupier", gameIcon, gameIconValues);
    // The picture's smallest texts, the results and the help at 0.8 of the 21-point sans font
    // (22 pixels to the em), keep at least the 16 pixels body text is read at down to 0.71 of the
    // picture's size; three quarters of it is the least the window is made.
    setWindowMinimumSize(768, 576);
    // Text and pictures alike scale with the window, as one picture.
    showFramesAsOnePicture();
    // A still picture is drawn once, not sixty times a second.
    skipUnchangedFrames(true);
    loadAssets();
    // From here on every end of the program is a normal one.
    keptSettingsPath = settings;
    std::atexit(keepSettings);
    setScene(drawScene);
    runMainLoop(app);
}
