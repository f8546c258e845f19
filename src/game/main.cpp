#include "game.h"

#include <SDL.h>

#include <cstdlib>

int main(int, char**) {
    // What SDL's start-up wrapper does on other systems: SDL without subsystems, ended at exit.
    SDL_Init(SDL_INIT_NOPARACHUTE);
    std::atexit(SDL_Quit);
    // The pictures and fonts decode while the window and its GL context are made.
    startAssetDecoding();
    createWindow(app, 1024, 768, "02-Taupier");
    // Text and pictures alike scale with the window, as one picture.
    showFramesAsOnePicture();
    loadAssets();
    setScene(drawScene);
    runMainLoop(app);
}
