#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector.h"

namespace gecko {

class Rigidbody;
class PhysicsSystem;

// Trigger volumes. A trigger notification needs two volumes that overlap now
// and did not at the previous physics step, and at least one of the two
// objects must carry a Rigidbody (as in the common engine). OnTriggerEnter
// reaches every active behaviour of both objects, during the physics step.
class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    // Copies the settings only; the registration stays with each collider.
    Collider& operator=(const Collider& other);
    ~Collider() override;

    bool isTrigger = true;
    bool enabled = true;
    virtual Bounds WorldBounds() const = 0;
    const char* TypeName() const override { return "Collider"; }

    // Attached to an object that is active in the hierarchy, enabled and not being destroyed.
    bool IsUsable() const;
    // The nearest Rigidbody on this object or a parent (null when none).
    Rigidbody* AttachedRigidbody() const;
    // Exact overlap of the two volumes (oriented boxes, spheres).
    static bool Overlap(const Collider& a, const Collider& b);

protected:
    // Joins its engine's physics, which scans its colliders each step.
    void OnAttach() override;

private:
    friend class PhysicsSystem;
    size_t m_registryIndex = 0;
    size_t m_awakeIndex = 0;
    bool m_awake = false;  // in the physics' list of colliders on active objects
    PhysicsSystem* m_physics = nullptr;
};

class SphereCollider : public Collider {
public:
    Vector3 center;       // local
    float radius = 0.5f;  // local; scaled by the largest world-scale component
    Bounds WorldBounds() const override;
    Vector3 WorldCenter() const;
    float WorldRadius() const;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<SphereCollider>(*this); }
    const char* TypeName() const override { return "SphereCollider"; }
};

// A box placed in the world as its transform dictates: centre, three unit axes
// and half sizes along them.
struct OrientedBox {
    Vector3 center;
    Vector3 axis[3];
    float half[3] = {0, 0, 0};
};

class BoxCollider : public Collider {
public:
    Vector3 center;                       // local
    Vector3 size = Vector3::One();        // local
    Bounds WorldBounds() const override;  // axis-aligned box of the rotated, scaled box
    OrientedBox WorldBox() const;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<BoxCollider>(*this); }
    const char* TypeName() const override { return "BoxCollider"; }
};

// Marks an object that takes part in trigger detection as a moving body.
class Rigidbody : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    Rigidbody& operator=(const Rigidbody& other);
    ~Rigidbody() override;

    bool isKinematic = true;
    bool useGravity = false;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<Rigidbody>(*this); }
    const char* TypeName() const override { return "Rigidbody"; }

protected:
    void OnAttach() override;

private:
    friend class PhysicsSystem;
    size_t m_registryIndex = 0;
    PhysicsSystem* m_physics = nullptr;
};

}  // namespace gecko
