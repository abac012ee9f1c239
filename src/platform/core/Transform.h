/*
 * Declares the node that places a scene object in a hierarchy. Callers read and write the pose in
 * local or world space; only the local form is stored, and world values are worked out through the
 * parent links. World reads can refresh cached matrices even through a const reference.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace gecko {

class GameObject;

// Position, rotation and scale of a scene object, composed up its parents
// (scale, then rotation, then translation).
class Transform {
public:
    explicit Transform(GameObject& owner) : m_gameObject(&owner) {}
    // Parent and child lists hold this object's address, so a copy would not be linked into the
    // tree.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_gameObject; }

    Transform* Parent() const { return m_parent; }
    // worldPositionStays keeps the world position, rotation and (approximately) scale.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // Throws std::out_of_range for a bad index; a negative one turns into a huge size_t and throws
    // as well.
    Transform* GetChild(int i) const { return m_children.at(static_cast<size_t>(i)); }
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    // Moves it among its siblings (clamped to the list); siblings draw in this order.
    void SetSiblingIndex(int index);
    Transform* Find(const std::string& childName) const;  // direct children by name
    Transform* Root();

    Vector3 LocalPosition() const { return m_localPosition; }
    Quaternion LocalRotation() const { return m_localRotation; }
    Vector3 LocalScale() const { return m_localScale; }
    // Derived from the quaternion, so the angles may differ from those last set while describing
    // the same rotation.
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    // The delta is in world axes, not turned by this object's rotation.
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }
    void Rotate(Vector3 eulerDegrees);  // about local axes
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());

    // Both matrix getters return references to the caches, whose contents change at a later
    // rebuild; copy the matrix to keep a snapshot.
    const Matrix4x4& LocalToWorld() const;
    const Matrix4x4& WorldToLocal() const;
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint(p); }
    // Directions ignore scale and position.
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    // Edits only the child list and leaves the child's m_parent alone; the caller relinks it.
    void RemoveChild(Transform* c);

    GameObject* m_gameObject;
    // Null for a root, whose local pose is then also its world pose.
    Transform* m_parent = nullptr;
    // Kept in step with each child's m_parent by SetParent; the order is the sibling order.
    std::vector<Transform*> m_children;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::One();
    // Mutable so that const getters can rebuild them on demand.
    mutable Matrix4x4 m_localToWorld;
    mutable Matrix4x4 m_worldToLocal;
    // Two flags, because the forward matrix may be current while the inverse has not been needed
    // yet. Both start true since neither matrix has been computed.
    mutable bool m_dirty = true;
    mutable bool m_inverseDirty = true;
};

}  // namespace gecko
