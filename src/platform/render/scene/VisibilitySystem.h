#pragma once

#include "platform/core/Engine.h"

namespace gecko {

// After LateUpdate: renderers whose bounds start or stop intersecting any
// enabled camera's view get OnBecameVisible / OnBecameInvisible on their object's behaviours.
class VisibilitySystem : public EngineSystem {
public:
    explicit VisibilitySystem(Engine& engine);
    ~VisibilitySystem() override;
    void AfterLateUpdate() override;

private:
    Engine& m_engine;
};

}  // namespace gecko
