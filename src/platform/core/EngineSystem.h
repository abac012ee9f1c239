#pragma once

namespace gecko {

// Hooks for engine facilities that take part in the frame (input, physics,
// tweens, visibility, drawing). Called in the fixed order of Engine::Step;
// within one hook, in the order the systems were added (the engine's own
// input, physics, visibility and tweens come first).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}        // after queued completions, before physics
    virtual void PhysicsStep() {}       // after each fixed step's updates (triggers)
    virtual void AfterRoutines() {}     // tweens
    virtual void AfterLateUpdate() {}   // visibility notifications
    virtual void Draw() {}
    virtual void OnSceneUnloaded() {}
};

}  // namespace gecko
