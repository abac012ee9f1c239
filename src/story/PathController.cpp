/*
 * Turns game time into a back-and-forth uniform scale, which Update applies while the path
 * breathes.
 */
#include "story/PathController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

namespace gecko {

bool PathController::ScaleAt(float gameTime, float& scale) {
    if (m_scalingSpeed == 0.f || m_targetScale == m_initialScale) return false;
    m_scalingTime = gameTime * m_scalingSpeed;
    // Initial 1, target 2, speed 0.5 at time 3: PingPong(1.5 - 1, 1) is 0.5, so the scale is 1.5.
    scale = m_initialScale + Mathf::PingPong(m_scalingTime - m_initialScale, m_targetScale - m_initialScale);
    return true;
}

void PathController::Update() {
    float s = 0.f;
    if (ScaleAt(Time::TimeSinceStart(), s)) transform().SetLocalScale({s, s, s});
}

}  // namespace gecko
