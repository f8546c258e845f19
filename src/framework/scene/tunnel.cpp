/*
 * Draws a textured tube that sways as it recedes from the viewer. Both draw calls turn their
 * timing into a segment count, where -1 means the run is over, and hand it to drawTube, which sets
 * the camera, builds the points for one phase and draws that many segments from the near end. A
 * running tube thus shortens from its far end, and a result of true tells the caller that it has
 * ended.
 */
#include "scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace taupier {

namespace {
// Twelve sides need thirteen points around: k = 12 lands on k = 0 again at 360 degrees, closing
// the tube while the texture coordinate runs on.
constexpr int rings = 13;
constexpr int points = 32;
constexpr int wholeTube = points - 1;

struct TubePoint {
    float x, y, z;
};

// The terms a, b, c and e cancel the sway at l = 0, so the near end stays centred on the axis
// whatever q is. The radius shrinks from 3 there to about 0.42 at l = 31.
void buildTube(TubePoint tube[rings][points], float q) {
    double a = -2 * std::sin(q / 29.0), b = std::cos(q / 13.0);
    double c = -2 * std::cos(q / 33.0), e = std::sin(q / -17.0);
    for (int k = 0; k < rings; ++k) {
        double ck = std::cos(k * 0.5235987755982984), sk = std::sin(k * 0.5235987755982984);
        for (int l = 0; l < points; ++l) {
            double rho = 3 - l / 12.0;
            double t = 2.0 * l + q;
            tube[k][l].x =
                static_cast<float>(2 * std::sin(t / 29) + rho * ck + std::cos(t / 13) + a - b);
            tube[k][l].y =
                static_cast<float>(2 * std::cos(t / 33) + rho * sk + std::sin(t / 17) + c + e);
            tube[k][l].z = static_cast<float>(-l);
        }
    }
}

void vertex(const TubePoint& p, double u, double v) {
    glTexCoord2d(u, v);
    glVertex3f(p.x, p.y, p.z);
}

void drawSegment(const TubePoint tube[rings][points], int l, float q, bool tint,
                 const float* colour) {
    double vA = q * 0.02 + l / 32.0, vB = q * 0.02 + (l + 1) / 32.0;
    if (tint) {
        // Full colour up to l = 14, then a linear fade: l = 23 gives 0.5 and the last segment, l =
        // 30, about 0.11.
        float m = l <= 14 ? 1.0f : 1.0f - static_cast<float>(l - 14) / 18.0f;
        glColor3f(m * colour[0], m * colour[1], m * colour[2]);
    }
    glBegin(GL_QUADS);
    for (int k = 0; k < rings - 1; ++k) {
        double u0 = (k - 3) / 12.0, u1 = (k - 2) / 12.0;
        vertex(tube[k][l], u0, vA);
        vertex(tube[k + 1][l], u1, vA);
        vertex(tube[k + 1][l + 1], u1, vB);
        vertex(tube[k][l + 1], u0, vB);
    }
    glEnd();
}
// A start still ahead would ask for more segments than the tube has; 0 / 0 gives none.
int cappedSegments(double n) {
    // Negated so that NaN is caught too: n < 1 would be false for it and let it reach the cast.
    if (!(n >= 1)) return 0;
    return n >= wholeTube ? wholeTube : static_cast<int>(n);
}
// Draws the first segments of the tube; -1 segments is a run that is over.
bool drawTube(int texture, bool useClock, float phase, bool clear, float now, int segments,
              bool tint) {
    if (segments < 0) return true;
    // The matching pop runs under GL_MODELVIEW, so that must be the matrix mode on entry.
    glPushMatrix();
    GlState saved;
    saveGlState(saved);
    if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -4.2f);

    float q = useClock ? now / 14 : phase;
    TubePoint tube[rings][points];
    buildTube(tube, q);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    if (tint) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (int l = 0; l < segments; ++l)
        drawSegment(tube, l, q, tint, saved.colour);

    glPopMatrix();
    restoreGlState(saved);
    return false;
}
} // namespace

int tunnelSegmentCount(float now, float start, float duration) {
    if (start == 0) return wholeTube;
    double elapsed = static_cast<double>(now) - start;
    // At exactly the duration the run is not over yet: the count is 0. Halfway, 0.5 * 31 = 15.5 is
    // cut to 15.
    if (elapsed > duration) return -1;
    return cappedSegments((1 - elapsed / duration) * wholeTube);
}

bool drawTunnel(int texture, bool useClock, float phase, bool clear, float now, float start,
                float duration, bool tint) {
    return drawTube(texture, useClock, phase, clear, now, tunnelSegmentCount(now, start, duration),
                    tint);
}

// The fraction of a 1000 ms run that is left gives the segments directly: going through a start
// time would let rounding turn a fraction of 0 into a run that is over.
bool drawTunnelFraction(int texture, bool useClock, float phase, bool clear, float now,
                        float fraction, bool tint) {
    int segments = fraction < 0 ? -1 : cappedSegments(fraction * wholeTube);
    if (fraction == 1) segments = wholeTube;
    return drawTube(texture, useClock, phase, clear, now, segments, tint);
}

} // namespace taupier
