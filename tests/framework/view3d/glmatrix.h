// 4 x 4 matrices computed the way OpenGL composes them, for checking matrices read back.
#pragma once
#include <array>
#include <cmath>

#include <GL/gl.h>
#include <gtest/gtest.h>

// Column-major, as glGetFloatv returns it.
using Matrix = std::array<double, 16>;

inline Matrix identityMatrix() {
    Matrix m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

inline Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                m[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return m;
}

inline Matrix translation(double x, double y, double z) {
    Matrix m = identityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

inline Matrix scaling(double x, double y, double z) {
    Matrix m = identityMatrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// Rotation by an angle in radians about an axis of any length.
inline Matrix rotation(double radians, double x, double y, double z) {
    double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    Matrix m = identityMatrix();
    m[0] = x * x * t + c;
    m[1] = y * x * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
    return m;
}

// A perspective of the given vertical field of view in degrees.
inline Matrix perspective(double fovDegrees, double aspect, double nearPlane, double farPlane) {
    double f = 1 / std::tan(fovDegrees * 3.14159265358979323846 / 360);
    Matrix m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    m[11] = -1;
    m[14] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    return m;
}

// The current matrix of the given kind (GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX).
inline Matrix readMatrix(GLenum which) {
    GLfloat values[16];
    glGetFloatv(which, values);
    Matrix m;
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
    return m;
}

inline void expectMatrixNear(const Matrix& actual, const Matrix& expected, double tolerance) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}
