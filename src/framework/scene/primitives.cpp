/*
 * Draws textured shapes in immediate mode: sky box, sphere, quads, boxes, an animated stem sprite
 * and a row of level bars. Cube faces come from tables of unit corners that are scaled as they are
 * sent. The stem sprite needs its frames loaded first; each draw then picks one from a mode and a
 * counter. Level bars are set up once, and drawing them also moves their levels on, so the speed
 * of the animation follows the number of draw calls.
 */
#include "scene.h"

#include "graphics.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace taupier {

namespace {
void bindUnlessKept(int texture) {
    if (texture != -1) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
}

// slot picks both the texture and its quarter turns from the SkyBox; texels[k] belongs to
// corners[k].
struct SkyFace {
    int slot;
    float corners[4][3]; // in units of the half size
    float texels[4][2];
};

// Face order, corners and texture corners of the six faces, before the -1 scale.
constexpr SkyFace skyFaces[6] = {
    {2, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
    {5, {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
    {3, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
    {4, {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {1, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
    {0, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
};

void drawSkyFace(const SkyBox& sky, const SkyFace& face, float s) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(sky.textures[face.slot]));
    // Nearest sampling does not mix in texels from the opposite border, which linear filtering
    // with repeat wrapping would show as seams between faces. The setting stays with the texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glShadeModel(GL_FLAT);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Turns about the texture's origin, not its centre: one quarter turn takes (1, 0) to (0, 1)
    // but (1, 1) to (-1, 1), so the result relies on repeat wrapping.
    glRotatef(90.0f * sky.quarterTurns[face.slot], 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(face.texels[k][0], face.texels[k][1]);
        glVertex3f(face.corners[k][0] * s, face.corners[k][1] * s, face.corners[k][2] * s);
    }
    glEnd();
}

// Six quads spanning (0..w, 0..h, 0..d), each corner list in drawing order, in units of the sizes.
constexpr float boxFaces[6][4][3] = {
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}},
    {{1, 1, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}}, {{1, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}},
};
constexpr float quadTexels[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A quad in the z plane from (x0, y0) to (x1, y1), texture corners (0, 0) to (1, t).
void flatQuad(float x0, float y0, float x1, float y1, float z, float t) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(x0, y0, z);
    glTexCoord2f(1, 0);
    glVertex3f(x1, y0, z);
    glTexCoord2f(1, t);
    glVertex3f(x1, y1, z);
    glTexCoord2f(0, t);
    glVertex3f(x0, y1, z);
    glEnd();
}

// A non-negative remainder, so that counters below 0 run the animation backwards.
int wrap(int counter, int period) {
    // The remainder takes the counter's sign, so -1 with period 5 gives -1 and is lifted to 4. The
    // period must not be 0; callers see to that.
    int m = counter % period;
    return m < 0 ? m + period : m;
}
} // namespace

void drawSkyBox(const SkyBox& sky, float s, float angle) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Vertices are turned first and then mirrored through the origin, so the tables above describe
    // the faces before this flip.
    glScalef(-1, -1, -1);
    // Radians to degrees with 6.28 as the full turn: 3.14 gives 180.
    glRotatef(angle * 360.0f / 6.28f, 0, 1, 0);
    // With no depth test and no depth writes, the sky covers what was drawn before and is covered
    // by what follows, so it must be drawn first. Both are switched on afterwards, whatever the
    // caller had.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (const SkyFace& face : skyFaces)
        drawSkyFace(sky, face, s);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glPopMatrix();
}

void drawSphere(float r, int stacks, int slices) {
    if (stacks <= 0 || slices <= 0) return;
    const double pi = 3.14159265358979;
    // i counts from the +y pole down, j round the axis. With 2 stacks and 4 slices, (1, 1) lies at
    // (0, 0, r) with texture coordinates (0.75, 0.5). The last column, j = slices, shares its
    // position with j = 0 but has its own texture coordinate, so the image closes without running
    // backwards across the seam.
    auto vertex = [&](int i, int j) {
        double phi = static_cast<double>(i) / stacks * pi;
        double theta = static_cast<double>(j) / slices * 2 * pi;
        glTexCoord2d(1.0 - static_cast<double>(j) / slices, 1.0 - static_cast<double>(i) / stacks);
        glVertex3d(r * std::sin(phi) * std::cos(theta), r * std::cos(phi),
                   r * std::sin(phi) * std::sin(theta));
    };
    glBegin(GL_QUADS);
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // At the poles two of the four corners coincide and the quad shrinks to a triangle.
            vertex(i, j);
            vertex(i, j + 1);
            vertex(i + 1, j + 1);
            vertex(i + 1, j);
        }
    glEnd();
}

void drawSphereAt(float x, float y, float z, float radius, int stacks, int slices, int texture,
                  float u, float v) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(x, y, z);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    // The shift goes through the texture matrix, so drawSphere needs no offsets of its own;
    // growing u or v scrolls the image as long as the texture repeats.
    glTranslatef(u, v, 0);
    drawSphere(radius, stacks, slices);
    // The texture stack is still current here, so it is popped before switching to model-view; the
    // reverse order would unbalance both stacks.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawQuadRotated(float x, float y, float width, float height, float z, float angle,
                     int texture) {
    bindUnlessKept(texture);
    glPushMatrix();
    glTranslatef(x, y, z);
    glRotatef(angle, 0, 0, 1);
    // Built round the origin after the translation, so the quad turns about its own centre.
    flatQuad(-width / 2, -height / 2, width / 2, height / 2, 0, 1);
    glPopMatrix();
}

void drawBox(float x, float y, float z, float width, float height, float depth, int texture) {
    bindUnlessKept(texture);
    glPushMatrix();
    glTranslatef(x, y, z);
    glBegin(GL_QUADS);
    for (const auto& face : boxFaces)
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(quadTexels[k][0], quadTexels[k][1]);
            // Sizes may be negative: the box then extends the other way from its corner, as
            // drawLevelBars uses for depth.
            glVertex3f(face[k][0] * width, face[k][1] * height, face[k][2] * depth);
        }
    glEnd();
    glPopMatrix();
}

void drawBoxCentred(float x, float y, float z, float width, float height, float depth,
                    int texture) {
    drawBox(x - width / 2, y - height / 2, z - depth / 2, width, height, depth, texture);
}

int stemSpriteFrame(const StemSprite& sprite, int mode, int counter) {
    int count = sprite.frameCount;
    if (mode == 0 || count <= 0) return -1;
    int frame = counter;
    if (mode == 1) frame = wrap(counter, count);
    if (mode == 2) {
        // The end frames are not shown twice in a row. With 4 frames the period is 6, and counters
        // 0 to 5 give 0, 1, 2, 3, 2, 1. A single frame has period 0, which skips the division and
        // stays on frame 0.
        int period = 2 * count - 2;
        int m = period > 0 ? wrap(counter, period) : 0;
        frame = m < count ? m : period - m;
    }
    // Modes other than 0, 1 and 2 use the counter as it is, so it can lie outside the frames; the
    // last test also guards the array should frameCount exceed its size.
    return frame >= 0 && frame < count && frame < stemSpriteMaxFrames ? frame : -1;
}

void drawStemSprite(const StemSprite& sprite, float x, float y, float z, float size, float length,
                    int mode, int counter) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    // Base, stem and head share one z, so with the depth test off the order of drawing decides
    // what lies on top.
    glDisable(GL_DEPTH_TEST);

    bindUnlessKept(sprite.baseTexture);
    flatQuad(x - size / 2, y - size / 2, x + size / 2, y + size / 2, z, 1);
    float top = y + size / 2;

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(sprite.stemTexture));
    // Half the stem's width. For size 8 and length 0.5 the stem is 2 wide, its centre is 0.3 right
    // of x, and it rises 92.8 above the base.
    float t = size * 0.125f;
    float u = x + 0.3f * t;
    float tip = top + size * 23.2f * length;
    // Height and texture repeats both grow with length, so a longer stem shows more of the pattern
    // instead of stretching it.
    flatQuad(u - t, top, u + t, tip, z, length);

    int frame = stemSpriteFrame(sprite, mode, counter);
    if (frame >= 0) {
        bindUnlessKept(sprite.frameTextures[frame]);
        // The head is 1.4 times the base's size and centred on the stem's tip.
        float half = size * 1.4f / 2;
        flatQuad(u - half, tip - half, u + half, tip + half, z, 1);
    }

    glDisable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
}

void loadStemSpriteFrames(StemSprite& sprite, const std::string& prefix, int count) {
    if (count > stemSpriteMaxFrames) count = stemSpriteMaxFrames;
    for (int n = 1; n <= count; ++n) {
        Texture frame{};
        // File numbers start at 1, slots at 0: the prefix "head" with count 2 fills slots 0 and 1
        // from head1.bmp and head2.bmp.
        loadTexture(frame, prefix + std::to_string(n) + ".bmp", true);
        sprite.frameTextures[n - 1] = frame.id;
    }
    sprite.frameCount = count;
}

void initLevelBars(LevelBars& bars, float barWidth, float barHeight, float barDepth, int barTexture,
                   int markTexture, int count) {
    // Position and angles are not touched, so they may be set before or after this call.
    bars.barWidth = barWidth;
    bars.barHeight = barHeight;
    bars.barDepth = barDepth;
    bars.barTexture = barTexture;
    bars.markTexture = markTexture;
    bars.count = count > levelBarsMax ? levelBarsMax : count;
    for (int16_t& level : bars.levels)
        level = 0;
}

void drawLevelBars(LevelBars& bars) {
    float w = bars.barWidth, h = bars.barHeight, d = bars.barDepth;
    // Limited again because count is an open field that may have changed since initLevelBars; the
    // loop must stay within levels.
    int n = bars.count > levelBarsMax ? levelBarsMax : bars.count;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(bars.position.x, bars.position.y, bars.position.z);
    float c = w * 1.05f * static_cast<float>(n) / 3.5f;
    glTranslatef(c, 0, -d / 2);
    // OpenGL normalises the axis, so just the sign of the depth matters: a negative one reverses
    // the turn. The translations around it place the axis c along the row; for w 1 and n 35, c is
    // 10.5.
    glRotatef(bars.angleZ, 0, 0, d / 2);
    glTranslatef(-c, 0, d / 2);
    glRotatef(bars.angleY, 0, 1, 0);
    glRotatef(bars.angleX, 1, 0, 0);

    float pen = 0;
    // Index 0 is neither drawn nor lowered, so n bars of storage show n - 1 blocks.
    for (int i = 1; i < n; ++i) {
        int16_t& level = bars.levels[i];
        // Level 100 sinks a mark by its full height. Use multiples of 10: 100 is back at rest
        // after ten draws, while 95 goes from 5 to -5 and keeps falling.
        float sunk = static_cast<float>(level) / 100.0f;
        // True for 1, 13, 25 and so on. The -1 given to drawBox keeps the texture bound just
        // before it.
        if ((i - 1) % 12 == 0) {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bars.markTexture));
            drawBox(pen, -sunk * h, 0, w, h, -d, -1);
            pen += w * 1.05f;
        } else {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bars.barTexture));
            // These blocks are smaller, sit higher and fill just the rear half of the depth; level
            // 100 lowers them by h / 1.9 instead of h.
            drawBox(pen - w / 2, h / 1.2f - sunk * h / 1.9f, -d / 2, 0.7f * w, 0.8f * h, -d / 2,
                    -1);
        }
        // Only 0 stops the fall; the smallest value holds rather than wrapping round.
        if (level != 0) level = static_cast<int16_t>(std::max(level - 10, INT16_MIN));
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace taupier
