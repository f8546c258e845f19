/*
 * Works out the vector arithmetic and the 2D triangle tests in double precision and narrows to
 * float when a result is stored or returned. Functions that return a vector pass their double
 * components to vec3 or vec2, where that narrowing takes place. The setting and normalizing
 * functions change their argument in place, while the others leave their inputs alone. Both
 * orientation tests rest on turn, whose sign tells on which side of a directed edge a point lies.
 */
#include "vecmath.h"

#include <cmath>

#include "text.h"

namespace taupier {

namespace {
Vec3 vec3(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

Vec2 vec2(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Twice the signed area of the triangle a, b, c: positive when c is left of a to b.
double turn(double ax, double ay, double bx, double by, double cx, double cy) {
    // With a (0,0), b (4,0) and c (1,1) this is 4 * 1 - 0 * 1 = 4, so c is on the left with y
    // pointing up; c (1,-1) gives -4 and c (2,0) gives 0.
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Both bounds are inclusive, so a value equal to a corner's counts as between.
bool between(double v, double a, double b, double c) {
    return v >= std::fmin(a, std::fmin(b, c)) && v <= std::fmax(a, std::fmax(b, c));
}
} // namespace

void setVec3(Vec3& v, float x, float y, float z) {
    v = {x, y, z};
}

Vec3 addVec3(const Vec3& a, const Vec3& b) {
    return vec3(double(a.x) + b.x, double(a.y) + b.y, double(a.z) + b.z);
}

Vec3 subVec3(const Vec3& a, const Vec3& b) {
    return vec3(double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z);
}

Vec3 scaleVec3(const Vec3& a, float s) {
    return vec3(double(s) * a.x, double(s) * a.y, double(s) * a.z);
}

Vec3 crossVec3(const Vec3& a, const Vec3& b) {
    return vec3(double(a.y) * b.z - double(a.z) * b.y, double(a.z) * b.x - double(a.x) * b.z,
                double(a.x) * b.y - double(a.y) * b.x);
}

float dotVec3(const Vec3& a, float x, float y, float z) {
    return static_cast<float>(double(a.x) * x + double(a.y) * y + double(a.z) * z);
}

void normalize3(Vec3& v) {
    double d = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
    if (d == 0) return;
    // The length goes through exp and log on purpose: its rounding is part of the result.
    float length = static_cast<float>(std::exp(std::log(d) * 0.5));
    // Tests again after narrowing to float, since the division below needs a nonzero length.
    if (length == 0) return;
    double inverse = 1.0 / length;
    v = vec3(v.x * inverse, v.y * inverse, v.z * inverse);
}

std::string vec3Label(const Vec3& v) {
    return "x=" + floatToTextFixed2(v.x) + " y=" + floatToTextFixed2(v.y) +
           " z=" + floatToTextFixed2(v.z);
}

void setVec2(Vec2& v, float x, float y) {
    v = {x, y};
}

Vec2 addVec2(const Vec2& a, const Vec2& b) {
    return vec2(double(a.x) + b.x, double(a.y) + b.y);
}

Vec2 subVec2(const Vec2& a, const Vec2& b) {
    return vec2(double(a.x) - b.x, double(a.y) - b.y);
}

Vec2 scaleVec2(const Vec2& a, float s) {
    return vec2(double(s) * a.x, double(s) * a.y);
}

float dotVec2(const Vec2& a, float x, float y) {
    return static_cast<float>(double(a.x) * x + double(a.y) * y);
}

float lengthVec2(const Vec2& a) {
    return static_cast<float>(std::sqrt(double(a.x) * a.x + double(a.y) * a.y));
}

void normalize2(Vec2& v) {
    float length = lengthVec2(v);
    if (length == 0) return;
    // For (3,4) the length is 5 and the factor 0.2, giving about (0.6, 0.8).
    double inverse = 1.0 / length;
    v = vec2(v.x * inverse, v.y * inverse);
}

bool isLeftTurn(float ax, float ay, float bx, float by, float cx, float cy) {
    // Zero counts as left, so when a and b coincide the answer is true for every finite c.
    return turn(ax, ay, bx, by, cx, cy) >= 0;
}

bool isInsideTriangle(float ax, float ay, float bx, float by, float cx, float cy, float px,
                      float py) {
    double ab = turn(ax, ay, bx, by, px, py);
    double bc = turn(bx, by, cx, cy, px, py);
    double ca = turn(cx, cy, ax, ay, px, py);
    bool someLeft = ab > 0 || bc > 0 || ca > 0;
    bool someRight = ab < 0 || bc < 0 || ca < 0;
    // A zero agrees with either sign, so edges and corners pass. For corners (0,0), (4,0), (0,4),
    // the point (1,1) gives 4, 8, 4 and goes on, while (5,5) gives 20, -24, 20 and is rejected.
    if (someLeft && someRight) return false;
    // A flat triangle puts every point of its line on all three edges' lines: keep only
    // the points its corners span.
    return between(px, ax, bx, cx) && between(py, ay, by, cy);
}

} // namespace taupier
