// The framework guide's program: a window, a camera moved with the arrow keys and the middle
// mouse button, a textured box that turns red under the pointer, and a line of text. Started
// from a folder that holds the game's Images; Escape ends it. Run as "guide stretched", it fills
// its window with the picture whatever the window's shape.
#include <taupier/graphics.h>
#include <taupier/scene.h>
#include <taupier/shell.h>
#include <taupier/startup.h>
#include <taupier/text.h>
#include <taupier/view3d.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

using namespace taupier;

namespace {
Camera camera;
Texture crate;
Font font;

// The box's corners by number (bits 0, 1, 2: x, y, z at +1) and its six faces by corner.
const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
Vec3 corner(int k) {
    return {k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f};
}

// Whether the line under the pointer crosses a face of the box; mouseRay counts y from the top.
bool pointerOnBox() {
    Ray ray;
    if (!mouseRay(ray, mouse.x, static_cast<int>(windowHeightF) - mouse.y)) return false;
    for (const auto& f : faces)
        if (rayHitsQuad(ray, corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3]))) return true;
    return false;
}

// The shell calls it once a frame, after the clear; input is this frame's.
void drawFrame() {
    if (keyFrames[keyEscape] == 1) std::exit(0);
    updateWalkCamera(camera);
    mouseLookCamera(camera);
    setPerspective(camera, 0, windowWidthF / windowHeightF, 0.1f, 100);
    applyCamera(camera);
    bool picked = pointerOnBox();
    glEnable(GL_DEPTH_TEST);
    glColor3f(1, picked ? 0.2f : 1, picked ? 0.2f : 1);
    drawBoxCentred(0, 0, 0, 2, 2, 2, crate.id);
    glDisable(GL_DEPTH_TEST);
    set2DWindowView(); // back to the window's 2D drawing, in which the text is placed
    glColor3f(1, 1, 0.6f);
    printText(font, 20, 20, picked ? "The box is under the pointer" : "Arrows: walk and turn", 1);
}
} // namespace

int main(int argc, char** argv) {
    initFramework();
    createWindow(app, 1024, 768, "Taupier guide");
    // Each frame drawn at 1024 x 768 and shown whole: in a window of any size the box keeps its
    // shape, and GL calls that count pixels (glViewport, glReadPixels) count logical units.
    if (argc < 2 || std::strcmp(argv[1], "stretched") != 0) showFramesAsOnePicture();
    loadTexture(crate, "Images/Picture1.bmp", false);
    buildFont(font, "Images/arial.ttf", 24);
    initCamera(camera, false, 3);
    cameraKeys[0] = keyUp;
    cameraKeys[1] = keyDown;
    cameraKeys[2] = keyLeft;
    cameraKeys[3] = keyRight;
    setAnimated(camera.z, -6);
    setAnimated(camera.yaw, 0.6f);
    setAnimated(camera.pitch, 0.4f);
    setScene(drawFrame);
    runMainLoop(app);
}
