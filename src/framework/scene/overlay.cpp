/*
 * Records and restores OpenGL state, and draws vectors, axes and debug marks over the scene. The
 * gizmos run between beginOverlay and endOverlay, which share one global snapshot, so these pairs
 * cannot be nested. The debug marks take no snapshot: debugMark sets up plain colour, runs the
 * drawing it is given and then switches texturing and depth testing on, whatever they were before.
 * Matrices, line width and texture binding belong to neither snapshot type and are the drawing
 * code's own concern.
 */
#include "scene.h"

#include "view3d.h"

#include <GL/gl.h>

#include <cmath>

namespace taupier {

OverlayState overlayState;

namespace {
unsigned char enabled(GLenum capability) {
    return glIsEnabled(capability) ? 1 : 0;
}

void setEnabled(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// The common frame of every debug mark: plain colour over everything, then texturing and
// depth testing on again, as the scene around them expects.
template <typename Draw> void debugMark(float pointSize, Vec3 colour, Draw draw) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glPointSize(pointSize);
    // Environment mode, point size and current colour keep the mark's values afterwards; code that
    // depends on them must set them again.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The colour's three components only: the current alpha stays what it was.
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    glColor4f(colour.x, colour.y, colour.z, current[3]);
    draw();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

Vec3 basisRow(const Basis basis, int row) {
    return Vec3{basis[3 * row], basis[3 * row + 1], basis[3 * row + 2]};
}
} // namespace

// State queries are not allowed between glBegin and glEnd, so take the snapshot before starting a
// primitive.
void saveGlState(GlState& state) {
    state.texturing = enabled(GL_TEXTURE_2D);
    state.blending = enabled(GL_BLEND);
    glGetIntegerv(GL_SHADE_MODEL, &state.shadeModel);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &state.envMode);
    glGetFloatv(GL_CURRENT_COLOR, state.colour);
}

// Depth test and viewport are not part of this record; code that changes them needs the overlay
// snapshot instead.
void restoreGlState(const GlState& state) {
    setEnabled(GL_TEXTURE_2D, state.texturing);
    setEnabled(GL_BLEND, state.blending);
    glShadeModel(static_cast<GLenum>(state.shadeModel));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, state.envMode);
    glColor4fv(state.colour);
}

void setDefault3DState() {
    glDisable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glShadeModel(GL_FLAT);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    // Filters belong to the texture object, not to the context: these two calls change just the
    // texture bound at this moment. The linear minifying filter needs no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The alpha test is not recorded either, so code that enables it has to disable it itself, as
// drawAtlasText does.
void saveOverlayState(OverlayState& s) {
    s.depthTest = enabled(GL_DEPTH_TEST);
    s.texturing = enabled(GL_TEXTURE_2D);
    s.blending = enabled(GL_BLEND);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.envColour);
    glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
}

void restoreOverlayState(const OverlayState& s) {
    setEnabled(GL_DEPTH_TEST, s.depthTest);
    setEnabled(GL_TEXTURE_2D, s.texturing);
    setEnabled(GL_BLEND, s.blending);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.envMode);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.envColour);
    glShadeModel(static_cast<GLenum>(s.shadeModel));
    glColor4fv(s.colour);
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
}

void beginOverlay() {
    saveOverlayState(overlayState);
}

void endOverlay() {
    restoreOverlayState(overlayState);
}

void basisToMatrix(const Basis basis, double matrix[16]) {
    // OpenGL stores matrices by column, so each basis row is copied as one run: basis[3] to
    // basis[5] land in matrix[4] to matrix[6]. The fourth column stays without translation.
    for (int column = 0; column < 3; ++column) {
        for (int k = 0; k < 3; ++k)
            matrix[4 * column + k] = basis[3 * column + k];
        matrix[4 * column + 3] = 0;
    }
    matrix[12] = matrix[13] = matrix[14] = 0;
    matrix[15] = 1;
}

void drawVector(float length, Vec3 origin, Vec3 direction, Vec3 colour) {
    // The direction is a copy, so normalising it leaves the caller's vector alone; its length has
    // no effect on the arrow. Line width, environment mode and colour, with alpha 1, stay set
    // afterwards.
    normalize3(direction);
    Vec3 tip = addVec3(origin, scaleVec3(direction, length));
    glLineWidth(1.2f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(colour.x, colour.y, colour.z);
    glBegin(GL_LINES);
    glVertex3f(origin.x, origin.y, origin.z);
    glVertex3f(tip.x, tip.y, tip.z);
    glEnd();
}

void drawCone(float height, float radius) {
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0, 0, height);
    // The step is a tenth of a full turn. Eleven rim points are sent for ten sides, because the
    // last must repeat the first to close the fan; the base stays open.
    for (int k = 0; k <= 10; ++k) {
        double a = k * 0.62831853;
        glVertex3f(static_cast<float>(radius * std::cos(a)),
                   static_cast<float>(radius * std::sin(a)), 0);
    }
    glEnd();
}

void drawAxesGizmo(float s) {
    // One arrow per axis: the shaft, then its head turned from z onto the axis; the head takes
    // the shaft's colour.
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vec3 headTurns[3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        const Vec3& axis = axes[k];
        glPushMatrix();
        drawVector(s, Vec3{0, 0, 0}, axis, axis);
        glPopMatrix();
        glPushMatrix();
        glTranslatef(s * axis.x, s * axis.y, s * axis.z);
        // A quarter turn about +y takes z to x, and one about -x takes z to y. The z head needs no
        // turn, and its zero vector would not be a valid rotation axis. For s = 0.4 the head is
        // 0.14 high and 0.04 in radius, and starts where the shaft ends.
        if (k < 2) glRotatef(90, headTurns[k].x, headTurns[k].y, headTurns[k].z);
        drawCone(0.35f * s, 0.1f * s);
        glPopMatrix();
    }
}

void drawGizmoAt(const Camera& camera, const Basis basis) {
    beginOverlay();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(5);
    // The push acts on whichever matrix stack is current, so model-view must be the mode on entry
    // for it to pair with the pop below.
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(animatedValue(camera.x), animatedValue(camera.y), animatedValue(camera.z));
    double matrix[16];
    basisToMatrix(basis, matrix);
    // Multiplied after the translation, so the basis turns the axes about their own origin rather
    // than swinging them round the eye.
    glMultMatrixd(matrix);
    drawAxesGizmo(0.4f);
    glPopMatrix();
    endOverlay();
}

void drawCameraGizmo(const Camera& camera) {
    beginOverlay();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Starts from identity, otherwise the camera's transform would be added to the one the caller
    // already has in place. As in drawGizmoAt, model-view must be current on entry.
    glLoadIdentity();
    applyCamera(camera);
    drawAxesGizmo(0.4f);
    glPopMatrix();
    endOverlay();
}

void debugLine(Vec3 from, Vec3 to, Vec3 colour, float width) {
    debugMark(width, colour, [&] {
        glLineWidth(width);
        glBegin(GL_LINES);
        glVertex3f(from.x, from.y, from.z);
        glVertex3f(to.x, to.y, to.z);
        glEnd();
    });
}

void debugPoint(Vec3 point, float size, Vec3 colour) {
    debugMark(size, colour, [&] {
        glBegin(GL_POINTS);
        glVertex3f(point.x, point.y, point.z);
        glEnd();
    });
}

// The vertex lies at z = 0 under the current matrices, so a 2D view has to be in place for x and y
// to act as window coordinates.
void debugPoint2D(int x, int y, float size, Vec3 colour) {
    debugMark(size, colour, [&] {
        glBegin(GL_POINTS);
        glVertex2f(static_cast<float>(x), static_cast<float>(y));
        glEnd();
    });
}

void debugRect2D(const Rect2D& r, float size, Vec3 colour) {
    debugMark(size, colour, [&] {
        // The loop closes its last edge itself, so four corners are enough. Line thickness is
        // whatever glLineWidth was last given.
        glBegin(GL_LINE_LOOP);
        glVertex2f(r.x0, r.y0);
        glVertex2f(r.x1, r.y0);
        glVertex2f(r.x1, r.y1);
        glVertex2f(r.x0, r.y1);
        glEnd();
    });
}

void debugRect2DCorners(float x0, float y0, float x1, float y1, float size, Vec3 colour) {
    // Rect2D lists both x values before both y values, hence the changed order: corners (1, 2) and
    // (3, 4) become {1, 3, 2, 4}.
    debugRect2D(Rect2D{x0, x1, y0, y1}, size, colour);
}

// The rows are not normalised, so a scaled basis shows as longer or shorter lines: a row of length
// 2 gives a line of length 2.
void debugBasis(Vec3 origin, const Basis basis) {
    const Vec3 colours[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int row = 0; row < 3; ++row)
        debugLine(origin, addVec3(origin, basisRow(basis, row)), colours[row], 1);
}

} // namespace taupier
