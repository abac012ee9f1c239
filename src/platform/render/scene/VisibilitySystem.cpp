#include "platform/render/scene/VisibilitySystem.h"

#include "platform/core/GameObject.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/RenderRegistry.h"
#include "platform/render/scene/Renderer.h"

namespace gecko {

VisibilitySystem::VisibilitySystem(Engine& engine) : m_engine(engine) { m_engine.AddSystem(this); }

VisibilitySystem::~VisibilitySystem() { m_engine.RemoveSystem(this); }

void VisibilitySystem::AfterLateUpdate() {
    std::vector<Camera::ViewBox> views;
    for (const Camera* c : Camera::AllEnabled(m_engine)) views.push_back(c->View());

    // Decide every change first, then notify: callbacks may create, destroy
    // or move renderers without disturbing this pass.
    struct Change {
        Ref<Renderer> renderer;
        bool visible;
    };
    std::vector<Change> changes;
    for (Renderer* r : m_engine.Renderers().Renderers()) {
        if (!r->HasGameObject() || r->IsDestroyed()) continue;
        bool visible = false;
        if (r->IsActiveAndEnabled()) {
            const Bounds b = r->GetBounds();
            for (const Camera::ViewBox& v : views)
                if (v.Sees(b)) {
                    visible = true;
                    break;
                }
        }
        if (visible == r->m_isVisible) continue;
        r->m_isVisible = visible;
        changes.push_back({r, visible});
    }

    for (const Change& ch : changes) {
        Renderer* r = ch.renderer.Get();
        if (!r || r->IsDestroyed()) continue;
        std::vector<Ref<Behaviour>> targets;
        for (Behaviour* b : r->gameObject().GetComponents<Behaviour>()) targets.push_back(b);
        for (const Ref<Behaviour>& t : targets) {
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
