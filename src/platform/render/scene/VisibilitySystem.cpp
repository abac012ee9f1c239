#include "platform/render/scene/VisibilitySystem.h"

#include "platform/core/GameObject.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/RenderRegistry.h"
#include "platform/render/scene/Renderer.h"

namespace gecko {

VisibilitySystem::VisibilitySystem(Engine& engine) : m_engine(engine) { m_engine.AddSystem(this); }

VisibilitySystem::~VisibilitySystem() { m_engine.RemoveSystem(this); }

void VisibilitySystem::AfterLateUpdate() {
    m_views.clear();
    for (const Camera* c : Camera::AllEnabled(m_engine)) m_views.push_back(c->View());

    // Decide every change first, then notify: callbacks may create, destroy
    // or move renderers without disturbing this pass.
    RenderRegistry& registry = m_engine.Renderers();
    m_renderers = registry.Awake();
    m_changes.clear();
    for (Renderer* r : m_renderers) {
        if (!r->HasGameObject() || r->IsDestroyed()) continue;
        bool visible = false;
        if (r->IsActiveAndEnabled()) {
            const Bounds b = r->GetBounds();
            for (const Camera::ViewBox& v : m_views)
                if (v.Sees(b)) {
                    visible = true;
                    break;
                }
        }
        if (visible == r->m_isVisible) continue;
        r->m_isVisible = visible;
        m_changes.push_back({r, visible});
        // Switched off and now told so: nothing more to watch until it wakes.
        if (!visible) registry.Settle(*r);
    }

    for (size_t i = 0; i < m_changes.size(); ++i) {
        const Change ch = m_changes[i];
        Renderer* r = ch.renderer.Get();
        if (!r || r->IsDestroyed()) continue;
        m_targets.clear();
        for (Behaviour* b : r->gameObject().GetComponents<Behaviour>()) m_targets.push_back(b);
        for (const Ref<Behaviour>& t : m_targets) {
            // Only behaviours that can hear it: a deactivated object's own
            // behaviours are asleep and get nothing.
            Behaviour* b = t.Get();
            if (!b || b->IsDestroyed() || !b->IsActiveAndEnabled()) continue;
            if (ch.visible)
                b->OnBecameVisible();
            else
                b->OnBecameInvisible();
        }
    }
}

}  // namespace gecko
