/*
 * Keeps a tree of transforms in which the local position, rotation and scale are the stored truth
 * and the world matrices are caches. Local setters flag the transform and its descendants, and the
 * matrices are rebuilt only when next read. World setters convert their value into the parent's
 * space and go through the local setters. Reparenting and sibling calls edit the parent's child
 * list.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"

namespace gecko {

namespace {
// Setting what is already there keeps the cached matrices (scenery is re-placed every step).
// Compared bit for bit, so -0 and NaN still count as changes.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::MarkDirty() {
    m_inverseDirty = true;
    // This shortcut holds because LocalToWorld cleans every ancestor before the transform itself,
    // so a clean child never sits below a dirty parent.
    if (m_dirty) return;  // children of a dirty transform are already dirty
    m_dirty = true;
    for (Transform* c : m_children) c->MarkDirty();
}

const Matrix4x4& Transform::WorldToLocal() const {
    // Must come first: it refreshes the forward matrix that the inverse is computed from.
    const Matrix4x4& m = LocalToWorld();
    if (m_inverseDirty) {
        m_worldToLocal = m.Inverse();
        m_inverseDirty = false;
    }
    return m_worldToLocal;
}

const Matrix4x4& Transform::LocalToWorld() const {
    if (m_dirty) {
        Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
        m_localToWorld = m_parent ? m_parent->LocalToWorld() * local : local;
        m_dirty = false;
    }
    return m_localToWorld;
}

void Transform::SetLocalPosition(Vector3 p) {
    if (Same(p, m_localPosition)) return;
    m_localPosition = p;
    m_dirty = m_inverseDirty = true;
    for (Transform* c : m_children) c->MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    // Normalised before comparing, because the stored rotation is normalised too.
    q = q.Normalized();
    if (Same(q, m_localRotation)) return;
    m_localRotation = q;
    m_dirty = m_inverseDirty = true;
    for (Transform* c : m_children) c->MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    if (Same(s, m_localScale)) return;
    m_localScale = s;
    m_dirty = m_inverseDirty = true;
    for (Transform* c : m_children) c->MarkDirty();
}

Vector3 Transform::Position() const { return LocalToWorld().GetPosition(); }

Quaternion Transform::Rotation() const {
    // Composed from quaternions rather than read from the matrix, so scale cannot distort it.
    // Nothing is cached, so the cost grows with depth.
    return m_parent ? (m_parent->Rotation() * m_localRotation).Normalized() : m_localRotation;
}

Vector3 Transform::LossyScale() const {
    Vector3 s = m_localScale;
    // Multiplies axis by axis and ignores rotations between levels, so it is only approximate
    // under rotated, unevenly scaled parents.
    for (Transform* p = m_parent; p; p = p->m_parent) s = Vector3::Scale(s, p->m_localScale);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(m_parent ? Quaternion::Inverse(m_parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Rotate(Vector3 e) { SetLocalRotation(m_localRotation * Quaternion::Euler(e)); }

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 f = worldPoint - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (f.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(f, up));
}

void Transform::RemoveChild(Transform* c) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), c), m_children.end());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    for (Transform* p = parent; p; p = p->m_parent)
        if (p == this) return;  // would make a cycle
    // The world pose has to be read before the links change, while the old parent still defines
    // it.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    if (m_parent) m_parent->RemoveChild(this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 becomes 3 locally; where the parent's scale
        // is near zero, the world value is kept undivided.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        m_localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        // Flagged explicitly because the setters below return early when the local value is
        // unchanged, yet the new parent still changes the world matrix.
        m_dirty = m_inverseDirty = true;
        for (Transform* c : m_children) c->MarkDirty();
        SetRotation(wr);
        SetPosition(wp);
    } else {
        m_dirty = m_inverseDirty = true;
        for (Transform* c : m_children) c->MarkDirty();
    }
    // Called last, when links and pose are final; the early returns above skip it.
    m_gameObject->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& c = m_parent->m_children;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetAsLastSibling() {
    if (!m_parent) return;
    // Only the list order changes and m_parent stays set, so no matrix needs rebuilding.
    m_parent->RemoveChild(this);
    m_parent->m_children.push_back(this);
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    m_parent->RemoveChild(this);
    auto& c = m_parent->m_children;
    // Clamped after removal, so the index is the final place: in A, B, C, moving A to 1 gives B,
    // A, C, and moving it to 9 gives B, C, A.
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(c.size())));
    c.insert(c.begin() + at, this);
}

Transform* Transform::Find(const std::string& childName) const {
    // With duplicate names the first in sibling order wins.
    for (Transform* c : m_children)
        if (c->gameObject().Name() == childName) return c;
    return nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

}  // namespace gecko
