// The smallest program on the framework: a window, a sprite that follows the pointer, a line of
// text, and Escape to end.
//
//   hello [PICTURE [FONT]]   (by default Images/mine.png and Images/arial.ttf, so it runs as is
//                             from the Taupier source folder or its installed share/taupier)
#include <taupier/graphics.h>
#include <taupier/shell.h>
#include <taupier/startup.h>
#include <taupier/text.h>

#include <GL/gl.h>

#include <cstdlib>

using namespace taupier;

namespace {
Texture picture;
Font font;

// Drawn by the shell once a frame, between the clear and the swap.
void drawHello() {
    if (keyFrames[keyEscape] == 1) std::exit(0);
    // In the middle until the pointer has moved over the window.
    bool pointerSeen = mouse.rawX >= 0;
    float x = pointerSeen ? static_cast<float>(mouse.x) : 512;
    float y = pointerSeen ? static_cast<float>(mouse.y) : 384;
    glColor3f(1, 1, 1);
    drawSprite(picture, x, y, 1);
    glColor3f(1, 0.85f, 0.3f);
    printTextCentred(font, 512, 120, "Hello from the Taupier framework", 1);
}
} // namespace

int main(int argc, char** argv) {
    const char* picturePath = argc > 1 ? argv[1] : "Images/mine.png";
    const char* fontPath = argc > 2 ? argv[2] : "Images/arial.ttf";
    // The program plays no sound, so it starts no sound system and links no sound library.
    initFramework();
    createWindow(app, 1024, 768, "Taupier framework");
    loadTexture(picture, picturePath, false);
    buildFont(font, fontPath, 32);
    setScene(drawHello);
    runMainLoop(app);
}
