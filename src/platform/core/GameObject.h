/*
 * Defines a node of the object tree, which owns its components and answers lookups by type.
 * Lookups test each component with dynamic_cast, so asking for a base class also finds its derived
 * types. Searches over several objects follow the transforms, down through Children() or up
 * through Parent(), and repeat the single-object lookup at each node.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace gecko {

class Scene;
class Engine;

// A scene object: a name, a tag, an active flag, a transform and components.
// Create through Engine (Engine::Create / templates); the engine owns it.
class GameObject : public Object {
public:
    // Leaves m_engine null and the object inactive in the hierarchy; GetEngine and AddComponent
    // may be used only once the engine pointer is set.
    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string n) { m_name = std::move(n); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string t) { m_tag = std::move(t); }
    bool CompareTag(const std::string& t) const { return m_tag == t; }
    int Layer() const { return m_layer; }
    void SetLayer(int l) { m_layer = l; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Scene* GetScene() const { return m_scene; }
    // The engine that made this object (objects are only made by engines).
    Engine& GetEngine() const { return *m_engine; }

    // By the time this returns, OnAttach has run and, on an active object, a new behaviour has
    // been passed to ActivateBehaviour.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    // Returns the first match in attachment order, or null; components already marked destroyed
    // are skipped while they still sit in the list.
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches depth first, this object before its children: with children B and C under A, and D
    // under B, the order is A, B, D, C. Unless includeInactive is set, an inactive object cuts off
    // its whole subtree.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : m_transform.Children())
            if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Starts at this object itself and ignores active state, so a component on an inactive
    // ancestor is found too.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->Parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    // Unlike the lookups, this does not filter out components marked destroyed.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class Transform;
    friend class Engine;
    friend class Behaviour;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : m_transform.Children()) ch->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    void AttachComponent(std::unique_ptr<Component> c);
    void OnParentChanged();
    void RefreshHierarchyActive(bool parentActive);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    // The object's own setting, kept while a parent is inactive so that it applies again when the
    // parent returns.
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // true once the engine adopts it
    Scene* m_scene = nullptr;
    Engine* m_engine = nullptr;
    long long m_serial = 0;  // creation order within its engine
    Transform m_transform;
    // Declared after m_transform, so components are destroyed first and the transform still exists
    // while their destructors run.
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace gecko
