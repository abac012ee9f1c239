/*
 * Plain float value types for points, directions and colours, used by the path code for its
 * geometry. Arithmetic works component by component and returns a new value, while the compound
 * assignments change the object in place. Lengths, distances and normalising build on one another,
 * so the cut-off for near-zero vectors sits in one place. Nothing here checks for NaN or infinity,
 * so callers must test their input first.
 */
#pragma once

#include <cmath>

namespace gecko {

struct Vector2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

struct Vector3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison of each component with no tolerance: 0 equals -0, and a vector holding NaN
    // is not even equal to itself. BezierPath relies on this both to detect changes and to
    // recognise the zero vector that Normalized returns.
    constexpr bool operator==(const Vector3&) const = default;

    // Skips the square root, which is enough for comparing distances. The squares overflow to
    // infinity once a component passes about 1.8e19.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Zero vector when the length is at most 1e-5.
    Vector3 Normalized() const {
        float m = Magnitude();
        // Dividing by a tiny length would give infinities or a direction made of rounding noise,
        // so callers get a zero vector they can test for.
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Right cross Up gives (0, 0, 1), which is Forward,
    // and swapping them gives Back.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // t is held to 0..1, so the result stays between a and b; LerpUnclamped lets it run past
        // either end.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Exactly target when the remaining distance is zero or at most maxDelta.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float dist = d.Magnitude();
        if (dist == 0.f || dist <= maxDelta) return target;
        // From (0, 0, 0) towards (10, 0, 0) with maxDelta 3, d / dist is (1, 0, 0) and the result
        // is (3, 0, 0). The early return has already ruled out a division by zero.
        return current + d / dist * maxDelta;
    }
    // Degrees; 0 when either vector is (nearly) zero.
    static float Angle(Vector3 a, Vector3 b) {
        // The product is taken in double because two small or large squared lengths could
        // underflow or overflow as a float.
        double den = std::sqrt(double(a.SqrMagnitude()) * double(b.SqrMagnitude()));
        if (den < 1e-15) return 0.f;
        double c = double(Dot(a, b)) / den;
        // Rounding can push the cosine just past 1 for parallel vectors, and acos would then
        // return NaN.
        c = c < -1 ? -1 : (c > 1 ? 1 : c);
        return float(std::acos(c) * 57.29577951308232);
    }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Color {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    // Alpha starts at 1, so a default Color equals Black and not Clear.
    float a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }

    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color Lerp(Color x, Color y, float t) {
        // Same clamp as for vectors; alpha is blended along with the other channels.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace gecko
