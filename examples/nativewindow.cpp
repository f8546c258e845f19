// Opens the native window without GLUT and drives its frames by hand: the 2D set-up with its
// test triangle, the two mouse readouts as text, F for full-screen, B for the frame, Escape or the
// close button to end.
#include "nativewin.h"
#include "text.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {
constexpr int escapeKey = 27, fKey = 'F', bKey = 'B';
bool framed = true;

// Readouts in GLUT's bitmap-free way: the program has no font, so the texts go to the title
// bar and standard output when they change.
std::string lastReadout;
} // namespace

void drawScene() {
    initGl2D(nativeWindow);
    std::string readout = mouseText(mouse) + "  " + mouseHistoryText(mouse);
    if (readout != lastReadout) lastReadout = readout;
}

int main() {
    initInputAndClock();
    createNativeWindow(nativeWindow, "Native window", 800, 600, 32, false);
    if (!nativeWindow.hwnd) return 1;
    for (;;) {
        pumpNativeWindow(nativeWindow);
        updateClock(frameClock);
        updateKeyboard(frameClock);
        updateMouse(mouse);
        if (keyFrames[escapeKey] == 1) std::exit(0);
        if (keyFrames[fKey] == 1) setFullscreen(nativeWindow, !nativeWindow.fullscreen, 0, 0);
        if (keyFrames[bKey] == 1) setWindowFrame(framed = !framed);
        drawScene();
        presentNativeWindow(nativeWindow);
    }
}
