#pragma once

#include "platform/core/Component.h"

namespace gecko {

// Makes a node's path breathe: its uniform scale ping-pongs between the
// initial and the target scale on the global game clock.
class PathController : public Cloneable<PathController> {
public:
    float m_initialScale = 1.f;
    float m_scalingTime = 0.f;
    float m_scalingSpeed = 0.f;
    float m_targetScale = 1.f;

    void SetInitialScale(float v) { m_initialScale = v; }
    float GetInitialScale() const { return m_initialScale; }
    void SetEndScale(float v) { m_targetScale = v; }
    float GetEndScale() const { return m_targetScale; }
    void SetScaleSpeed(float v) { m_scalingSpeed = v; }
    float GetScaleSpeed() const { return m_scalingSpeed; }

    // The breathing scale at a game time; false when the path does not breathe.
    bool ScaleAt(float gameTime, float& scale);

    void Update() override;
    const char* TypeName() const override { return "PathController"; }
};

}  // namespace gecko
