#include "pacing.h"
#include "platform.h"
#include "shell.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdlib>

namespace taupier {
using namespace platform;

App app;
float windowWidthF, windowHeightF;

namespace {
// The window's size in pixels as last reshaped; the logical size stays fixed.
int windowPixelWidth = 1, windowPixelHeight = 1;
// Only a GLUT window stretches the logical picture: a native window's logical size is its own.
bool glutWindowOpen = false;
// Holds the loop to the display's refresh where swaps return at once.
FramePacer framePacer;

// The program's picture; the shell knows it only through this pointer.
void (*scene)() = nullptr;
// The per-frame work of a module that started (the sound update), known the same way, so that
// a program without that module does not link it.
void (*frameUpdate)() = nullptr;

// The window's state as GLUT last reported it, and whether it was hidden since the last call of
// windowWasHidden.
bool windowHidden = false, hiddenSinceAsked = false;

void onWindowStatus(int state) {
    windowHidden = state == GLUT_HIDDEN;
    hiddenSinceAsked = hiddenSinceAsked || windowHidden;
}

// Where the pointer lies while it is in the margins around a picture shown whole: off every
// button and cell.
constexpr int offPicture = -100000;

// Pointer position in logical coordinates, y upwards, whatever size the window has now.
void storePointer(int x, int y) {
    if (framesShownAsOnePicture()) {
        if (!pictureAt(x, y, windowPixelWidth, windowPixelHeight, mouse.rawX, mouse.rawY))
            mouse.rawX = mouse.rawY = offPicture;
        return;
    }
    // The inverse of drawingScale's stretch.
    float scaleX = windowWidthF / static_cast<float>(windowPixelWidth);
    float scaleY = windowHeightF / static_cast<float>(windowPixelHeight);
    mouse.rawX = static_cast<int>(static_cast<float>(x) * scaleX);
    mouse.rawY = static_cast<int>(windowHeightF - static_cast<float>(y) * scaleY);
}
} // namespace

void drawingScale(float& across, float& up) {
    across = up = 1;
    if (!glutWindowOpen || framesShownAsOnePicture()) return;
    across = static_cast<float>(windowPixelWidth) / static_cast<float>(app.windowWidth);
    up = static_cast<float>(windowPixelHeight) / static_cast<float>(app.windowHeight);
}

void onMouseButton(int button, int state, int x, int y) {
    setMouseButton(mouse, button, state != 1);
    storePointer(x, y);
}

void onMouseMotion(int x, int y) {
    storePointer(x, y);
}

void createWindow(App& a, int width, int height, const std::string& title) {
    static char programName[] = "myprogram";
    char* argv[] = {programName, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow(title.c_str());
    a.windowWidth = width;
    a.windowHeight = height;
    windowWidthF = static_cast<float>(width);
    windowHeightF = static_cast<float>(height);
    windowPixelWidth = width;
    windowPixelHeight = height;
    glutWindowOpen = width > 0 && height > 0;
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMouseMotion);
    glutPassiveMotionFunc(onMouseMotion);
    glutReshapeFunc(onReshape);
    glutDisplayFunc(onDisplay);
    glutWindowStatusFunc(onWindowStatus);
    followWindowKeyboard();
    requestSwapInterval(1);
    initFramePacer(framePacer, displayRefreshRate());
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
}

void setScene(void (*drawScene)()) {
    scene = drawScene;
}

void setFrameUpdate(void (*update)()) {
    frameUpdate = update;
}

void runMainLoop(App&) {
    glutMainLoop();
    std::exit(0);
}

bool windowWasHidden() {
    bool hidden = hiddenSinceAsked || windowHidden;
    hiddenSinceAsked = false;
    return hidden;
}

void onReshape(int width, int height) {
    windowPixelWidth = width > 0 ? width : 1;
    windowPixelHeight = height > 0 ? height : 1;
    redrawNextFrame();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, app.windowWidth, 0, app.windowHeight);
}

void onDisplay() {
    updateClock(frameClock);
    updateKeyboard(frameClock);
    updateMouse(mouse);
    if (frameUpdate) frameUpdate();
    if (drawFrame(windowPixelWidth, windowPixelHeight, scene)) glutSwapBuffers();
    paceFrame(framePacer);
    glutPostRedisplay();
}

} // namespace taupier
