#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace gecko {

class Tween;

// Moves a foreground art element gently back and forth along its local x,
// without end. Art on other layers stays still.
class ShimmerEffect : public Cloneable<ShimmerEffect> {
public:
    float m_duration = 2.f;     // seconds per sweep
    float m_distance = 0.25f;   // local x travel
    bool m_isAffectedByWind = false;

    bool IsAffectedByWind() const { return m_isAffectedByWind; }
    void SetWindEffect(bool value) { m_isAffectedByWind = value; }
    // The running loop, or null (not on a foreground layer, or not started).
    const std::shared_ptr<Tween>& GetTween() const { return m_tween; }

    void Start() override;
    // A copy starts without the original's loop.
    std::unique_ptr<Component> CloneComponent() const override;
    const char* TypeName() const override { return "ShimmerEffect"; }

private:
    std::shared_ptr<Tween> m_tween;
};

}  // namespace gecko
