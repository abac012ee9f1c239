/*
 * Creates a play run's engine systems together and drives the tweens from the engine's clock, with
 * both scaled and unscaled time.
 */
#include "app/PlaySystems.h"

#include "platform/input/Input.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/scene/VisibilitySystem.h"
#include "platform/tween/TweenManager.h"

namespace gecko {

TweenDriver::TweenDriver(Engine& engine) : m_engine(engine) { m_engine.AddSystem(this); }

TweenDriver::~TweenDriver() {
    m_engine.RemoveSystem(this);
    // The tween list is process-wide: nothing of this run may outlive it there.
    TweenManager::Instance().KillAll();
}

void TweenDriver::AfterRoutines() {
    const Engine::Clock& c = m_engine.GetClock();
    TweenManager::Instance().Update(c.deltaTime, c.unscaledDeltaTime);
}

PlaySystems::PlaySystems(Engine& engine, int w, int h)
    : m_input(std::make_unique<InputSystem>(engine, w, h)),
      m_physics(std::make_unique<PhysicsSystem>(engine)),
      m_visibility(std::make_unique<VisibilitySystem>(engine)),
      m_tweens(std::make_unique<TweenDriver>(engine)) {}

// Defaulted here, where the system types are complete; the header only declares some of them.
// Members go in reverse order, so the tweens are killed first.
PlaySystems::~PlaySystems() = default;

}  // namespace gecko
