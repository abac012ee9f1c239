/*
 * Turns the latest movement commands into a smoothly changing pose. The command methods just store
 * targets or restart the jump clock; Advance, called by Update with the frame's delta time, then
 * moves the pose towards them.
 */
#include "platform/render/scene/CreatureAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"

namespace gecko {
namespace {

constexpr float kTwoPi = 2.f * Mathf::PI;
// Blends settle with this rate (1/s): about 95% of the way in 0.3 s.
constexpr float kBlendRate = 10.f;

float Approach(float current, float target, float dt) {
    // Frame-rate independent exponential ease towards the target.
    return target + (current - target) * std::exp(-kBlendRate * dt);
}

float Clamp11(float v) { return std::isfinite(v) ? Mathf::Clamp(v, -1.f, 1.f) : 0.f; }

}  // namespace

void CreatureAnimator::Run(bool running) { m_running = running; }

void CreatureAnimator::Move(float v, float h) {
    m_targetForward = Clamp11(v);
    m_targetSideways = Clamp11(h);
}

void CreatureAnimator::Jump() {
    // Zero starts the hop and a negative time means none, so a call in mid-air restarts the arc
    // from the ground.
    m_jumpTime = 0.f;
    ++m_jumps;
}

void CreatureAnimator::TurnLeft() { m_targetTurn = -1.f; }
void CreatureAnimator::TurnRight() { m_targetTurn = 1.f; }
void CreatureAnimator::InitTurn() { m_targetTurn = 0.f; }

void CreatureAnimator::Advance(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    m_pose.runBlend = Approach(m_pose.runBlend, m_running ? 1.f : 0.f, dt);
    // The ease only nears its target, so the last sliver is snapped to exactly 0 or 1.
    if (std::fabs(m_pose.runBlend - (m_running ? 1.f : 0.f)) < 1e-4f) m_pose.runBlend = m_running ? 1.f : 0.f;
    m_pose.forward = Approach(m_pose.forward, m_targetForward, dt);
    m_pose.sideways = Approach(m_pose.sideways, m_targetSideways, dt);

    m_pose.runPhase += runCycleSpeed * m_pose.runBlend * dt;
    m_pose.runPhase = std::fmod(m_pose.runPhase, kTwoPi);
    // fmod keeps the sign, so a negative runCycleSpeed needs this shift back into the 0 to 2 pi
    // range.
    if (m_pose.runPhase < 0.f) m_pose.runPhase += kTwoPi;

    m_pose.turn = Mathf::MoveTowards(m_pose.turn, m_targetTurn, turnSpeed * dt);

    if (m_jumpTime >= 0.f) {
        m_jumpTime += dt;
        // Testing the duration first keeps zero out of the division below.
        if (jumpDuration <= 0.f || m_jumpTime >= jumpDuration) {
            m_jumpTime = -1.f;
            m_pose.jumpHeight = 0.f;
        } else {
            // A parabola through 0 at both ends with its top at jumpPeak.
            float u = m_jumpTime / jumpDuration;
            m_pose.jumpHeight = jumpPeak * 4.f * u * (1.f - u);
        }
    }
}

void CreatureAnimator::Update() { Advance(Engine::Current().GetClock().deltaTime); }

}  // namespace gecko
