/*
 * Gives trigger volumes their world-space shape and decides whether two of them overlap.
 * PhysicsSystem keeps raw pointers to colliders and bodies from OnAttach until their destructors
 * remove them. Each step it filters with IsUsable, compares WorldBounds as a cheap test, and calls
 * Overlap for pairs whose bounds meet. Shapes are computed from the transform on request, so no
 * state here goes stale when an object moves.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"

namespace gecko {
namespace {

float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

float Component3(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Squared distance from p to the box (0 inside).
float SqrDistanceToBox(Vector3 p, const OrientedBox& b) {
    Vector3 d = p - b.center;
    float sum = 0.f;
    for (int i = 0; i < 3; ++i) {
        float t = Vector3::Dot(d, b.axis[i]);
        float excess = std::fabs(t) - b.half[i];
        // Only the part beyond a face counts: with half 1, t = 3 adds 4 and t = -0.5 adds nothing.
        if (excess > 0) sum += excess * excess;
    }
    return sum;
}

// Separating-axis test of two oriented boxes (face axes of both, then the nine edge pairs).
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    constexpr float kEps = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
            // Parallel edges give a cross product near zero, leaving both sides of the edge test
            // near zero too. The small margin keeps rounding from reporting a false gap there.
            absR[i][j] = std::fabs(r[i][j]) + kEps;
        }
    Vector3 d = b.center - a.center;
    float t[3] = {Vector3::Dot(d, a.axis[0]), Vector3::Dot(d, a.axis[1]), Vector3::Dot(d, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        // Strictly greater, so boxes that just touch count as overlapping.
        if (std::fabs(t[i]) > a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        // Projects d onto b's axis using its coordinates in a's frame, which relies on a's axes
        // being unit length and perpendicular.
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + b.half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            // The axis here is a.axis[i] x b.axis[j]. It is not normalised, because its length
            // scales the distance and both radii alike.
            float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider() = default;
// The copy joins a physics system once attached.
Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), enabled(other.enabled) {}
Collider& Collider::operator=(const Collider& other) {
    isTrigger = other.isTrigger;
    enabled = other.enabled;
    return *this;
}
// m_physics is null if the collider never joined, or if the system was destroyed first and cleared
// it. Derived parts are already gone at this point, so Remove must not call virtual shape methods.
Collider::~Collider() {
    if (m_physics) m_physics->Remove(*this);
}

void Collider::OnAttach() { gameObject().GetEngine().Physics().Add(*this); }

bool Collider::IsUsable() const {
    // HasGameObject must be checked before gameObject() is used. PhysicsSystem repeats this whole
    // test between callbacks, since any of them may change the answer.
    return enabled && !IsDestroyed() && HasGameObject() && gameObject().ActiveInHierarchy() &&
           !gameObject().IsDestroyed();
}

// With nested bodies the nearest one owns the collider; PhysicsStep compares this result with the
// body it is handling to skip colliders of a deeper body.
Rigidbody* Collider::AttachedRigidbody() const {
    if (!HasGameObject()) return nullptr;
    return gameObject().GetComponentInParent<Rigidbody>();
}

bool Collider::Overlap(const Collider& a, const Collider& b) {
    auto* sa = dynamic_cast<const SphereCollider*>(&a);
    auto* sb = dynamic_cast<const SphereCollider*>(&b);
    auto* ba = dynamic_cast<const BoxCollider*>(&a);
    auto* bb = dynamic_cast<const BoxCollider*>(&b);
    if (sa && sb) {
        float r = sa->WorldRadius() + sb->WorldRadius();
        return (sa->WorldCenter() - sb->WorldCenter()).SqrMagnitude() <= r * r;
    }
    if (sa && bb) {
        float r = sa->WorldRadius();
        return SqrDistanceToBox(sa->WorldCenter(), bb->WorldBox()) <= r * r;
    }
    // Swapping the arguments lands in the sphere-box branch above, so this recurses once.
    if (ba && sb) return Overlap(b, a);
    if (ba && bb) return BoxesOverlap(ba->WorldBox(), bb->WorldBox());
    // Unknown shapes: their world boxes are the best we know.
    return a.WorldBounds().Intersects(b.WorldBounds());
}

// ---------------------------------------------------------------- SphereCollider

Vector3 SphereCollider::WorldCenter() const {
    if (!HasGameObject()) return center;
    return transform().TransformPoint(center);
}

float SphereCollider::WorldRadius() const {
    if (!HasGameObject()) return std::fabs(radius);
    // A sphere stays a sphere under uneven scale: radius 0.5 with scale (1, -3, 2) gives 1.5.
    return std::fabs(radius) * MaxAbs(transform().LossyScale());
}

Bounds SphereCollider::WorldBounds() const {
    float r = WorldRadius();
    return {WorldCenter(), Vector3(r, r, r)};
}

// ---------------------------------------------------------------- BoxCollider

OrientedBox BoxCollider::WorldBox() const {
    OrientedBox box;
    const Vector3 halfSize(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f);
    if (!HasGameObject()) {
        box.center = center;
        box.axis[0] = Vector3::Right();
        box.axis[1] = Vector3::Up();
        box.axis[2] = Vector3::Forward();
        for (int i = 0; i < 3; ++i) box.half[i] = Component3(halfSize, i);
        return box;
    }
    const Matrix4x4& m = transform().LocalToWorld();
    box.center = m.MultiplyPoint(center);
    const Vector3 fallback[3] = {transform().Right(), transform().Up(), transform().Forward()};
    for (int i = 0; i < 3; ++i) {
        // The matrix columns carry rotation and scale of the whole parent chain.
        Vector3 col = m.Column(i);
        float len = col.Magnitude();
        // A column scaled to nothing has no direction to normalise. The transform's own axis
        // stands in and the half size becomes about 0, leaving a flat box that can still be
        // tested.
        box.axis[i] = len > 1e-8f ? col / len : fallback[i];
        box.half[i] = Component3(halfSize, i) * len;
    }
    return box;
}

Bounds BoxCollider::WorldBounds() const {
    OrientedBox b = WorldBox();
    Vector3 ext;
    for (int i = 0; i < 3; ++i) {
        // Each box axis adds its reach along the world axis. A box with halves 1 and 1 turned 45
        // degrees in the x-y plane reaches about 0.71 + 0.71 = 1.41 along x.
        ext.x += std::fabs(b.axis[i].x) * b.half[i];
        ext.y += std::fabs(b.axis[i].y) * b.half[i];
        ext.z += std::fabs(b.axis[i].z) * b.half[i];
    }
    return {b.center, ext};
}

// ---------------------------------------------------------------- Rigidbody

Rigidbody::Rigidbody() = default;
// The registration is left out on purpose: Join ignores an item whose m_physics is set, so a
// copied pointer would keep the new body out of the list.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), isKinematic(other.isKinematic), useGravity(other.useGravity) {}
Rigidbody& Rigidbody::operator=(const Rigidbody& other) {
    isKinematic = other.isKinematic;
    useGravity = other.useGravity;
    return *this;
}
Rigidbody::~Rigidbody() {
    if (m_physics) m_physics->Remove(*this);
}

void Rigidbody::OnAttach() { gameObject().GetEngine().Physics().Add(*this); }

}  // namespace gecko
