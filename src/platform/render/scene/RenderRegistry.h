#pragma once

#include <vector>

#include "platform/core/Object.h"

namespace gecko {

class Camera;
class Renderer;
class WorldDrawable;

// What one engine draws and looks through: its renderers, world drawables
// and enabled cameras. Components join when attached to an object of the
// engine (cameras when enabled) and leave as they go.
class RenderRegistry {
public:
    RenderRegistry() = default;
    RenderRegistry(const RenderRegistry&) = delete;
    RenderRegistry& operator=(const RenderRegistry&) = delete;

    void Add(Renderer& r);
    void Remove(Renderer& r);
    const std::vector<Renderer*>& Renderers() const { return m_renderers; }

    // The renderers that are active and enabled, or still marked visible (they have yet to hear
    // that they are not), in the order of Renderers(): what a frame's passes have to look at. A
    // stage keeps most of its nodes switched off, so this is a small part of Renderers().
    const std::vector<Renderer*>& Awake();
    // A renderer's OnEnable / OnDisable; Rest keeps a renderer still marked visible until
    // Settle sees it marked invisible.
    void Wake(Renderer& r);
    void Rest(Renderer& r);
    void Settle(Renderer& r);

    void Add(WorldDrawable& d) { m_drawables.push_back(&d); }
    void Remove(WorldDrawable& d);
    const std::vector<WorldDrawable*>& Drawables() const { return m_drawables; }

    void CameraEnabled(Camera& c);
    void CameraDisabled(Camera& c);
    // Enabled cameras on active objects, in order of enabling.
    std::vector<Camera*> EnabledCameras() const;
    // The first of them on an object tagged "MainCamera".
    Camera* FirstMainCamera() const;

private:
    void Unlist(Renderer& r);

    std::vector<Renderer*> m_renderers;  // swap-removed: the order depends only on what was made and freed
    std::vector<Renderer*> m_awake;      // swap-removed; sorted by place in m_renderers when asked for
    bool m_awakeSorted = true;
    std::vector<WorldDrawable*> m_drawables;
    std::vector<Ref<Camera>> m_cameras;  // Refs: a camera freed without a disable drops out by itself
};

}  // namespace gecko
