// Picking: a wavy grid drawn as triangle strips with the triangle under the pointer lit, a point
// dragged on a plane with the left button, the mouse segment kept with the right button, and
// the view volume of a second camera marked with debug points.
#include "gallery.h"
#include <taupier/shell.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

using namespace taupier;

namespace {
constexpr int columns = 26, rows = 18;
constexpr float spacing = 0.5f;
std::vector<Vec3> vertices;
std::vector<int> indices;
Camera probe; // the camera whose view volume is marked
Vec3 dragged;
MouseSegment kept;
bool segmentKept = false;

float waveHeight(float x, float v) {
    return 0.45f * std::sin(x * 0.9f) * std::cos(v * 0.7f);
}

// A wavy sheet leaning back from the viewer: rows climb and recede, the waves stand out of it.
void buildGrid() {
    const float lean = 0.8f, centreY = 1.2f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Vec3 p;
            float x = (static_cast<float>(c) - (columns - 1) / 2.0f) * spacing;
            float v = (static_cast<float>(r) - (rows - 1) / 2.0f) * spacing;
            float h = waveHeight(x, v);
            setVec3(p, x, centreY + v * std::cos(lean) + h * std::sin(lean),
                    -v * std::sin(lean) + h * std::cos(lean));
            vertices.push_back(p);
        }
    // One strip per gap between rows: the vertex of this row, then the one of the next.
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            indices.push_back((r - 1) * columns + c);
            indices.push_back(r * columns + c);
        }
}

// Lighter towards the crests and the far rows, never near the highlight's yellow.
void vertexColour(int index) {
    int c = index % columns, r = index / columns;
    float h =
        0.5f + waveHeight((c - (columns - 1) / 2.0f) * spacing, (r - (rows - 1) / 2.0f) * spacing);
    float shade = ((c + r) % 2) ? 0.9f : 1.0f;
    glColor3f((0.1f + 0.15f * h) * shade, (0.25f + 0.35f * h) * shade, (0.55f + 0.3f * h) * shade);
}

void drawGrid() {
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    for (int r = 1; r < rows; ++r) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int k = 0; k < 2 * columns; ++k) {
            int index = indices[(r - 1) * 2 * columns + k];
            const Vec3& v = vertices[static_cast<size_t>(index)];
            vertexColour(index);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
}

void highlight(int first) {
    if (first < 0) return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 0);
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) {
        const Vec3& v = vertices[static_cast<size_t>(indices[first + k])];
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    glEnable(GL_DEPTH_TEST);
}

// The probe's eight corners as the current matrices would show them, then the view back.
void probeCorners(Vec3 corners[8], int width, int height) {
    glViewport(0, 0, width / 4, height / 4);
    setPerspective(probe, 0, static_cast<float>(width) / static_cast<float>(height), 1.5f, 5);
    applyCamera(probe);
    viewVolumeCorners(corners);
    glViewport(0, 0, width, height);
}

void drawProbe(const Vec3 corners[8]) {
    Vec3 red, white;
    setVec3(red, 1, 0.3f, 0.2f);
    setVec3(white, 1, 1, 1);
    for (int k = 0; k < 8; ++k)
        debugPoint(corners[k], 7, red);
    for (int k = 0; k < 4; ++k) {
        debugLine(corners[k], corners[(k + 1) % 4], white, 1);
        debugLine(corners[4 + k], corners[4 + (k + 1) % 4], white, 1);
        debugLine(corners[k], corners[4 + k], white, 1);
    }
}

// The plane the point is dragged in: its two axes in red and green, its normal in blue.
void drawDragPlane() {
    float axes[9];
    screenAxes(axes);
    Basis basis;
    for (int k = 0; k < 9; ++k)
        basis[k] = axes[k] * 0.8f;
    debugBasis(dragged, basis);
}

// The left button drags the point within the plane facing the viewer through it.
// dragOnPlane takes the far-plane point under the pointer: with the far plane put at the
// point's own distance for the call, the point stays under the pointer.
void dragPoint(Camera& cam, int width, int height) {
    if (mouse.leftFrames == 0 || pointerOnTabBar(height)) return;
    float axes[9];
    screenAxes(axes);
    PlaneAxes plane;
    setVec3(plane.axis0, axes[0], axes[1], axes[2]);
    setVec3(plane.axis1, axes[3], axes[4], axes[5]);
    Vec3 eye;
    setVec3(eye, -animatedValue(cam.x), -animatedValue(cam.y), -animatedValue(cam.z));
    Vec3 toPoint = subVec3(dragged, eye);
    float distance = -dotVec3(toPoint, axes[6], axes[7], axes[8]);
    if (distance < 0.5f) return;
    setPerspective(cam, pickingScene, static_cast<float>(width) / static_cast<float>(height), 0.1f,
                   distance);
    applyCamera(cam);
    dragOnPlane(static_cast<float>(mouse.x), static_cast<float>(mouse.y), plane, dragged, dragged);
    applySceneCamera(cam, width, height);
}
} // namespace

void loadPicking() {
    buildGrid();
    initCamera(probe, false, 1);
    setAnimated(probe.x, 4.5f);
    setAnimated(probe.y, 0.5f);
    setAnimated(probe.z, 1);
    setAnimated(probe.yaw, 0.6f);
    setVec3(dragged, -3, 0.6f, 0);
}

void drawPicking(Camera& cam, int width, int height) {
    glClearColor(0.06f, 0.05f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Vec3 corners[8];
    probeCorners(corners, width, height);
    applySceneCamera(cam, width, height);
    glEnable(GL_DEPTH_TEST);
    drawGrid();
    Ray ray;
    int picked = pickStripTriangle(ray, mouse.x, height - mouse.y, vertices.data(), indices.data(),
                                   columns, rows);
    highlight(picked);
    if (mouse.rightFrames == 1) segmentKept = mouseSegment(kept, mouse.x, height - mouse.y);
    if (segmentKept) {
        glLineWidth(2);
        drawMouseSegment(kept);
    }
    dragPoint(cam, width, height);
    Vec3 orange;
    setVec3(orange, 1, 0.55f, 0);
    debugPoint(dragged, 12, orange);
    drawDragPlane();
    drawProbe(corners);
}
