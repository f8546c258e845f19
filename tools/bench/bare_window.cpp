// The floor the game is measured against: a freeglut window of the game's size that opens,
// clears and swaps, nothing else. With the argument "quad" every frame also draws one
// full-window textured quad, the least a frame of the game must do. Its swaps are paced to the
// display's refresh as the game's are, so both loops are held to the same frame rate.
#include "pacing.h"

#include <GL/freeglut.h>

#include <cstring>
#include <vector>

using namespace taupier::platform;

namespace {
bool drawQuad = false;
FramePacer pacer;

void uploadTexture() {
    const int width = 1024, height = 768;
    std::vector<unsigned char> texels(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<unsigned char>(i * 7 / 5);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 texels.data());
    glEnable(GL_TEXTURE_2D);
}

void display() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (drawQuad) {
        glBegin(GL_QUADS);
        glTexCoord2f(0, 1);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, 1);
        glTexCoord2f(0, 0);
        glVertex2f(-1, 1);
        glEnd();
    }
    glutSwapBuffers();
    paceFrame(pacer);
    glutPostRedisplay();
}

void keyboard(unsigned char key, int, int) {
    if (key == 27) glutLeaveMainLoop();
}
} // namespace

int main(int argc, char** argv) {
    drawQuad = argc > 1 && std::strcmp(argv[1], "quad") == 0;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(1024, 768);
    glutCreateWindow("bare window");
    // Light, so that a probe looking for the first non-black frame sees it at once.
    glClearColor(0.55f, 0.75f, 0.95f, 1);
    if (drawQuad) uploadTexture();
    initFramePacer(pacer, displayRefreshRate());
    glutDisplayFunc(display);
    glutKeyboardFunc(keyboard);
    glutMainLoop();
}
