/*
 * Keeps non-owning lists of what can be drawn and an ordered list of enabled cameras. Renderers
 * store their own slot so removal takes constant time, while camera queries filter out entries
 * that are no longer live.
 */
#include "platform/render/scene/RenderRegistry.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "platform/render/scene/SceneRenderer.h"

namespace gecko {
namespace {
bool Live(const Camera* c) { return c && !c->IsDestroyed() && c->HasGameObject() && c->IsActiveAndEnabled(); }
}  // namespace

void RenderRegistry::Add(Renderer& r) {
    r.m_registryIndex = m_renderers.size();
    m_renderers.push_back(&r);
}

void RenderRegistry::Remove(Renderer& r) {
    size_t i = r.m_registryIndex;
    // A renderer that was never added still has index 0, so the pointer must match too. Removing B
    // from [A, B, C] moves C into slot 1 and updates its index.
    if (i >= m_renderers.size() || m_renderers[i] != &r) return;
    m_renderers[i] = m_renderers.back();
    m_renderers[i]->m_registryIndex = i;
    m_renderers.pop_back();
}

void RenderRegistry::Remove(WorldDrawable& d) { std::erase(m_drawables, &d); }

void RenderRegistry::CameraEnabled(Camera& c) {
    // Dropping the old entry first prevents duplicates and moves a re-enabled camera to the end.
    CameraDisabled(c);
    m_cameras.emplace_back(&c);
}

void RenderRegistry::CameraDisabled(Camera& c) {
    std::erase_if(m_cameras, [&c](const Ref<Camera>& r) { return !r || r.Get() == &c; });
}

std::vector<Camera*> RenderRegistry::EnabledCameras() const {
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : m_cameras)
        if (Camera* c = r.Get(); Live(c)) out.push_back(c);
    return out;
}

Camera* RenderRegistry::FirstMainCamera() const {
    for (const Ref<Camera>& r : m_cameras)
        if (Camera* c = r.Get(); Live(c) && c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace gecko
