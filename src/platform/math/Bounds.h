/*
 * Keeps an axis-aligned box as centre and half size, and works out its corners whenever it grows
 * or is tested.
 */
#pragma once

#include <algorithm>

#include "platform/math/Vector.h"

namespace gecko {

// Axis-aligned box given by centre and half size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.f; }
    static Bounds FromMinMax(Vector3 mn, Vector3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
    // Grows the box just enough to take in p; a point already inside leaves the corners alone. On
    // one axis, 0..2 with p = 5 becomes 0..5, so centre 2.5 and half size 2.5.
    void Encapsulate(Vector3 p) {
        Vector3 mn = Min(), mx = Max();
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
        *this = FromMinMax(mn, mx);
    }
    // Boxes that only touch count as intersecting, since the comparisons include equality.
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    bool Contains(Vector3 p) const {
        Vector3 a0 = Min(), a1 = Max();
        return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
    }
};

}  // namespace gecko
