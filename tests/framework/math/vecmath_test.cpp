/*
 * Checks small vector arithmetic on Vec2 and Vec3 and two predicates on points in the plane.
 * Results that are exact in binary are compared with EXPECT_EQ, those that division may round with
 * EXPECT_FLOAT_EQ. Tables of cases drive the plane predicates, and the streamed coordinates name
 * the case that failed.
 */
#include <gtest/gtest.h>

#include "vecmath.h"

using namespace taupier;

// Relies on default-constructed vectors being zero. Dividing by a zero length would give NaN,
// which equals nothing, so these comparisons would fail.
TEST(Vectors, NormalizeKeepsZeroVectors) {
    Vec3 v3;
    normalize3(v3);
    EXPECT_EQ(v3.x, 0);
    EXPECT_EQ(v3.y, 0);
    EXPECT_EQ(v3.z, 0);
    Vec2 v2;
    normalize2(v2);
    EXPECT_EQ(v2.x, 0);
    EXPECT_EQ(v2.y, 0);
}

// Both inputs have length 5: 3/5 = 0.6 and 4/5 = 0.8.
TEST(Vectors, NormalizeGivesUnitLength) {
    Vec3 v3;
    setVec3(v3, 3, 0, 4);
    normalize3(v3);
    EXPECT_FLOAT_EQ(v3.x, 0.6f);
    EXPECT_EQ(v3.y, 0);
    EXPECT_FLOAT_EQ(v3.z, 0.8f);
    Vec2 v2;
    setVec2(v2, -3, 4);
    normalize2(v2);
    EXPECT_FLOAT_EQ(v2.x, -0.6f);
    EXPECT_FLOAT_EQ(v2.y, 0.8f);
    EXPECT_FLOAT_EQ(lengthVec2(v2), 1);
}

TEST(Vectors, ComponentwiseOperations) {
    Vec3 a{1, 2, 3}, b{0.5f, -1, 4};
    Vec3 sum = addVec3(a, b), difference = subVec3(a, b), scaled = scaleVec3(a, -2);
    EXPECT_EQ(sum.x, 1.5f);
    EXPECT_EQ(sum.z, 7);
    EXPECT_EQ(difference.y, 3);
    EXPECT_EQ(difference.z, -1);
    EXPECT_EQ(scaled.x, -2);
    EXPECT_EQ(scaled.z, -6);
    Vec2 p{1, 2}, q{3, -5};
    EXPECT_EQ(addVec2(p, q).y, -3);
    EXPECT_EQ(subVec2(p, q).x, -2);
    EXPECT_EQ(scaleVec2(p, 3).y, 6);
    EXPECT_EQ(dotVec2(q, 2, 1), 1);
    EXPECT_EQ(lengthVec2(Vec2{3, 4}), 5);
}

TEST(Vectors, CrossProduct) {
    Vec3 z = crossVec3(Vec3{1, 0, 0}, Vec3{0, 1, 0});
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(z.z, 1);
    Vec3 minusZ = crossVec3(Vec3{0, 1, 0}, Vec3{1, 0, 0});
    EXPECT_EQ(minusZ.z, -1);
}

TEST(Vectors, DotProductSumsInDouble) {
    // In float 1e8 + 1 is 1e8 again and the sum would come out 0.
    EXPECT_EQ(dotVec3(Vec3{1e8f, 1, -1e8f}, 1, 1, 1), 1);
    EXPECT_EQ(dotVec3(Vec3{1, 2, 3}, 4, 5, 6), 32);
}

TEST(Vectors, Label) {
    EXPECT_EQ(vec3Label(Vec3{1, -2.5f, 0}), "x=1.00 y=-2.50 z=0.00");
}

// The line runs from (0, 0) to (1, 0). Points on it, ahead at x = 2 or behind at x = -3, count as
// left.
TEST(PlaneTests, LeftTurn) {
    struct Case {
        float cx, cy;
        bool left;
    } cases[] = {{0, 1, true}, {0, -1, false}, {2, 0, true}, {-3, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(isLeftTurn(0, 0, 1, 0, c.cx, c.cy), c.left) << c.cx << "," << c.cy;
}

TEST(PlaneTests, PointInTriangleEitherWinding) {
    struct Case {
        float px, py;
        bool inside;
    } cases[] = {
        {1, 1, true},      // interior
        {2, 0, true},      // on an edge
        {0, 0, true},      // a corner
        {2, 2, true},      // on the slanted edge
        {3, 3, false},     // beyond the slanted edge, left of the other two
        {-1, 1, false},    // left of the vertical edge
        {1, -0.5f, false}, // below
    };
    // The second call swaps the last two corners, which reverses the winding; the answer must not
    // change.
    for (const Case& c : cases) {
        EXPECT_EQ(isInsideTriangle(0, 0, 4, 0, 0, 4, c.px, c.py), c.inside) << c.px << "," << c.py;
        EXPECT_EQ(isInsideTriangle(0, 0, 0, 4, 4, 0, c.px, c.py), c.inside) << c.px << "," << c.py;
    }
}

// With all corners on one line, side tests alone would accept (5, 0); the answer must also respect
// the segment's ends. Three equal corners hold just that one point.
TEST(PlaneTests, FlatTriangleHoldsOnlyItsSegment) {
    EXPECT_TRUE(isInsideTriangle(0, 0, 1, 0, 2, 0, 1.5f, 0));
    EXPECT_FALSE(isInsideTriangle(0, 0, 1, 0, 2, 0, 5, 0));
    EXPECT_FALSE(isInsideTriangle(0, 0, 1, 0, 2, 0, 1, 1));
    EXPECT_TRUE(isInsideTriangle(1, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(isInsideTriangle(1, 1, 1, 1, 1, 1, 2, 2));
}
