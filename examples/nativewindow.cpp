// The native window without GLUT, its frames driven by hand: the 2D set-up with its test triangle
// and the two mouse readouts each frame; F switches full-screen, B the frame, Escape or the close
// button ends. Run from the folder holding Images, for the readouts' font.
#include <taupier/nativewinmessages.h>
#include <taupier/startup.h>
#include <taupier/text.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

using namespace taupier;
using namespace taupier::platform;

namespace {
constexpr int fullscreenKey = keyF, frameKey = keyB;
Font readoutFont;

void loadFont() {
    try {
        buildFont(readoutFont, "Images/arial.ttf", 14);
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "No readouts: %s\n", failure.what());
    }
}

// Full-screen switching takes the frame off and puts it back too: the window's style says
// whether it has one now.
void toggleFrame() {
    LONG style = GetWindowLongA(nativeWindow.hwnd, GWL_STYLE);
    setWindowFrame((style & static_cast<LONG>(WS_CAPTION)) == 0);
}
} // namespace

void drawScene() {
    initGl2D(nativeWindow);
    if (!readoutFont.built) return;
    // The triangle leaves the depth test on; text is drawn over it in plain window pixels.
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    float top = windowHeightF;
    printText(readoutFont, 10, top - 24, mouseText(mouse), 1);
    printText(readoutFont, 10, top - 48, mouseHistoryText(mouse), 1);
}

int main() {
    initFramework();
    createNativeWindow(nativeWindow, "Native window", 800, 600, 32, false);
    if (!nativeWindow.hwnd) return 1;
    loadFont();
    for (;;) {
        pumpNativeWindow(nativeWindow);
        updateClock(frameClock);
        updateKeyboard(frameClock);
        updateMouse(mouse);
        if (keyFrames[keyEscape] == 1) std::exit(0);
        if (keyFrames[fullscreenKey] == 1)
            setFullscreen(nativeWindow, !nativeWindow.fullscreen, 0, 0);
        if (keyFrames[frameKey] == 1) toggleFrame();
        drawScene();
        presentNativeWindow(nativeWindow);
    }
}
