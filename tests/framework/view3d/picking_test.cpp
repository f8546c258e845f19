/*
 * Checks how a mouse position becomes a ray and what that ray or its far point selects: a
 * triangle, a quad, a point on a plane or a triangle of a strip mesh. The ray and plane tests are
 * plain arithmetic on vectors. The others depend on the current GL viewport and matrices, which
 * the Unproject fixture sets to simple values so that results can be worked out by hand. StripPick
 * adds a small mesh on top. Mouse y counts from the top and window y from the bottom, so many
 * expected values include that flip.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

#include "glwindow.h"
#include "view3d.h"

using namespace taupier;

namespace {
Vec3 v3(float x, float y, float z) {
    Vec3 v;
    setVec3(v, x, y, z);
    return v;
}

Ray ray(Vec3 origin, Vec3 direction) {
    return {origin, direction};
}

// A tolerance of 0 demands exact equality.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A right triangle with unit legs in the plane z = 0: a point (x, y) of that plane is inside when
// x and y are not negative and x + y is at most 1.
const Vec3 a = v3(0, 0, 0), b = v3(1, 0, 0), c = v3(0, 1, 0);
const Vec3 down = v3(0, 0, -1);

// Identity matrices over a 100 x 100 viewport: window (wx, wy, depth) is world
// (wx / 50 - 1, wy / 50 - 1, 2 depth - 1).
class Unproject : public ::testing::Test {
  protected:
    // The window comes first because GL calls need a current context.
    void SetUp() override {
        openTestWindow();
        useViewport(0, 0, 100, 100);
    }
    // Only the viewport is put back; the matrices stay as the test left them, so the next test has
    // to load its own.
    void TearDown() override { glViewport(0, 0, 1024, 768); }
    // Leaves the model-view matrix selected, so a transform called right afterwards, such as
    // glScalef in SingularMatrixReportsFailure, changes that one.
    static void useViewport(int x, int y, int width, int height) {
        glViewport(x, y, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};
} // namespace

// The ray counts as an endless line: triangles behind its origin are hit too, from either side,
// and borders belong to the triangle. The direction is not normalised, so its length counts toward
// the parallel threshold. The slanted ray meets the plane at (-1, -1, 1) + (1.2, 1.2, -1) = (0.2,
// 0.2, 0), which is inside.
TEST(RayTriangle, HitsAndMisses) {
    struct Case {
        const char* name;
        Vec3 origin, direction, a, b, c;
        bool hit;
    } cases[] = {
        {"inside", v3(0.2f, 0.2f, 5), down, a, b, c, true},
        {"other winding", v3(0.2f, 0.2f, 5), down, a, c, b, true},
        {"behind the origin", v3(0.2f, 0.2f, -5), down, a, b, c, true},
        {"pointing away", v3(0.2f, 0.2f, 5), v3(0, 0, 1), a, b, c, true},
        {"in the plane", v3(-1, 0.2f, 0), v3(1, 0, 0), a, b, c, false},
        // det = length of a direction along -z: below 0.00001 counts as parallel.
        {"det just below the threshold", v3(0.2f, 0.2f, 1), v3(0, 0, -0.000009f), a, b, c, false},
        {"det just above the threshold", v3(0.2f, 0.2f, 1), v3(0, 0, -0.000011f), a, b, c, true},
        {"outside, past b", v3(1.2f, 0.1f, 5), down, a, b, c, false},
        {"outside, below", v3(0.2f, -0.1f, 5), down, a, b, c, false},
        {"outside, across the long edge", v3(0.6f, 0.6f, 5), down, a, b, c, false},
        {"on edge u = 0", v3(0, 0.5f, 5), down, a, b, c, true},
        {"on edge v = 0", v3(0.5f, 0, 5), down, a, b, c, true},
        {"on edge u + v = 1", v3(0.5f, 0.5f, 5), down, a, b, c, true},
        {"on a vertex", v3(1, 0, 5), down, a, b, c, true},
        {"slanted", v3(-1, -1, 1), v3(1.2f, 1.2f, -1), a, b, c, true},
    };
    for (const Case& t : cases)
        EXPECT_EQ(rayHitsTriangle(ray(t.origin, t.direction), t.a, t.b, t.c), t.hit) << t.name;
}

TEST(RayTriangle, QuadTriesBothHalves) {
    // The corners are passed in order around the square: a, b, d, c.
    Vec3 d = v3(1, 1, 0);
    // Triangle (a, b, d) covers the lower half; (a, d, c) the upper.
    EXPECT_TRUE(rayHitsQuad(ray(v3(0.8f, 0.2f, 1), down), a, b, d, c));
    // This point lies only in the second half, so it is found only if the test goes on after the
    // first triangle misses.
    EXPECT_TRUE(rayHitsQuad(ray(v3(0.2f, 0.8f, 1), down), a, b, d, c));
    EXPECT_FALSE(rayHitsQuad(ray(v3(1.2f, 0.8f, 1), down), a, b, d, c));
}

// The second argument is a point of the plane, so the plane need not pass through the world's
// origin: (3, 4, 9) drops to z = 2.
TEST(Plane, ProjectsOntoThePlaneThroughTheOrigin) {
    PlaneAxes axes{v3(1, 0, 0), v3(0, 1, 0)};
    Vec3 out;
    projectOntoPlane(v3(3, 4, 9), v3(0, 0, 2), axes, out);
    expectNear(out, v3(3, 4, 2), 0);
    // The axes are perpendicular and of unit length (0.36 + 0.64 = 1); the plane's normal is (0,
    // 0.8, -0.6).
    PlaneAxes tilted{v3(0, 0.6f, 0.8f), v3(1, 0, 0)};
    projectOntoPlane(v3(2, 1, 1), v3(0, 1, 1), tilted, out);
    expectNear(out, v3(2, 1, 1), 1e-6f); // already in the plane
    projectOntoPlane(v3(0, 1 + 0.8f, 1 - 0.6f), v3(0, 1, 1), tilted, out);
    expectNear(out, v3(0, 1, 1), 1e-6f); // straight along the normal
}

TEST_F(Unproject, IdentityMatricesMapTheCubeOntoTheViewport) {
    Vec3 out;
    EXPECT_TRUE(unprojectPoint(50, 50, 0, out));
    expectNear(out, v3(0, 0, -1), 1e-6f);
    EXPECT_TRUE(unprojectPoint(100, 0, 1, out));
    expectNear(out, v3(1, -1, 1), 1e-6f);
    // The centre is taken at depth 0.1, as 2 * 0.1 - 1 = -0.8.
    unprojectCentre(out);
    expectNear(out, v3(0, 0, -0.8f), 1e-6f);
}

// A matrix scaled to zero has no inverse, so no world point can be found, and mouseRay passes the
// failure on.
TEST_F(Unproject, SingularMatrixReportsFailure) {
    glScalef(0, 0, 0);
    Vec3 out;
    EXPECT_FALSE(unprojectPoint(50, 50, 0, out));
    Ray r;
    EXPECT_FALSE(mouseRay(r, 50, 50));
}

TEST_F(Unproject, MouseRayRunsFromNearToFar) {
    Ray r;
    EXPECT_TRUE(mouseRay(r, 75, 24)); // mouse y from the top: window y 100 - 24 - 1 = 75
    expectNear(r.origin, v3(0.5f, 0.5f, -1), 1e-6f);
    // The direction is the far point minus the near point, with its length of 2 kept.
    expectNear(r.direction, v3(0, 0, 2), 1e-6f);
    MouseSegment s;
    EXPECT_TRUE(mouseSegment(s, 75, 24));
    // The segment keeps the mouse position as given, without the flip.
    EXPECT_EQ(s.mouseX, 75);
    EXPECT_EQ(s.mouseY, 24);
    expectNear(s.nearPoint, v3(0.5f, 0.5f, -1), 1e-6f);
    expectNear(s.farPoint, v3(0.5f, 0.5f, 1), 1e-6f);
}

// Positions off the viewport are neither clamped nor refused. Mouse y -1 becomes window y 100 + 1
// - 1 = 100, which is world 1; mouse y 149 becomes -50, which is world -2.
TEST_F(Unproject, NegativeMousePositionsLieOutsideTheViewport) {
    Ray r;
    mouseRay(r, -50, -1); // left of and above the viewport
    expectNear(r.origin, v3(-2, 1, -1), 1e-6f);
    MouseSegment s;
    mouseSegment(s, -50, 149);
    EXPECT_EQ(s.mouseX, -50);
    expectNear(s.farPoint, v3(-2, -2, 1), 1e-6f);
}

// The corners run around the near face from the lower left, then around the far face in the same
// order. farCornersAndEye returns the far four and then the eye, which is the camera's position
// negated: (1, -2, 3) gives (-1, 2, -3).
TEST_F(Unproject, CornersOfTheViewVolume) {
    Vec3 corners[8];
    viewVolumeCorners(corners);
    const Vec3 expected[8] = {v3(-1, -1, -1), v3(1, -1, -1), v3(1, 1, -1), v3(-1, 1, -1),
                              v3(-1, -1, 1),  v3(1, -1, 1),  v3(1, 1, 1),  v3(-1, 1, 1)};
    for (int i = 0; i < 8; ++i)
        expectNear(corners[i], expected[i], 1e-6f);
    Camera cam{};
    initCamera(cam, false, 1);
    setAnimated(cam.x, 1);
    setAnimated(cam.y, -2);
    setAnimated(cam.z, 3);
    Vec3 far[5];
    farCornersAndEye(cam, far);
    for (int i = 0; i < 4; ++i)
        expectNear(far[i], expected[4 + i], 1e-6f);
    expectNear(far[4], v3(-1, 2, -3), 0);
}

// Window positions must include the viewport's offset: the lower left corner is (20, 10), and
// using (0, 0) instead would give world (-1.4, -1.4).
TEST_F(Unproject, ViewportAwayFromTheCornerUsesItsOwnOrigin) {
    useViewport(20, 10, 100, 50);
    Vec3 out;
    unprojectCentre(out);
    expectNear(out, v3(0, 0, -0.8f), 1e-6f);
    Vec3 corners[8];
    viewVolumeCorners(corners);
    expectNear(corners[0], v3(-1, -1, -1), 1e-6f);
    expectNear(corners[6], v3(1, 1, 1), 1e-6f);
    float axes[9];
    screenAxes(axes);
    // With identity matrices depth grows along +z, so the axis toward the viewer is -z.
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(axes[i], expected[i], 1e-6f) << i;
}

TEST_F(Unproject, DragFollowsTheFarPointWithinThePlane) {
    PlaneAxes axes{v3(1, 0, 0), v3(0, 1, 0)};
    Vec3 out;
    // The y passed here counts from the bottom, unlike mouseRay's: 25 / 50 - 1 = -0.5. The far
    // point (0.5, -0.5, 1) then drops onto the plane z = 0.3.
    dragOnPlane(75, 25, axes, v3(0, 0, 0.3f), out);
    expectNear(out, v3(0.5f, -0.5f, 0.3f), 1e-6f);
}

// Right, up and toward the viewer of a perspective camera turned by a yaw: the view's
// axes turned back into the world.
TEST_F(Unproject, ScreenAxesOfATurnedCamera) {
    glViewport(0, 0, 1024, 768);
    Camera cam{};
    initCamera(cam, false, 1);
    setPerspective(cam, 0, 1024.0f / 768, 1, 100);
    const float yaw = 0.6f;
    setAnimated(cam.yaw, yaw);
    setAnimated(cam.x, 3); // a translation does not turn the axes
    setAnimated(cam.z, -4);
    // screenAxes takes no camera and works from the current GL state, so the camera has to be
    // applied first.
    applyCamera(cam);
    float axes[9];
    screenAxes(axes);
    const float expected[9] = {std::cos(yaw),  0, std::sin(yaw), 0, 1, 0,
                               -std::sin(yaw), 0, std::cos(yaw)};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(axes[i], expected[i], 1e-4f) << i;
    for (int i = 0; i < 3; ++i) {
        Vec3 axis = v3(axes[3 * i], axes[3 * i + 1], axes[3 * i + 2]);
        // An axis dotted with itself is its squared length, so this checks for unit length.
        EXPECT_NEAR(dotVec3(axis, axis.x, axis.y, axis.z), 1, 1e-5f);
    }
}

// A 3 x 3 grid of vertices in the plane z = 0 from (-1, -1) to (1, 1), one strip per row gap:
// lower then upper vertex, column by column.
class StripPick : public Unproject {
  protected:
    Vec3 grid[9];
    int indices[12];
    void SetUp() override {
        Unproject::SetUp();
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                grid[row * 3 + col] = v3(col - 1.0f, row - 1.0f, 0);
        for (int gap = 0; gap < 2; ++gap)
            for (int col = 0; col < 3; ++col) {
                // The first strip becomes 0, 3, 1, 4, 2, 5 and the second 3, 6, 4, 7, 5, 8.
                indices[gap * 6 + 2 * col] = gap * 3 + col;
                indices[gap * 6 + 2 * col + 1] = (gap + 1) * 3 + col;
            }
    }
};

// The result is the place in the index array where the triangle starts, not a running count of
// triangles. Each strip has six indices, so the upper one starts at 6; starts 4 and 5 would mix
// two strips. Result 2 means indices 2 to 4, the vertices 1, 4 and 2.
TEST_F(StripPick, FindsTheTriangleUnderTheMouse) {
    Ray r;
    struct Case {
        int mouseX, mouseY, index;
    } cases[] = {
        {25, 25, 6}, // world (-0.5, 0.48): upper row gap, lower-left half of the first cell
        {30, 10, 7}, // world (-0.4, 0.78): the same cell's upper-right half
        {80, 80, 2}, // world (0.6, -0.62): lower row gap, second cell's lower-left half
        {10, 90, 0}, // world (-0.8, -0.82)
    };
    for (const Case& t : cases)
        EXPECT_EQ(pickStripTriangle(r, t.mouseX, t.mouseY, grid, indices, 3, 3), t.index)
            << t.mouseX << "," << t.mouseY;
    EXPECT_EQ(pickStripTriangle(r, 150, 50, grid, indices, 3, 3), -1); // off the grid
}

// One row has no gap and so no strip, but the ray is still filled in for the caller.
TEST_F(StripPick, OneRowTestsNothingButLeavesTheRay) {
    Ray r{};
    EXPECT_EQ(pickStripTriangle(r, 25, 25, grid, indices, 3, 1), -1);
    expectNear(r.origin, v3(-0.5f, 0.48f, -1), 1e-6f);
    expectNear(r.direction, v3(0, 0, 2), 1e-6f);
}

// Hits are ranked by the squared distance from the ray's origin to the triangle's first vertex,
// not to the point hit. For (-1, -1, 0) that is 1 + 1 + 1 = 3; in the second mesh (0.5, -0.5, 0)
// gives 1.5 and wins. Mouse y 49 is window y 50, the centre.
TEST_F(StripPick, NearestFirstVertexWinsAndTiesKeepTheFirst) {
    // The ray through the viewport centre runs from (0, 0, -1) along +z.
    const int strip[4] = {0, 1, 2, 3};
    Ray r;
    Vec3 tie[4] = {v3(-1, -1, 0), v3(1, -1, 0), v3(0, 1, 0), v3(-2, 1, 0)};
    EXPECT_EQ(pickStripTriangle(r, 50, 49, tie, strip, 2, 2), 0); // both at squared distance 3
    Vec3 nearer[4] = {v3(-1, -1, 0), v3(0.5f, -0.5f, 0), v3(0, 1, 0), v3(-2, 1, 0)};
    EXPECT_EQ(pickStripTriangle(r, 50, 49, nearer, strip, 2, 2), 1);
}

TEST_F(StripPick, HitAtZeroDistanceGivesWayToTheNextHit) {
    const int strip[4] = {0, 1, 2, 3};
    Ray r;
    // The first triangle starts at the ray's origin itself; the second lies farther on.
    Vec3 mesh[4] = {v3(0, 0, -1), v3(1, -1, 0), v3(0, 1, 0), v3(-2, 1, 0)};
    // Shows that the first triangle really is hit, so the result 1 below comes from the ranking: a
    // distance of 0 does not hold its place against a later hit at squared distance 3.
    EXPECT_TRUE(rayHitsTriangle(ray(v3(0, 0, -1), v3(0, 0, 2)), mesh[0], mesh[1], mesh[2]));
    EXPECT_EQ(pickStripTriangle(r, 50, 49, mesh, strip, 2, 2), 1);
}

TEST_F(Unproject, MouseSegmentIsDrawnAsOneLine) {
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    gluOrtho2D(0, 1024, 0, 768);
    glMatrixMode(GL_MODELVIEW);
    clearTestWindow();
    // Switched on first so that the check after drawing shows that drawMouseSegment turns it off.
    glEnable(GL_TEXTURE_2D);
    MouseSegment s{v3(100, 200.5f, 0), v3(300, 200.5f, 0), 0, 0};
    drawMouseSegment(s);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // The line's y of 200.5 is the centre of pixel row 200.
    Pixel p = readPixel(200, 200);
    EXPECT_EQ(p.r, 0);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_NEAR(p.b, 51, 1);
    Pixel off = readPixel(200, 210);
    EXPECT_EQ(off.g, 0);
}
