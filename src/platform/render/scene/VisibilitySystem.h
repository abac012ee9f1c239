#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"

namespace gecko {

// After LateUpdate: renderers whose bounds start or stop intersecting any
// enabled camera's view get OnBecameVisible / OnBecameInvisible on their object's behaviours.
// Only the registry's awake renderers are looked at: a switched-off renderer that is already
// invisible cannot change.
class VisibilitySystem : public EngineSystem {
public:
    explicit VisibilitySystem(Engine& engine);
    ~VisibilitySystem() override;
    void AfterLateUpdate() override;

private:
    struct Change {
        Ref<Renderer> renderer;
        bool visible;
    };
    Engine& m_engine;
    // Kept from frame to frame so a frame allocates nothing.
    std::vector<Camera::ViewBox> m_views;
    std::vector<Renderer*> m_renderers;
    std::vector<Change> m_changes;
    std::vector<Ref<Behaviour>> m_targets;
};

}  // namespace gecko
