/*
 * Moves an enemy along a path, varies its scale and speed, and sends it flying off the node.
 * SetEnemyInfo supplies the settings, Start hooks up the path's update event, and FixedUpdate
 * advances the distance travelled and places the object. The pulse routines and their tweens work
 * by changing m_speed, which FixedUpdate reads. FlyOff lets go of the path, tweens the object
 * outward and hands over to Fade, which ends by deactivating it.
 */
#include "hazards/EnemyController.h"

#include <cmath>

#include "foundation/GameStateManager.h"
#include "hazards/TrailRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/path/PathCreator.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Renderer.h"
#include "platform/tween/Tweens.h"
#include "hazards/HazardData.h"
#include "world/WorldPlayLink.h"

namespace gecko {

// Falls back to 1, leaving speeds unchanged, when the node is gone or no multiplier function was
// set.
float EnemyController::NodeMultiplier() const {
    Behaviour* node = m_node.Get();
    return node && m_multiplierOf ? m_multiplierOf(*node) : 1.f;
}

void EnemyController::SetEnemyInfo(const EnemyInfo& info, PathCreator* path, int index) {
    // Kept without the node multiplier so that InitSpeed and Pulse can apply the current one. With
    // speed 2 and multiplier 1.5, m_defaultSpeed is 2 and m_speed is 3.
    m_defaultSpeed = info.m_speed;
    m_speed = info.m_speed * NodeMultiplier();
    m_scalingSpeed = info.m_scalingSpeed;
    m_rotationSpeed = info.m_rotationSpeed;
    SetInitialScale(info.m_initialSize);
    m_path = path;
    m_targetScale = info.m_endSize;
    m_selectedPath = index;
    m_pulseDuration = info.m_pulseDuration;
    m_pulseSpeed = info.m_pulseSpeed;
    m_pulseDelay = info.m_pulseDelay;
    SetEndOfPathInstruction(static_cast<int>(ParseEndOfPathInstruction(info.m_endPathInstruction)));
    m_startDistance = m_distanceTravelled = info.m_startDistance;
}

// Leaves m_defaultSpeed alone, so InitSpeed can undo the change.
void EnemyController::SetSpeed(float v) { m_speed = NodeMultiplier() * v; }
void EnemyController::InitSpeed() { m_speed = m_defaultSpeed * NodeMultiplier(); }

void EnemyController::SetEnemyPath(PathCreator* path, int index) {
    m_path = path;
    m_selectedPath = index;
}

PathCreator* EnemyController::GetEnemyPath() const { return m_path.Get(); }

void EnemyController::SetEndOfPathInstruction(int index) {
    // The path component's behaviours in order: loop, reverse, stop.
    if (index < 0 || index > 2) index = 0;
    m_endOfPathInstruction = static_cast<EndOfPath>(index);
}

// The stored value also decides whether FixedUpdate animates the scale: that happens while it
// differs from m_targetScale.
void EnemyController::SetInitialScale(float v) {
    m_initialScale = v;
    transform().SetLocalScale({v, v, v});
}

void EnemyController::Start() {
    m_distanceTravelled = m_startDistance;
    // The listener goes on the path held at this moment, so the path has to be set before Start
    // runs.
    if (PathCreator* p = m_path.Get()) p->pathUpdated.AddListener(*this, [this] { OnPathUpdated(); });
}

// After the path changes shape, the old distance may mean a different point. Taking the distance
// nearest to the current position keeps the enemy from jumping.
void EnemyController::OnPathUpdated() {
    if (PathCreator* p = m_path.Get()) m_distanceTravelled = p->GetClosestDistanceAlongPath(transform().Position());
}

void EnemyController::FixedUpdate() {
    if (PathCreator* p = m_path.Get()) {
        float nodeSpeed = WorldSkinLink::Current().SkinNodeSpeed();
        float dt = Time::DeltaTime();
        // Absolute value times sign gives the speed back, so the skin's nodeSpeed acts as a
        // percentage in the direction of travel: at 50, a speed of 2 becomes 3 and -2 becomes -3.
        m_distanceTravelled += dt * (m_speed + std::fabs(m_speed) * Mathf::Sign(m_speed) * nodeSpeed / 100.f);
        transform().SetPosition(p->GetPointAtDistance(m_distanceTravelled, m_endOfPathInstruction));
    }
    if (m_targetScale != m_initialScale) {
        m_scalingTime = Time::TimeSinceStart() * m_scalingSpeed * NodeMultiplier();
        // The scale swings between m_targetScale and m_targetScale + m_length. The phase comes
        // from the global clock, so enemies with equal scaling speed and multiplier stay in step.
        float s = m_targetScale + Mathf::PingPong(m_scalingTime, m_length);
        transform().SetLocalScale({s, s, s});
    }
}

// Starts one round of a repeating chain: PulseDelay waits, Pulse raises and lowers the speed, then
// calls this again. A zero in any of the three settings turns pulsing off, and an inactive object
// ends the chain.
void EnemyController::InitSpeedPulse() {
    if (m_pulseSpeed == 0.f || m_pulseDelay == 0.f || m_pulseDuration == 0.f) return;
    if (!gameObject().ActiveInHierarchy()) return;  // routines only run on active objects
    m_pulseDelayRoutine = Engine::Current().Routines().Start(this, PulseDelay());
}

Routine EnemyController::PulseDelay() {
    co_await WaitForSeconds(m_pulseDelay);
    m_pulseDurationRoutine = Engine::Current().Routines().Start(this, Pulse());
}

Routine EnemyController::Pulse() {
    // Read once per pulse, so both ramps use the same bounds. With default speed 1, pulse speed 3
    // and multiplier 2, the speed goes from 2 to 6 and back.
    float mult = NodeMultiplier();
    float high = m_pulseSpeed * mult;
    float low = m_defaultSpeed * mult;
    auto up = Tweens::To([this] { return m_speed; }, [this](float v) { m_speed = v; }, high, PULSE_INTERPOLATION);
    up->From(low);
    up->SetLink(LifeToken());
    // The wait starts together with the upward ramp, so m_pulseDuration includes the time spent
    // speeding up.
    co_await WaitForSeconds(m_pulseDuration);
    auto down = Tweens::To([this] { return m_speed; }, [this](float v) { m_speed = v; }, low, PULSE_INTERPOLATION);
    down->From(high);
    down->SetLink(LifeToken());
    InitSpeedPulse();
}

void EnemyController::StopPulseRoutines() {
    RoutineScheduler& r = Engine::Current().Routines();
    if (m_pulseDelayRoutine) r.Stop(m_pulseDelayRoutine);
    if (m_pulseDurationRoutine) r.Stop(m_pulseDurationRoutine);
    // Cleared so that a second call has nothing left to stop.
    m_pulseDelayRoutine = {};
    m_pulseDurationRoutine = {};
}

void EnemyController::FlyOff() {
    // Must come before the move tween, or FixedUpdate would keep putting the enemy back on its
    // path.
    m_path.Reset();
    if (SphereCollider* c = m_sphereCollider.Get()) c->enabled = false;
    if (WorldPlayLink::Current().IsPlayerUsingPowerCharge())
        if (TrailRenderer* t = m_trailRenderer.Get()) t->SetEnabled(true);
    Vector3 pos = transform().Position();
    Vector3 dir = Vector3::Zero();
    Transform* container = transform().Parent();
    Transform* node = container ? container->Parent() : nullptr;
    if (node) {
        Vector3 d = node->Position() - pos;
        float len = d.Magnitude();
        // Skipped when the enemy sits almost exactly on the node's centre, which avoids dividing
        // by zero. The direction then stays zero, so the enemy fades in place after the same
        // duration.
        if (len > 1e-5f) dir = d / len;
    }
    EnemiesManager* em = GameStateManager::EnemiesManager();
    float minD = em ? em->m_minDistance : 2.f, maxD = em ? em->m_maxDistance : 4.f;
    float minT = em ? em->m_minDuration : 0.4f, maxT = em ? em->m_maxDuration : 0.7f;
    float distance = Random::Range(minD, maxD);
    float duration = Random::Range(minT, maxT);
    // The direction points at the node, so subtracting it moves away. With the node at x 0, the
    // enemy at x 1 and distance 3, the target is x 4.
    auto move = Tweens::Move(transform(), pos - dir * distance, duration);
    move->SetEase(Ease::InQuad);
    move->OnComplete([this] { Fade(); });
}

void EnemyController::Fade() {
    EnemiesManager* em = GameStateManager::EnemiesManager();
    float duration = em ? em->m_fadeDuration : 0.3f;
    SpriteRenderer* sprite = m_spriteRenderer.Get();
    // With no sprite to fade, the object is switched off at once.
    if (!sprite) {
        gameObject().SetActive(false);
        return;
    }
    auto fade = Tweens::To([sprite] { return sprite->color.a; }, [sprite](float a) { sprite->color.a = a; }, 0.f, duration);
    fade->SetLink(LifeToken());
    fade->OnComplete([this] { gameObject().SetActive(false); });
}

Color EnemyController::GetEnemyColor() const {
    SpriteRenderer* s = m_spriteRenderer.Get();
    return s ? s->color : Color::White();
}

void EnemyController::SetSpriteColor(Color c) {
    if (SpriteRenderer* s = m_spriteRenderer.Get()) s->color = c;
}

}  // namespace gecko
