#pragma once

#include <functional>

#include "endless/EndlessModeStageManager.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Quaternion.h"
#include "platform/path/BezierPath.h"

namespace gecko {

class Camera;
class Collider;
class PathCreator;
class PlayerController;
class SpriteRenderer;

// An endless pickup (speed, power charge, life) gliding to and fro on a short path across
// the gap between two nodes. Touched by the gecko it gives its gain, flies its icon to the
// HUD and goes back to the generator's pool; left behind, it goes back to the pool too.
class CollectibleController : public Behaviour {
public:
    static constexpr float PULSE_DURATION = 1.0f;       // s from the slow-down ramp's start to the speed-up's
    static constexpr float PULSE_INTERPOLATION = 1.0f;  // s of each speed ramp
    static constexpr float DISTANCE_MARGIN = 0.2f;      // how close to a bounds corner counts as an end
    static constexpr float HUD_FLIGHT_DURATION = 0.3f;
    // World units behind the gecko past which a pickup is surely off screen: one that was
    // never seen (the camera jumped past it) goes back to the pool from there.
    static constexpr float LEFT_BEHIND_DISTANCE = 30.f;

    Ref<PathCreator> m_path;
    EndOfPath m_endOfPathInstruction = EndOfPath::Reverse;
    float m_startDistance = 0.f;
    float m_speed = 1.f;  // path units per second
    Ref<SpriteRenderer> m_collectibleIcon;
    CollectibleInfo m_collectibleInfo;
    float m_distanceTravelled = 0.f;
    float m_startTime = 0.f;  // game time of the current pass
    bool m_movingForward = false;

    // What the scene connects: the gain of a pickup (shields and charges live above this
    // layer), the pool the object returns to, and the HUD flight's ends.
    std::function<void(const CollectibleInfo&)> m_applyGain;
    std::function<void(GameObject&)> m_returnToPool;
    Ref<GameObject> m_powerChargeBox, m_shieldContainer;  // flight destinations
    Ref<GameObject> m_powerChargeIcon, m_lifeIcon;        // icon templates, hidden
    Ref<Camera> m_canvasCamera;

    void SetSpeed(float _speed, const Quaternion& _rotation);
    void SetCollectibleInfo(const CollectibleInfo& _info);
    void InitSpeedPulse();
    static float SmoothStep(float _edge0, float _edge1, float _x);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(Collider& _other) override;
    void OnBecameInvisible() override;

    // Icons in flight to the HUD (for the dump and tests).
    int FlightsInProgress() const { return m_flights; }
    const char* TypeName() const override { return "CollectibleController"; }

private:
    Routine EndWait();
    bool AtPathEnd() const;
    void FlyIconToHud();
    void ReturnToPool();

    Ref<PlayerController> m_player;  // found once
    bool m_started = false;
    int m_flights = 0;
};

}  // namespace gecko
