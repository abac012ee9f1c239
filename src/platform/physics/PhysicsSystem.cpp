#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace gecko {
namespace {

bool BodyUsable(const Rigidbody* rb) {
    return rb && !rb->IsDestroyed() && rb->HasGameObject() && rb->gameObject().ActiveInHierarchy() &&
           !rb->gameObject().IsDestroyed();
}

}  // namespace

template <class T>
void PhysicsSystem::Join(std::vector<T*>& list, T& item) {
    if (item.m_physics) return;
    item.m_physics = this;
    item.m_registryIndex = list.size();
    list.push_back(&item);
}

// Swap-remove: O(1), and the order stays a pure function of what was made and freed.
template <class T>
bool PhysicsSystem::Leave(std::vector<T*>& list, T& item) {
    if (item.m_physics != this) return false;
    item.m_physics = nullptr;
    size_t i = item.m_registryIndex;
    if (i >= list.size() || list[i] != &item) return true;
    list[i] = list.back();
    list[i]->m_registryIndex = i;
    list.pop_back();
    return true;
}

PhysicsSystem::PhysicsSystem(Engine& engine) : m_engine(engine) { m_engine.AddSystem(this); }

PhysicsSystem::~PhysicsSystem() {
    m_engine.RemoveSystem(this);
    for (Collider* c : m_colliders) {
        c->m_physics = nullptr;
        c->m_awake = false;
    }
    for (Rigidbody* rb : m_bodies) rb->m_physics = nullptr;
}

void PhysicsSystem::Add(Collider& c) {
    Join(m_colliders, c);
    if (c.m_physics == this && c.HasGameObject() && c.gameObject().ActiveInHierarchy()) Wake(c);
}

void PhysicsSystem::Remove(Collider& c) {
    if (c.m_physics == this) Sleep(c);
    if (!Leave(m_colliders, c)) return;
    // The last collider took this one's place: the awake list's order may have changed.
    m_awakeSorted = false;
    // A later collider may reuse this address: it must not look as if it still overlaps.
    const Collider* gone = &c;
    auto involves = [gone](const Key& k) { return k.first == gone || k.second == gone; };
    std::erase_if(m_overlaps, involves);
    std::erase_if(m_order, involves);
}

void PhysicsSystem::Wake(Collider& c) {
    if (c.m_awake) return;
    c.m_awake = true;
    c.m_awakeIndex = m_awake.size();
    m_awake.push_back(&c);
    m_awakeSorted = false;
}

void PhysicsSystem::Sleep(Collider& c) {
    if (!c.m_awake) return;
    c.m_awake = false;
    size_t i = c.m_awakeIndex;
    if (i >= m_awake.size() || m_awake[i] != &c) return;
    m_awake[i] = m_awake.back();
    m_awake[i]->m_awakeIndex = i;
    m_awake.pop_back();
    m_awakeSorted = false;
}

void PhysicsSystem::ObjectActivated(GameObject& obj) {
    for (auto& comp : obj.Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->m_physics == this) Wake(*c);
}

void PhysicsSystem::ObjectDeactivated(GameObject& obj) {
    for (auto& comp : obj.Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->m_physics == this) Sleep(*c);
}

const std::vector<Collider*>& PhysicsSystem::AwakeInOrder() {
    if (!m_awakeSorted) {
        std::sort(m_awake.begin(), m_awake.end(),
                  [](const Collider* a, const Collider* b) { return a->m_registryIndex < b->m_registryIndex; });
        for (size_t i = 0; i < m_awake.size(); ++i) m_awake[i]->m_awakeIndex = i;
        m_awakeSorted = true;
    }
    return m_awake;
}

void PhysicsSystem::Add(Rigidbody& rb) { Join(m_bodies, rb); }

void PhysicsSystem::Remove(Rigidbody& rb) { Leave(m_bodies, rb); }

PhysicsSystem::Key PhysicsSystem::MakeKey(const Collider* a, const Collider* b) {
    const void* pa = a;
    const void* pb = b;
    return std::less<const void*>()(pa, pb) ? Key{pa, pb} : Key{pb, pa};
}

void PhysicsSystem::PhysicsStep() {
    struct Pair {
        Ref<Collider> a, b;
    };
    std::set<Key> now;
    std::vector<Key> order;  // discovery order keeps callbacks deterministic
    std::vector<Pair> entered;

    // Copy: callbacks of an earlier step cannot have changed it, but a body
    // created by a collider's constructor elsewhere must not shift the loop.
    const std::vector<Rigidbody*> bodies = m_bodies;
    // Only colliders on active objects can be usable; the rest sleep until their object wakes.
    const std::vector<Collider*>& all = AwakeInOrder();
    for (Rigidbody* rb : bodies) {
        if (!BodyUsable(rb)) continue;
        m_bodyColliders.clear();
        for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>())
            if (c->IsUsable() && c->AttachedRigidbody() == rb) m_bodyColliders.push_back(c);
        for (Collider* a : m_bodyColliders) {
            const Bounds ab = a->WorldBounds();
            for (Collider* b : all) {
                if (b == a || !b->IsUsable()) continue;
                if (!a->isTrigger && !b->isTrigger) continue;
                if (std::find(m_bodyColliders.begin(), m_bodyColliders.end(), b) != m_bodyColliders.end()) continue;
                if (!ab.Intersects(b->WorldBounds()) || !Collider::Overlap(*a, *b)) continue;
                Key k = MakeKey(a, b);
                if (!now.insert(k).second) continue;  // seen from the other body
                order.push_back({a, b});
                if (!m_overlaps.count(k)) entered.push_back({a, b});
            }
        }
    }

    // Pairs that were overlapping and still exist but no longer touch.
    std::vector<Pair> exited;
    for (const Key& k : m_order) {
        if (now.count(MakeKey(static_cast<const Collider*>(k.first), static_cast<const Collider*>(k.second)))) continue;
        // Keys only hold live colliders (a dying collider removes its own).
        auto* a = static_cast<Collider*>(const_cast<void*>(k.first));
        auto* b = static_cast<Collider*>(const_cast<void*>(k.second));
        if (a->IsUsable() && b->IsUsable()) exited.push_back({a, b});
    }
    m_overlaps = std::move(now);
    m_order = std::move(order);

    for (const Pair& p : entered) {
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (!a || !b || !a->IsUsable() || !b->IsUsable()) {
            // Switched off by an earlier callback: it has not really entered.
            if (a && b) {
                m_overlaps.erase(MakeKey(a, b));
                std::erase(m_order, Key{a, b});
            }
            continue;
        }
        Deliver(*a, *b, true);
        if (p.a.Get() && p.b.Get() && p.a->IsUsable() && p.b->IsUsable()) Deliver(*b, *a, true);
    }
    for (const Pair& p : exited) {
        if (!p.a.Get() || !p.b.Get() || !p.a->IsUsable() || !p.b->IsUsable()) continue;
        Deliver(*p.a, *p.b, false);
        if (p.a.Get() && p.b.Get() && p.a->IsUsable() && p.b->IsUsable()) Deliver(*p.b, *p.a, false);
    }

    // A volume switched off by a callback has left its pairs: if it comes
    // back before the next step, its contacts are new again.
    std::vector<Key> gone;
    for (const Key& k : m_order)
        if (!static_cast<const Collider*>(k.first)->IsUsable() || !static_cast<const Collider*>(k.second)->IsUsable())
            gone.push_back(k);
    for (const Key& k : gone) {
        m_overlaps.erase(MakeKey(static_cast<const Collider*>(k.first), static_cast<const Collider*>(k.second)));
        std::erase(m_order, k);
    }
}

void PhysicsSystem::Deliver(Collider& self, Collider& other, bool enter) {
    Ref<Collider> selfRef(self), otherRef(other);
    std::vector<GameObject*> receivers{&self.gameObject()};
    if (Rigidbody* rb = self.AttachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
        receivers.push_back(&rb->gameObject());

    std::vector<Ref<Behaviour>> targets;
    for (GameObject* go : receivers)
        for (Behaviour* b : go->GetComponents<Behaviour>()) targets.push_back(b);

    for (const Ref<Behaviour>& t : targets) {
        Behaviour* b = t.Get();
        Collider* o = otherRef.Get();
        // A callback may have destroyed or switched off either side.
        if (!o || !selfRef.Get() || !selfRef->IsUsable() || !o->IsUsable()) return;
        if (!b || b->IsDestroyed() || !b->IsActiveAndEnabled()) continue;
        if (enter)
            b->OnTriggerEnter(*o);
        else
            b->OnTriggerExit(*o);
    }
}

}  // namespace gecko
