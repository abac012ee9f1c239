/*
 * Carries activity changes from objects and behaviours to the engine. SetActive and a change of
 * parent both end in RefreshHierarchyActive, which recomputes the cached hierarchy flag and walks
 * down the tree; SetEnabled and AttachComponent reach the engine for a single behaviour. m_engine
 * must be set before a component is attached or the hierarchy flag changes.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace gecko {

Transform& Component::transform() const { return m_gameObject->transform(); }

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // On an inactive object only the flag is stored; no enable or disable is passed on.
    if (!m_gameObject || !m_gameObject->ActiveInHierarchy() || IsDestroyed()) return;
    if (enabled)
        m_gameObject->GetEngine().ActivateBehaviour(*this);
    else
        m_gameObject->GetEngine().DeactivateBehaviour(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->ActiveInHierarchy() && m_onEnableCalled;
}

GameObject::GameObject(std::string name) : m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->m_gameObject = this;
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    m_engine->IndexComponent(*raw);
    raw->OnAttach();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        m_engine->RegisterBehaviour(*b, *this);
        if (m_activeInHierarchy) m_engine->ActivateBehaviour(*b);
    }
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    Transform* p = m_transform.Parent();
    RefreshHierarchyActive(p ? p->gameObject().ActiveInHierarchy() : true);
}

void GameObject::OnParentChanged() {
    Transform* p = m_transform.Parent();
    RefreshHierarchyActive(p ? p->gameObject().ActiveInHierarchy() : true);
}

void GameObject::RefreshHierarchyActive(bool parentActive) {
    bool now = parentActive && m_activeSelf && !m_destroyRequested;
    // Under an inactive parent, SetActive(true) gives false && true = false, equal to the cached
    // value, so the subtree is left alone.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    // Parents before children on the way up; children before parents on the way down.
    if (now) {
        m_engine->OnObjectActivated(*this);
        // Iterates a copy, so a child list changed during the calls cannot invalidate the loop.
        // Passing the member rather than true respects a deactivation made during
        // OnObjectActivated.
        for (Transform* c : std::vector<Transform*>(m_transform.Children()))
            c->gameObject().RefreshHierarchyActive(m_activeInHierarchy);
    } else {
        for (Transform* c : std::vector<Transform*>(m_transform.Children()))
            c->gameObject().RefreshHierarchyActive(false);
        m_engine->OnObjectDeactivated(*this);
    }
}

}  // namespace gecko
