#pragma once

#include <memory>

#include "platform/core/Engine.h"

namespace gecko {

class InputSystem;
class PhysicsSystem;
class VisibilitySystem;

// Runs the tween library once per frame, after the routines.
class TweenDriver : public EngineSystem {
public:
    explicit TweenDriver(Engine& engine);
    ~TweenDriver() override;
    void AfterRoutines() override;

private:
    Engine& m_engine;
};

// The engine systems a play scene needs, created once per run: input,
// trigger volumes, visibility notifications and tweens.
class PlaySystems {
public:
    explicit PlaySystems(Engine& engine, int screenWidth = 1080, int screenHeight = 1920);
    ~PlaySystems();
    InputSystem& Input() { return *m_input; }

private:
    std::unique_ptr<InputSystem> m_input;
    std::unique_ptr<PhysicsSystem> m_physics;
    std::unique_ptr<VisibilitySystem> m_visibility;
    std::unique_ptr<TweenDriver> m_tweens;
};

}  // namespace gecko
