/*
 * Builds rounded rectangles and boxes from quad strips. panelGeometry turns sizes into half
 * extents and a corner radius, and panelStrip walks the shape and passes each vertex to a
 * callback, which either sends it straight to OpenGL or stores it in the shared static arrays. A
 * box is two such array panels joined by four flat sides and four curved corner strips. The arrays
 * are overwritten by each array panel, so those calls must not overlap.
 */
#include "scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace taupier {

namespace {
constexpr double pi = 3.14159;
constexpr int arrayMaxSegments = 30;
// Two arcs of n + 1 pairs and two pairs for the straight part make 2 * (2 * (n + 1) + 2) = 4n + 8
// vertices, 128 for 30 segments.
constexpr int arrayMaxVertices = 4 * arrayMaxSegments + 8;

float panelPositions[arrayMaxVertices * 3];
float panelTexels[arrayMaxVertices * 2];

// The shape shared by both panel forms and the box.
struct Panel {
    // hw and hh are half sizes, r is the corner radius, wi and hi are the half extents left
    // between the corners. Width 4, height 2 and f 0.5 give hw 2, hh 1, r 0.5, wi 1.5 and hi 0.5.
    float cx, cy, z, width, height;
    float hw, hh, r, wi, hi;
    int n;
};

// Fewer than one segment would divide the quarter circle by zero.
Panel panelGeometry(float cx, float cy, float z, float width, float height, float f, int n) {
    Panel p{cx, cy, z, width, height, width / 2, height / 2, 0, 0, 0, std::max(n, 1)};
    p.r = f * (p.hw > p.hh ? p.hh : p.hw);
    p.wi = p.hw - p.r;
    p.hi = p.hh - p.r;
    return p;
}

// Runs from 0 at k = 0 to a quarter turn at k = n; with n = 4, each step is 22.5 degrees.
double cornerAngle(int k, int n) {
    return k * (pi / 2) / n;
}

// Receives the strip's vertices as (x, y) pairs, upper vertex first, left to right.
template <typename Emit> void panelStrip(const Panel& p, bool rightFromOutside, Emit emit) {
    auto pair = [&](double x, double dy) {
        emit(static_cast<float>(x), static_cast<float>(p.cy + dy));
        emit(static_cast<float>(x), static_cast<float>(p.cy - dy));
    };
    // Starts on the left edge, where the pair is 2 * hi apart, and opens to the full height at the
    // end of the arc.
    for (int k = 0; k <= p.n; ++k) {
        double a = cornerAngle(k, p.n);
        pair(p.cx - p.wi - p.r * std::cos(a), p.hi + p.r * std::sin(a));
    }
    pair(p.cx - p.wi, p.hh);
    pair(p.cx + p.wi, p.hh);
    for (int step = 0; step <= p.n; ++step) {
        // Counting down keeps x growing to the right edge. With rightFromOutside the strip goes to
        // that edge first and then works back to the straight part.
        int k = rightFromOutside ? step : p.n - step;
        double a = cornerAngle(k, p.n);
        pair(p.cx + p.wi + p.r * std::cos(a), p.hi + p.r * std::sin(a));
    }
}

// Maps the left edge to 0, the centre to 0.5 and the right edge to 1, so corners cut the image
// instead of squeezing it. The panel functions return early on a zero size, which would be a
// divisor here.
float texU(const Panel& p, float x) {
    return 0.5f + (x - p.cx) / p.width;
}
float texV(const Panel& p, float y) {
    return 0.5f + (y - p.cy) / p.height;
}

void bindUnlessKept(int texture) {
    if (texture != -1) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
}

// Turns by angle about the axis through the pivot.
void rotateAbout(float angle, float ax, float ay, float az, float px, float py, float pz) {
    // OpenGL applies these to a vertex in reverse order: the pivot moves to the origin, the turn
    // happens, then the pivot moves back.
    glTranslatef(px, py, pz);
    glRotatef(angle, ax, ay, az);
    glTranslatef(-px, -py, -pz);
}

void sideQuad(float x0, float y0, float x1, float y1, float zNear, float zFar) {
    glTexCoord2f(0, 0);
    glVertex3f(x0, y0, zFar);
    glTexCoord2f(1, 0);
    glVertex3f(x1, y1, zFar);
    glTexCoord2f(1, 1);
    glVertex3f(x1, y1, zNear);
    glTexCoord2f(0, 1);
    glVertex3f(x0, y0, zNear);
}

// One corner's strip between the two faces; sx, sy pick the corner, reversed runs the angle down.
void cornerStrip(const Panel& p, float depth, float sx, float sy, bool reversed) {
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k <= p.n; ++k) {
        double a = cornerAngle(reversed ? p.n - k : k, p.n);
        // sx and sy mirror the one quarter arc into the wanted corner; the strip begins and ends
        // where the flat sides stop, at wi and hi.
        float x = static_cast<float>(sx * (p.wi + p.r * std::cos(a)));
        float y = static_cast<float>(sy * (p.hi + p.r * std::sin(a)));
        glTexCoord2f(0, static_cast<float>(k) / p.n);
        glVertex3f(x, y, depth / 2);
        glTexCoord2f(depth, static_cast<float>(k + 1) / p.n);
        glVertex3f(x, y, -depth / 2);
    }
    glEnd();
}
} // namespace

void drawRoundedPanel(float cx, float cy, float z, float width, float height, float f, int n,
                      int texture) {
    if (width == 0 || height == 0) return;
    bindUnlessKept(texture);
    Panel p = panelGeometry(cx, cy, z, width, height, f, n);
    glBegin(GL_QUAD_STRIP);
    panelStrip(p, false, [&](float x, float y) {
        glTexCoord2f(texU(p, x), texV(p, y));
        glVertex3f(x, y, z);
    });
    glEnd();
}

void drawRoundedPanelArrays(float cx, float cy, float z, float width, float height, float f, int n,
                            int texture) {
    if (width == 0 || height == 0) return;
    bindUnlessKept(texture);
    // The upper limit on n keeps the strip within the static arrays; panelGeometry supplies the
    // lower limit of 1.
    Panel p = panelGeometry(cx, cy, z, width, height, f, std::min(n, arrayMaxSegments));
    int count = 0;
    panelStrip(p, true, [&](float x, float y) {
        panelPositions[3 * count] = x;
        panelPositions[3 * count + 1] = y;
        panelPositions[3 * count + 2] = z;
        panelTexels[2 * count] = texU(p, x);
        panelTexels[2 * count + 1] = texV(p, y);
        ++count;
    });
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, panelPositions);
    glTexCoordPointer(2, GL_FLOAT, 0, panelTexels);
    glDrawArrays(GL_QUAD_STRIP, 0, count);
    // Left enabled, these arrays would feed later array draws that set up no pointers of their
    // own.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void drawRoundedBox(float x, float y, float z, float width, float height, float depth, float f,
                    int n, float angleA, float angleB, float angleC, int frontTexture,
                    int backTexture) {
    glPushMatrix();
    // Puts the box's centre half a depth behind z: for z 5 and depth 2 the centre is at 4 and the
    // faces are at 3 and 5. The absolute value keeps the nearer face at z for a negative depth
    // too.
    glTranslatef(x, y, z - std::fabs(depth / 2));
    // Each pivot lies on its own axis, so all three turns go through the box's centre. A vertex is
    // turned by angleB first, then angleC, then angleA, and reordering the calls changes the
    // result.
    rotateAbout(angleA, -1, 0, 0, 1, 0, 0);
    rotateAbout(angleC, 0, 0, -1, 0, 0, 1);
    rotateAbout(angleB, 0, -1, 0, 0, 1, 0);
    drawRoundedPanelArrays(0, 0, -depth / 2, width, height, f, n, backTexture);
    drawRoundedPanelArrays(0, 0, depth / 2, width, height, f, n, frontTexture);

    Panel p = panelGeometry(0, 0, 0, width, height, f, n);
    // Bound again because the front panel may have changed the binding. With -1 the sides take
    // whatever the front left bound.
    bindUnlessKept(backTexture);
    glBegin(GL_QUADS);
    sideQuad(-p.wi, -p.hh, p.wi, -p.hh, depth / 2, -depth / 2);
    sideQuad(-p.wi, p.hh, p.wi, p.hh, depth / 2, -depth / 2);
    sideQuad(-p.hw, p.hi, -p.hw, -p.hi, depth / 2, -depth / 2);
    sideQuad(p.hw, p.hi, p.hw, -p.hi, depth / 2, -depth / 2);
    glEnd();
    cornerStrip(p, depth, -1, 1, false);
    cornerStrip(p, depth, 1, 1, true);
    cornerStrip(p, depth, 1, -1, true);
    cornerStrip(p, depth, -1, -1, false);
    glPopMatrix();
}

} // namespace taupier
