#include "shell.h"
#include "text.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace taupier {

namespace {
// A projection of the viewport's pixels, y upwards, counted in logical units where the window
// stretches the picture; the matrix mode is kept.
void pushPixelProjection() {
    glPushAttrib(GL_TRANSFORM_BIT);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    float across = 1, up = 1;
    drawingScale(across, up);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(viewport[0] / across, viewport[2] / across, viewport[1] / up, viewport[3] / up);
    glPopAttrib();
}

void popPixelProjection() {
    glPushAttrib(GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void replayText(const DrawCall& call) {
    const float* v = call.values;
    printText(*static_cast<const Font*>(call.source), v[0], v[1], call.text, v[2]);
}

// Keeps the call with the font's fields its glyphs are drawn by.
void keepText(DrawCall& call, const Font& font, float x, float y, const std::string& text,
              float scale) {
    call.replay = replayText;
    call.source = &font;
    call.sourceState[0] = static_cast<int32_t>(font.listBase);
    call.sourceState[1] = font.size;
    call.values[0] = x;
    call.values[1] = y;
    call.values[2] = scale;
    call.text = text;
}
} // namespace

void printText(const Font& font, float x, float y, const std::string& text, float scale) {
    if (DrawCall* call = keepDrawCall()) return keepText(*call, font, x, y, text, scale);
    std::vector<unsigned int> lists = textLists(font, text);
    pushPixelProjection();
    glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The lists are named in full: those of characters beyond code 254 are not the font's run.
    glListBase(0);
    // The position is placed before the caller's modelview, so it is never scaled.
    glScalef(scale, scale, 1.0f);
    GLfloat scaledModelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, scaledModelview);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y, 0.0f);
    glMultMatrixf(scaledModelview);
    glCallLists(static_cast<GLsizei>(lists.size()), GL_UNSIGNED_INT, lists.data());
    glPopMatrix();
    glPopAttrib();
    popPixelProjection();
    glDisable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void printTextCentred(const Font& font, float x, float y, const std::string& text, float scale) {
    float w = textWidth(font, text, scale);
    printText(font, x - 0.5f * w, y - 0.5f * scale * static_cast<float>(font.size), text, scale);
}

void printTextCentredOnInk(const Font& font, float x, float y, const std::string& text,
                           float scale) {
    InkBox ink = drawnTextBox(font, text, scale);
    printText(font, x - 0.5f * (ink.left + ink.right), y - 0.5f * (ink.bottom + ink.top), text,
              scale);
}

} // namespace taupier
