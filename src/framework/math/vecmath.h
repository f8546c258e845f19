// Math: 3D and 2D vectors, 2D orientation and triangle tests, merge sorts.
// Arithmetic runs in double; every stored component is a float.
#pragma once
#include <string>

namespace taupier {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Vec2 {
    float x = 0, y = 0;
};

// Stores the three components.
void setVec3(Vec3& v, float x, float y, float z);
// a + b, componentwise.
Vec3 addVec3(const Vec3& a, const Vec3& b);
// a - b, componentwise.
Vec3 subVec3(const Vec3& a, const Vec3& b);
// s times a.
Vec3 scaleVec3(const Vec3& a, float s);
// The cross product a x b.
Vec3 crossVec3(const Vec3& a, const Vec3& b);
// The dot product of a with the vector (x, y, z).
float dotVec3(const Vec3& a, float x, float y, float z);
// Scales v to length 1 in place; a zero vector stays as it is.
void normalize3(Vec3& v);
// "x=1.00 y=-2.50 z=0.00": each component with two decimals.
std::string vec3Label(const Vec3& v);

// Stores the two components.
void setVec2(Vec2& v, float x, float y);
// a + b, componentwise.
Vec2 addVec2(const Vec2& a, const Vec2& b);
// a - b, componentwise.
Vec2 subVec2(const Vec2& a, const Vec2& b);
// s times a.
Vec2 scaleVec2(const Vec2& a, float s);
// The dot product of a with the vector (x, y).
float dotVec2(const Vec2& a, float x, float y);
// The length of a.
float lengthVec2(const Vec2& a);
// Scales v to length 1 in place; a zero vector stays as it is.
void normalize2(Vec2& v);
// True when c lies left of the directed line from a to b, or on it.
bool isLeftTurn(float ax, float ay, float bx, float by, float cx, float cy);
// True when p lies inside the triangle a, b, c or on its edges, whatever its winding.
bool isInsideTriangle(float ax, float ay, float bx, float by, float cx, float cy, float px,
                      float py);

// Writes the n input values in ascending order to output; input and output must not overlap.
void mergeSortFloats(const float* input, int n, float* output);
// Merges the ascending runs a and b into out (na + nb values); on ties b's value goes first.
void mergeFloats(const float* a, int na, const float* b, int nb, float* out);
// Writes the n input positions to output in ascending order of keys[position].
void mergeSortIndices(float* const& keys, const int* input, int n, int* output);
// Merges two runs of positions by key into out; on equal keys b's position goes first.
void mergeIndices(float* const& keys, const int* a, int na, const int* b, int nb, int* out);

} // namespace taupier
