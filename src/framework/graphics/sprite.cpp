/*
 * Draws a texture as one quad, at once or later. Both draw functions first ask keepDrawCall for a
 * record: given one, they store the texture's fields and the numbers in it and issue no GL;
 * otherwise they set the alpha test, bind and emit the quad. A replay goes back through the same
 * function, so it reaches GL only if keepDrawCall then returns null.
 */
#include "graphics.h"
#include "shell.h"

#include <GL/gl.h>

#include <algorithm>
#include <initializer_list>

namespace taupier {

namespace {
void prepareSprite(const Texture& texture) {
    if (texture.alphaTest) {
        glEnable(GL_ALPHA_TEST);
        // Drops alpha 0 alone: 1 of 255 still passes.
        glAlphaFunc(GL_GREATER, 0.0f);
    } else {
        // The alpha test is lasting GL state; without this, an earlier sprite's setting would
        // carry over.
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

// The texture's fields as kept in a call: its pixels depend on them, not on the record.
Texture keptTexture(const DrawCall& call) {
    const int32_t* t = call.sourceState;
    return {t[0], t[1], t[2], t[3] != 0};
}

void replaySprite(const DrawCall& call) {
    drawSprite(keptTexture(call), call.values[0], call.values[1], call.values[2]);
}

void replayStretched(const DrawCall& call) {
    const float* v = call.values;
    drawSpriteStretched(keptTexture(call), v[0], v[1], v[2], v[3]);
}

// Keeps the call; a texture of id -1 draws with whatever an earlier frame left bound.
void keepSprite(DrawCall& call, void (*replay)(const DrawCall&), const Texture& texture,
                std::initializer_list<float> values) {
    call.replay = replay;
    call.sourceState[0] = texture.id;
    call.sourceState[1] = texture.width;
    call.sourceState[2] = texture.height;
    call.sourceState[3] = texture.alphaTest;
    // The order here must match the indexes the replay function reads.
    std::copy(values.begin(), values.end(), call.values);
    call.repeatable = texture.id != -1;
}
} // namespace

void drawSprite(const Texture& texture, float x, float y, float scale) {
    if (DrawCall* call = keepDrawCall())
        return keepSprite(*call, replaySprite, texture, {x, y, scale});
    prepareSprite(texture);
    // Width 64 at scale 2 gives halfW 64, so x = 100 spans 36 to 164.
    float halfW = 0.5f * scale * static_cast<float>(texture.width);
    float halfH = 0.5f * scale * static_cast<float>(texture.height);
    drawQuad(x - halfW, y - halfH, x + halfW, y + halfH);
}

void drawSpriteStretched(const Texture& texture, float x, float y, float scaleX, float scaleY) {
    if (DrawCall* call = keepDrawCall())
        return keepSprite(*call, replayStretched, texture, {x, y, scaleX, scaleY});
    prepareSprite(texture);
    // Nothing is centred here: width 64 at scaleX 0.5 and x = 10 spans 10 to 42.
    float w = scaleX * static_cast<float>(texture.width);
    float h = scaleY * static_cast<float>(texture.height);
    drawQuad(x, y, x + w, y + h);
}

} // namespace taupier
