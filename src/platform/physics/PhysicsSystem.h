#pragma once

#include <set>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace gecko {

class Collider;
class GameObject;
class Rigidbody;

// Computes trigger enter/exit notifications after each physics step.
//
// Only pairs with a Rigidbody on at least one side are tested (each body's
// colliders against every other collider), so hundreds of static or
// path-driven enemy volumes cost one test each per body. A collider that is
// disabled, deactivated or destroyed leaves its pairs silently; it enters
// again once usable and overlapping. Enter and exit reach the active, enabled
// behaviours of the collider's object (and of its body's object when that is
// a parent); callbacks may destroy or deactivate anything.
class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    void PhysicsStep() override;
    void OnSceneUnloaded() override {
        m_overlaps.clear();
        m_order.clear();
    }

    // Pairs overlapping at the last step.
    size_t OverlapCount() const { return m_overlaps.size(); }

    // Colliders and bodies join when attached to an object of the engine and leave as they go.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    const std::vector<Collider*>& Colliders() const { return m_colliders; }

    // An object went active or inactive in the hierarchy: its colliders wake or sleep. A step
    // tests against the awake colliders only (a stage keeps most of its nodes switched off).
    void ObjectActivated(GameObject& obj);
    void ObjectDeactivated(GameObject& obj);
    size_t AwakeCount() const { return m_awake.size(); }
    const std::vector<Rigidbody*>& Bodies() const { return m_bodies; }

private:
    using Key = std::pair<const void*, const void*>;
    static Key MakeKey(const Collider* a, const Collider* b);
    template <class T>
    void Join(std::vector<T*>& list, T& item);
    template <class T>
    bool Leave(std::vector<T*>& list, T& item);  // false if it was not in this system
    void Deliver(Collider& self, Collider& other, bool enter);
    void Wake(Collider& c);
    void Sleep(Collider& c);
    // The awake colliders in the order of m_colliders, so pairs are found as a walk of every
    // collider would find them.
    const std::vector<Collider*>& AwakeInOrder();

    Engine& m_engine;
    std::set<std::pair<const void*, const void*>> m_overlaps;  // pairs overlapping at the last step
    std::vector<Key> m_order;  // the same pairs as found (body side first), in the order found
    std::vector<Collider*> m_bodyColliders;                    // scratch, reused every step
    std::vector<Collider*> m_colliders;
    std::vector<Collider*> m_awake;  // swap-removed; sorted by place in m_colliders before a step
    bool m_awakeSorted = true;
    std::vector<Rigidbody*> m_bodies;
};

}  // namespace gecko
