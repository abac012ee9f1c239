/*
 * Keeps an enemy's settings beside the running values that movement uses, such as m_defaultSpeed
 * beside m_speed and m_startDistance beside m_distanceTravelled. InitSpeed and InitStartDist set
 * the running values back from the settings. The node is reached through a stored function
 * pointer, so this header needs no node type. Pulse settings take effect through InitSpeedPulse,
 * which has to be called to begin pulsing.
 */
#pragma once

#include "hazards/EnemiesManager.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector.h"
#include "platform/path/BezierPath.h"

namespace gecko {

class PathCreator;
class SphereCollider;
class SpriteRenderer;
class TrailRenderer;
struct EnemyInfo;

// An enemy: follows one of its node's paths every physics step, pulses its
// speed, breathes in size and flies off when its node is cleared.
class EnemyController : public Cloneable<EnemyController> {
public:
    static constexpr float PULSE_INTERPOLATION = 1.0f;  // seconds of each speed ramp

    Ref<PathCreator> m_path;
    Enemy m_enemy;
    EndOfPath m_endOfPathInstruction = EndOfPath::Loop;
    float m_startDistance = 0.f;
    // Signed units per second with the node's multiplier already included; pulse ramps overwrite
    // it.
    float m_speed = 1.f;
    // Without the node's multiplier, so it can be multiplied afresh.
    float m_defaultSpeed = 1.f;
    float m_rotationSpeed = 0.f;  // carried from data; nothing turns by it
    Ref<SphereCollider> m_sphereCollider;
    Ref<SpriteRenderer> m_spriteRenderer;
    Ref<TrailRenderer> m_trailRenderer;
    float m_pulseSpeed = 0.f;
    float m_pulseDelay = 0.f;
    float m_pulseDuration = 0.f;
    // Width of the breathing swing, added on top of m_targetScale.
    float m_length = 0.1f;
    // Not wrapped here: it may pass the path's length or drop below zero, and
    // m_endOfPathInstruction decides which point that means.
    float m_distanceTravelled = 0.f;
    float m_initialScale = 1.f;
    // Recomputed from the clock at each breathing step, so a value set from outside doesn't last.
    float m_scalingTime = 0.f;
    float m_scalingSpeed = 0.3f;
    float m_targetScale = 1.f;
    int m_selectedPath = 0;
    RoutineHandle m_pulseDelayRoutine;
    RoutineHandle m_pulseDurationRoutine;

    void SetEnemyInfo(const EnemyInfo& info, PathCreator* path, int index);
    // The node behaviour that holds this enemy. The enemy sees it only through its
    // speed multiplier (GetSpeedMultiplier: negative runs the enemies backwards).
    template <class Node>
    void SetNodeController(Node* _node) {
        // Pointer and function are set together so that the cast matches the node's real type;
        // Node must derive from Behaviour. The current speed isn't recomputed here.
        m_node = _node;
        m_multiplierOf = [](const Behaviour& _n) { return static_cast<const Node&>(_n).GetSpeedMultiplier(); };
    }
    // Keeps the kind and leaves the template empty.
    void SetEnemy(const Enemy& e) { m_enemy = {e.m_enemyType, {}}; }
    const Enemy& GetEnemy() const { return m_enemy; }
    void SetSpeed(float v);
    void InitSpeed();
    // Leaves m_speed as it is until InitSpeed or a pulse uses the new value.
    void SetDefaultSpeed(float v) { m_defaultSpeed = v; }
    float GetDefaultSpeed() const { return m_defaultSpeed; }
    float GetSpeed() const { return m_speed; }
    void SetStartDistance(float d) { m_startDistance = m_distanceTravelled = d; }
    void InitStartDist() { m_distanceTravelled = m_startDistance; }
    float GetStartDist() const { return m_startDistance; }
    void SetEnemyPath(PathCreator* path, int index);
    PathCreator* GetEnemyPath() const;
    int GetSelectedPath() const { return m_selectedPath; }
    void SetEndOfPathInstruction(int index);
    EndOfPath GetEndOfPathInstruction() const { return m_endOfPathInstruction; }
    void SetRotationSpeed(float v) { m_rotationSpeed = v; }
    float GetRotationSpeed() const { return m_rotationSpeed; }
    void SetScaleSpeed(float v) { m_scalingSpeed = v; }
    float GetScaleSpeed() const { return m_scalingSpeed; }
    void SetInitialScale(float v);
    // Setting it equal to the initial scale stops the breathing, and the object keeps its last
    // size.
    void SetTargetScale(float v) { m_targetScale = v; }
    float GetInitialSize() const { return m_initialScale; }
    float GetTargetSize() const { return m_targetScale; }
    void SetPulseSpeed(float v) { m_pulseSpeed = v; }
    void SetPulseDelay(float v) { m_pulseDelay = v; }
    void SetPulseDuration(float v) { m_pulseDuration = v; }
    float GetPulseSpeed() const { return m_pulseSpeed; }
    float GetPulseDelay() const { return m_pulseDelay; }
    float GetPulseDuration() const { return m_pulseDuration; }
    void InitSpeedPulse();
    void StopPulseRoutines();
    void FlyOff();
    void Fade();
    Color GetEnemyColor() const;
    void SetSpriteColor(Color c);
    float GetDistanceTravelled() const { return m_distanceTravelled; }
    // Turns false once FlyOff has dropped the path.
    bool IsOnPath() const { return static_cast<bool>(m_path); }

    void Start() override;
    void FixedUpdate() override;
    const char* TypeName() const override { return "EnemyController"; }

private:
    // When this is empty the multiplier counts as 1.
    Ref<Behaviour> m_node;
    float (*m_multiplierOf)(const Behaviour&) = nullptr;
    float NodeMultiplier() const;
    Routine PulseDelay();
    Routine Pulse();
    void OnPathUpdated();
};

}  // namespace gecko
