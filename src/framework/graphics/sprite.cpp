#include "graphics.h"

#include <GL/gl.h>

namespace taupier {

namespace {
void prepareSprite(const Texture& texture) {
    if (texture.alphaTest) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    if (texture.id != -1) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.id));
}

// Texture row 0, the image's top row, goes to the quad's top edge.
void drawQuad(float left, float bottom, float right, float top) {
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(left, top, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(right, top, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(right, bottom, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(left, bottom, 0.0f);
    glEnd();
}
} // namespace

void drawSprite(const Texture& texture, float x, float y, float scale) {
    prepareSprite(texture);
    float halfW = 0.5f * scale * static_cast<float>(texture.width);
    float halfH = 0.5f * scale * static_cast<float>(texture.height);
    drawQuad(x - halfW, y - halfH, x + halfW, y + halfH);
}

void drawSpriteStretched(const Texture& texture, float x, float y, float scaleX, float scaleY) {
    prepareSprite(texture);
    float w = scaleX * static_cast<float>(texture.width);
    float h = scaleY * static_cast<float>(texture.height);
    drawQuad(x, y, x + w, y + h);
}

} // namespace taupier
