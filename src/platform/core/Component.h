#pragma once

#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace gecko {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component() = default;
    // A copy is not in the engine's index until it is attached.
    Component(const Component& o) : Object(o), m_gameObject(o.m_gameObject) {}
    Component& operator=(const Component& o) {
        Object::operator=(o);
        m_gameObject = o.m_gameObject;
        return *this;
    }
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    // False for a component not (yet) attached to an object.
    bool HasGameObject() const { return m_gameObject != nullptr; }
    Transform& transform() const;
    // Copy for cloning a live object; components that cannot be copied return null.
    virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }
    virtual const char* TypeName() const { return "Component"; }

protected:
    // Called once its object (and so its engine) is known, before any lifecycle hook.
    virtual void OnAttach() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    GameObject* m_gameObject = nullptr;
    // The engine's index by type: the list holding this component, its place there, and the
    // order of attachment (finds report in object order, then attachment order).
    void* m_typeBucket = nullptr;
    size_t m_typeSlot = 0;
    long long m_attachSerial = 0;
};

// A component with the engine's lifecycle. Hooks run on the main thread in
// the order written down in the engine (Engine.h).
class Behaviour : public Component {
public:
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The plain hooks note that the behaviour has nothing to do there, so the engine stops
    // calling them (an override that calls these base versions would lose its calls).
    virtual void Update() { m_idleHooks |= 1u << 1; }
    virtual void FixedUpdate() { m_idleHooks |= 1u << 0; }
    virtual void LateUpdate() { m_idleHooks |= 1u << 2; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

private:
    friend class GameObject;
    friend class Engine;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_onEnableCalled = false;  // between OnEnable and OnDisable
    bool m_everActive = false;
    bool m_registered = false;
    bool m_startQueued = false;
    unsigned m_running = 0;    // bit per pass: in the engine's list of that pass
    unsigned m_idleHooks = 0;  // bit per pass: the hook is the plain one, nothing to call
    long long m_serial = -1;   // registration order, which the passes follow
};

// Copyable behaviours opt into cloning with this base: class X : public Cloneable<X> {}.
template <class Derived, class Base = Behaviour>
class Cloneable : public Base {
public:
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace gecko
