/*
 * Keeps one double-buffered freeglut window for the whole process and reads back what is drawn in
 * its back buffer, without swapping buffers. openTestWindow has to come first, because the GL
 * calls in the other functions need the context it makes current. The texture functions leave the
 * texture they were given or made bound.
 */
#include "glwindow.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

namespace {
constexpr int windowWidth = 1024;
constexpr int windowHeight = 768;
// GLUT numbers its windows from 1, so 0 means that none has been created yet.
int window = 0;

void noDisplay() {}
} // namespace

void openTestWindow() {
    if (window == 0) {
        static char programName[] = "glwindow";
        char* argv[] = {programName, nullptr};
        int argc = 1;
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
        glutInitWindowSize(windowWidth, windowHeight);
        window = glutCreateWindow("test");
        glutDisplayFunc(noDisplay);
    }
    // Runs on repeat calls too, so a viewport or projection changed in between is set back.
    glutSetWindow(window);
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel: (0, 0) is the lower-left corner and (1024, 768) the upper-right.
    gluOrtho2D(0, windowWidth, 0, windowHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glReadBuffer(GL_BACK);
}

void clearTestWindow() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Under GL's default modulate mode texels are multiplied by the current colour, so white
    // leaves them unchanged.
    glColor3f(1.0f, 1.0f, 1.0f);
}

Pixel readPixel(int x, int y) {
    return readPixels(x, y, 1, 1)[0];
}

std::vector<Pixel> readPixels(int x, int y, int width, int height) {
    std::vector<Pixel> pixels(static_cast<size_t>(width) * height);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<Pixel> readTexture(unsigned int name, int& width, int& height) {
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<Pixel> texels(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

unsigned makeTexture(int width, int height, const std::vector<Pixel>& texels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Rows of odd widths are packed: the default alignment of 4 would skew them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    // Unpack alignment is context state, so GL's default of 4 is restored for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return name;
}

int textureInternalFormat(unsigned int name) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}
