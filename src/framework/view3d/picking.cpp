/*
 * Finds the scene points behind window positions by undoing the current OpenGL matrices and
 * viewport, and tests mouse rays against triangles. Scene points come from unprojectPoint, so the
 * camera's matrices must be in place before a call, and results are in the coordinates those
 * matrices take. Depth 0 lies on the near plane and depth 1 on the far plane; a mouse ray or
 * segment joins the two.
 */
#include <GL/gl.h>
#include <GL/glu.h>

#include "shell.h"
#include "view3d.h"

namespace taupier {

namespace {
// The current viewport: origin x, y, then width, height.
struct Viewport {
    int x, y, width, height;
};

Viewport currentViewport() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

// Corners in the order bottom-left, bottom-right, top-right, top-left, at the given depth.
void viewportCorners(float depth, Vec3* out) {
    Viewport v = currentViewport();
    // Right and top are the outer edges of the viewport, one past its last pixel.
    float left = float(v.x), right = float(v.x + v.width);
    float bottom = float(v.y), top = float(v.y + v.height);
    unprojectPoint(left, bottom, depth, out[0]);
    unprojectPoint(right, bottom, depth, out[1]);
    unprojectPoint(right, top, depth, out[2]);
    unprojectPoint(left, top, depth, out[3]);
}

// Window position of a mouse position in logical units whose y counts from the top of the
// viewport: the mouse's units are stretched with the picture where the window stretches it.
void mouseWindowPoint(int mouseX, int mouseY, float& windowX, float& windowY) {
    float across = 1, up = 1;
    drawingScale(across, up);
    windowX = float(mouseX) * across;
    // OpenGL counts y from the bottom. With a height of 600 and no stretching, mouse row 0 becomes
    // 599 and row 599 becomes 0.
    windowY = float(currentViewport().height) - (float(mouseY) + 1) * up;
}

// Double precision keeps the products and differences below accurate when a long ray meets a small
// triangle.
struct Vec3d {
    double x, y, z;
};

Vec3d toDouble(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3d sub(const Vec3d& a, const Vec3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3d cross(const Vec3d& a, const Vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec3d& a, const Vec3d& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

bool unprojectPoint(float windowX, float windowY, float depth, Vec3& out) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The zeros are what out receives when gluUnProject fails, as it does when the matrices cannot
    // be inverted.
    GLdouble x = 0, y = 0, z = 0;
    GLint ok = gluUnProject(windowX, windowY, depth, modelview, projection, viewport, &x, &y, &z);
    setVec3(out, float(x), float(y), float(z));
    return ok == GL_TRUE;
}

void unprojectCentre(Vec3& out) {
    Viewport v = currentViewport();
    // 0.1 is a window depth between the near and far planes, not a distance in scene units.
    unprojectPoint(float(v.x + v.width / 2), float(v.y + v.height / 2), 0.1f, out);
}

bool mouseRay(Ray& ray, int mouseX, int mouseY) {
    float wx, wy;
    mouseWindowPoint(mouseX, mouseY, wx, wy);
    unprojectPoint(wx, wy, 0, ray.origin);
    Vec3 far;
    bool ok = unprojectPoint(wx, wy, 1, far);
    // The direction is not normalised: its length is the distance from the near to the far point.
    ray.direction = subVec3(far, ray.origin);
    return ok;
}

bool mouseSegment(MouseSegment& segment, int mouseX, int mouseY) {
    segment.mouseX = float(mouseX);
    segment.mouseY = float(mouseY);
    float wx, wy;
    mouseWindowPoint(mouseX, mouseY, wx, wy);
    unprojectPoint(wx, wy, 0, segment.nearPoint);
    return unprojectPoint(wx, wy, 1, segment.farPoint);
}

void drawMouseSegment(const MouseSegment& segment) {
    // Texturing stays off, and the point size and colour stay changed, after the call.
    glDisable(GL_TEXTURE_2D);
    glPointSize(4);
    glColor3f(0, 0.5f, 0.2f);
    glBegin(GL_LINES);
    glVertex3f(segment.nearPoint.x, segment.nearPoint.y, segment.nearPoint.z);
    glVertex3f(segment.farPoint.x, segment.farPoint.y, segment.farPoint.z);
    glEnd();
}

// Solves for the hit as a + u * e1 + v * e2. With a at the origin, b (1, 0, 0), c (0, 1, 0) and a
// ray from (0.25, 0.25, 1) along (0, 0, -1), u and v are both 0.25, a hit. Edges count as inside
// and both faces can be hit. The distance along the ray is not tested, so a triangle behind the
// origin counts too.
bool rayHitsTriangle(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3d origin = toDouble(ray.origin), direction = toDouble(ray.direction);
    Vec3d va = toDouble(a);
    Vec3d e1 = sub(toDouble(b), va), e2 = sub(toDouble(c), va);
    Vec3d p = cross(direction, e2);
    double det = dot(p, e1);
    // This also turns away a triangle without area and keeps the division below from dividing by
    // zero.
    if (det > -0.00001 && det < 0.00001) return false; // the line runs along the plane
    double inv = 1 / det;
    Vec3d s = sub(origin, va);
    double u = dot(p, s) * inv;
    if (u < 0 || u > 1) return false;
    Vec3d q = cross(s, e1);
    double v = dot(direction, q) * inv;
    return v >= 0 && u + v <= 1;
}

// The corners must run around the quad, since it is split along the diagonal from a to c.
bool rayHitsQuad(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    return rayHitsTriangle(ray, a, b, c) || rayHitsTriangle(ray, a, c, d);
}

int pickStripTriangle(Ray& ray, int mouseX, int mouseY, const Vec3* vertices, const int* indices,
                      int columns, int rows) {
    // This comes before the row test so that the caller's ray is filled even when there is nothing
    // to pick.
    mouseRay(ray, mouseX, mouseY);
    if (rows <= 1) return -1;
    double best = 0;
    int bestIndex = -1;
    Vec3d origin = toDouble(ray.origin);
    for (int r = 1; r < rows; ++r) {
        // Two neighbouring rows share one strip of 2 * columns indices. With 3 columns a strip has
        // 6 indices and 4 triangles, k from 0 to 3, and the second strip starts at 6.
        int base = (r - 1) * 2 * columns;
        for (int k = 0; k <= 2 * columns - 3; ++k) {
            const Vec3& a = vertices[indices[base + k]];
            if (!rayHitsTriangle(ray, a, vertices[indices[base + k + 1]],
                                 vertices[indices[base + k + 2]]))
                continue;
            Vec3d toFirst = sub(toDouble(a), origin);
            // Nearness is the squared distance to the triangle's first vertex, not to the point
            // hit; squaring keeps the order without a root.
            double d = dot(toFirst, toFirst);
            // A hit at distance 0 leaves best at 0, so the next hit takes its place.
            if (best == 0 || best > d) {
                best = d;
                bestIndex = base + k;
            }
        }
    }
    // The result is the place in indices of the triangle's first entry, or -1 without a hit. With
    // 3 columns, 7 means the second triangle of the second strip.
    return bestIndex;
}

void viewVolumeCorners(Vec3 corners[8]) {
    // Near corners take places 0 to 3 and far ones 4 to 7 in the same order, so corner i and
    // corner i + 4 lie on one edge of the volume.
    viewportCorners(0, corners);
    viewportCorners(1, corners + 4);
}

void farCornersAndEye(const Camera& cam, Vec3 out[5]) {
    viewportCorners(1, out);
    // The negated position is the eye in projection mode, where applyCamera moves vertices before
    // turning them.
    setVec3(out[4], -animatedValue(cam.x), -animatedValue(cam.y), -animatedValue(cam.z));
}

// The axes must be perpendicular and of length 1 for a true projection. With q at the origin and
// axes along x and z, (3, 5, 2) becomes (3, 0, 2).
void projectOntoPlane(const Vec3& p, const Vec3& q, const PlaneAxes& axes, Vec3& out) {
    Vec3d offset = sub(toDouble(p), toDouble(q));
    Vec3d a0 = toDouble(axes.axis0), a1 = toDouble(axes.axis1);
    double along0 = dot(offset, a0), along1 = dot(offset, a1);
    setVec3(out, float(q.x + along0 * a0.x + along1 * a1.x),
            float(q.y + along0 * a0.y + along1 * a1.y), float(q.z + along0 * a0.z + along1 * a1.z));
}

void dragOnPlane(float windowX, float windowY, const PlaneAxes& axes, const Vec3& origin,
                 Vec3& out) {
    Vec3 far;
    unprojectPoint(windowX, windowY, 1, far);
    // The far point is dropped onto the plane at right angles, not followed along the line of
    // sight.
    projectOntoPlane(far, origin, axes, out);
}

void screenAxes(float out[9]) {
    Viewport v = currentViewport();
    float midX = float(v.x + v.width / 2), midY = float(v.y + v.height / 2);
    Vec3 a, b, c, d;
    unprojectPoint(midX, midY, 1, a);
    unprojectPoint(midX, float(v.y + v.height), 1, b);
    unprojectPoint(float(v.x + v.width), midY, 1, c);
    unprojectPoint(midX, midY, 0, d);
    // The axes point right, up and from the far plane back towards the viewer, three floats for
    // each.
    Vec3 axes[3] = {subVec3(c, a), subVec3(b, a), subVec3(d, a)};
    for (int i = 0; i < 3; ++i) {
        normalize3(axes[i]);
        out[3 * i] = axes[i].x;
        out[3 * i + 1] = axes[i].y;
        out[3 * i + 2] = axes[i].z;
    }
}

} // namespace taupier
