/*
 * Keeps the lists that a frame's passes walk. Each renderer stores its own slot in the full list
 * and in the awake list, so it leaves either in constant time, the last entry moving into the gap.
 * That breaks the order, so changes only clear a flag and Awake sorts again when next asked.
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
    Unlist(r);
    size_t i = r.m_registryIndex;
    // A renderer that was never added still has index 0, so the slot must be seen to hold this one
    // before anything is taken out.
    if (i >= m_renderers.size() || m_renderers[i] != &r) return;
    m_renderers[i] = m_renderers.back();
    // Removing A from [A, B, C] leaves [C, B], and C must learn its new slot or its own removal
    // would fail the check above.
    m_renderers[i]->m_registryIndex = i;
    m_renderers.pop_back();
    // The last renderer took this one's place: the awake list's order may have changed.
    m_awakeSorted = false;
}

void RenderRegistry::Wake(Renderer& r) {
    if (r.m_awake) return;
    r.m_awake = true;
    r.m_awakeIndex = m_awake.size();
    m_awake.push_back(&r);
    m_awakeSorted = false;
}

void RenderRegistry::Rest(Renderer& r) {
    if (!r.m_isVisible) Unlist(r);
}

void RenderRegistry::Settle(Renderer& r) {
    // An off-screen renderer that is still enabled has to stay listed, because Wake adds it only
    // when it is enabled.
    if (!r.m_isVisible && !r.IsActiveAndEnabled()) Unlist(r);
}

void RenderRegistry::Unlist(Renderer& r) {
    if (!r.m_awake) return;
    r.m_awake = false;
    size_t i = r.m_awakeIndex;
    if (i >= m_awake.size() || m_awake[i] != &r) return;
    m_awake[i] = m_awake.back();
    m_awake[i]->m_awakeIndex = i;
    m_awake.pop_back();
    m_awakeSorted = false;
}

const std::vector<Renderer*>& RenderRegistry::Awake() {
    if (!m_awakeSorted) {
        // The passes see them in the order they would meet them walking every renderer, so
        // draw order among equals and the order of notifications do not depend on this list.
        std::sort(m_awake.begin(), m_awake.end(),
                  [](const Renderer* a, const Renderer* b) { return a->m_registryIndex < b->m_registryIndex; });
        // Sorting moved the entries, so their stored slots are rewritten; Unlist relies on them.
        for (size_t i = 0; i < m_awake.size(); ++i) m_awake[i]->m_awakeIndex = i;
        m_awakeSorted = true;
    }
    return m_awake;
}

void RenderRegistry::Remove(WorldDrawable& d) { std::erase(m_drawables, &d); }

void RenderRegistry::CameraEnabled(Camera& c) {
    // Erasing first keeps a camera from being listed twice and puts a re-enabled one last; it also
    // clears out Refs to freed cameras.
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
