/*
 * Creates rotations from angles, axes and directions, combines and blends them, and converts them
 * back to Euler angles. Degenerate directions and near-zero quaternions mostly fall back to
 * identity instead of dividing by zero. LookRotation hands awkward cases to FromToRotation, and
 * RotateTowards is Angle followed by Slerp. Products don't renormalise, so callers must keep
 * quaternions at unit length.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/PortableMath.h"

namespace gecko {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3{}) return Identity();
    // The half angle is needed because rotating a vector applies the quaternion twice: 90 degrees
    // about y gives (0, 0.7071, 0, 0.7071).
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = pmath::Sin(h);
    return {n.x * s, n.y * s, n.z * s, pmath::Cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    Quaternion qx = AngleAxis(ex, Vector3::Right());
    Quaternion qy = AngleAxis(ey, Vector3::Up());
    Quaternion qz = AngleAxis(ez, Vector3::Forward());
    // EulerAngles inverts exactly this order; change both together.
    return qy * qx * qz;
}

// The right operand turns first, matching (a * b) * v == a * (b * v) for unit quaternions.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v)
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < 1e-20f) return Identity();
    // Dividing by the squared length also inverts non-unit input: w = 2 gives 2 / 4 = 0.5.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

namespace {
// Expects perpendicular unit axes with za = xa x ya; the formulas hold for pure rotations.
Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
    // Columns of the rotation matrix are the basis vectors.
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves for a component that is large enough to divide by; s is four times it. A
    // half turn about x has trace -1, so the next branch gives s = 4 and (1, 0, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 zf = forward.Normalized();
    if (zf == Vector3{}) return Identity();
    Vector3 xa = Vector3::Cross(up, zf);
    // With up parallel to forward, or zero, there is no sideways axis, so the shortest turn from
    // +z is used.
    if (xa.Magnitude() < 1e-6f) return FromToRotation(Vector3::Forward(), zf);
    xa = xa.Normalized();
    Vector3 ya = Vector3::Cross(zf, xa);
    return FromBasis(xa, ya, zf);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a == Vector3{} || b == Vector3{}) return Identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.f - 1e-7f) return Identity();
    // Opposite directions leave both the cross product and 1 + d near zero, so a perpendicular
    // axis is picked; Up serves when a lies along x.
    if (d <= -1.f + 1e-7f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.Magnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalising (a x b, 1 + d) yields the half angle without trigonometry: x to y gives (0, 0,
    // 1, 1), a quarter turn about z.
    return Quaternion{c.x, c.y, c.z, 1.f + d}.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b takes the shorter arc.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Below about 3.6 degrees of rotation sin(th) is too small to divide by well, so blend
    // linearly and renormalise.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}.Normalized();
    }
    float th = pmath::Acos(d);
    float s = pmath::Sin(th);
    float wa = pmath::Sin((1 - t) * th) / s, wb = pmath::Sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.f);
    // Turns under roughly 0.16 degrees count as 0, which makes RotateTowards finish on its target.
    return d > 1.f - 1e-6f ? 0.f : pmath::Acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // With 90 degrees left and maxDegrees 30, t is 1/3; the cap prevents overshoot.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of q = qy * qx * qz, from the rotation matrix.
    Quaternion q = Normalized();
    float m12 = 2.f * (q.y * q.z - q.w * q.x);  // -sin(x)
    float sx = Mathf::Clamp(-m12, -1.f, 1.f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ex = pmath::Asin(sx);
        float m02 = 2.f * (q.x * q.z + q.w * q.y);
        float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
        float m10 = 2.f * (q.x * q.y + q.w * q.z);
        float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
        ey = pmath::Atan2(m02, m22);
        ez = pmath::Atan2(m10, m11);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
        float m20 = 2.f * (q.x * q.z - q.w * q.y);
        // With z fixed at 0, Euler(90, 30, 10) reads back as about (90, 20, 0).
        ey = pmath::Atan2(-m20, m00);
        ez = 0.f;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.f);
        if (d < 0) d += 360.f;
        // Adding 360 to a tiny negative angle can round to 360 itself, which must become 0.
        if (d >= 360.f) d -= 360.f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace gecko
