#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace gecko {

// Column-major affine matrix (m[col][row]); points are column vectors.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    // Scale, then rotation, then translation.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 Inverse() const;
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
    Vector3 Column(int c) const { return {m[c][0], m[c][1], m[c][2]}; }
};

}  // namespace gecko
