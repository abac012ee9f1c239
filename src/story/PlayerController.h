#pragma once

#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector.h"
#include "platform/core/ResponseEvent.h"
#include "story/GeckoHitResponse.h"
#include "story/NodeController.h"

namespace gecko {

class CameraFollow;
class Collider;
class CreatureAnimator;
class NodeController;
class TrailRenderer;

// The gecko: takes a tap, runs to the offered node on that side and lands
// (raising m_onLanded); its answer to enemy hits is GeckoHitResponse.
class PlayerController : public Singleton<PlayerController> {
public:
    static constexpr const char* kTypeName = "PlayerController";
    static constexpr int UI_LAYER = 5;
    static constexpr float FALL_Y_POS_OFFSET = 6.f;
    static constexpr float MIN_ROTATION_ANGLE = 10.f;
    // The two offered nodes' tints: a soft green and a soft orange, light enough that the enemies
    // drawn on the discs keep their own colours and edges.
    static constexpr Color FIRST_CHOICE_TINT{0.62f, 0.92f, 0.55f, 1.f};
    static constexpr Color SECOND_CHOICE_TINT{1.f, 0.72f, 0.5f, 1.f};

    float m_speed = 0.f;
    Ref<CreatureAnimator> m_geckoCharacter;
    Ref<TrailRenderer> m_trailRenderer;
    std::vector<std::string> m_geckoMaterials{"gecko_default"};  // the body mesh's materials
    Ref<CameraFollow> m_cameraFollow;

    // A scene's gecko without creating one.
    static PlayerController* FindInScene();

    void MoveGecko();
    // True when a charge was spent (a node without enemies takes a plain hop instead).
    bool UsePowerCharge();
    void SetTargets(const std::vector<NodeController*>* _targets);
    NodeController* GetTargetRing(bool _isLeftTap) const;
    void RedirectPlayer(float _redirectionSpeed);
    void ResetPlayerToPreviousTarget() { m_hitResponse.ResetPlayerToPreviousTarget(); }
    void ResetPlayerState() { m_hitResponse.ResetPlayerState(); }
    void ReturnToPreviousTarget() { m_target = m_previousTarget; }
    void Fall() { m_hitResponse.Fall(); }
    void ChangeGeckoColor() { m_hitResponse.ChangeGeckoColor(); }
    void InitGeckoSpeed();
    void IncreaseSpeed(int _speed) { m_speed += static_cast<float>(_speed); }
    void IncreaseGeckoSpeed() { m_speed *= 1.5f; }
    void ResetPowerCharge();
    void InitPlayerPosition();
    void InitGeckoSkin();
    void InitSkinSize();
    void TapDirection(float _x);
    NodeController* GetCurrentNode() const { return m_previousTarget.Get(); }
    NodeController* GetPreviousTarget() const { return m_previousTarget.Get(); }
    NodeController* GetTarget() const { return m_target.Get(); }
    const std::vector<NodeController*>& GetTargets() const { return m_targets; }
    bool IsLeftTap() const { return m_isLeftTap; }
    bool IsGeckoMoving() const { return m_isMoved; }
    bool IsUsingPowerCharge() const { return m_hasUsedPowerCharge; }
    bool HasEnemyTouchedPlayer() const { return m_hitResponse.HasEnemyTouchedPlayer(); }
    bool HasReturnedToPreviousNode() const { return m_hitResponse.HasReturnedToPreviousNode(); }
    void SetPreviousTarget(NodeController* n) { m_previousTarget = n; }
    void SetReturnedToPreviousNodeBool(bool v) { m_hitResponse.SetReturnedToPreviousNode(v); }
    void InitMove() { m_isMoved = false; }
    Vector3 GetCenterPoint() const;
    Vector3 GetTargetRotation() const;
    bool IsGreaterThanMinAngle(const Transform& t, Vector3 point) const;
    bool IsPlayerFacingTarget(const Transform& t, Vector3 point) const;
    bool IsPointerOverUIElement() const;
    // Movement speed with the skin's bonus, world units per second.
    float CurrentSpeed() const;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    // Raised when the gecko lands on its target node; the level progression listens.
    ResponseEvent<NodeController*> m_onLanded;
    const char* TypeName() const override { return "PlayerController"; }

private:
    friend class GeckoHitResponse;  // the other half of the gecko: moves it back or lets it fall

    void Land();
    float ViewAngleTo(const Transform& t, Vector3 point) const;
    Ref<NodeController> m_previousTarget;
    Ref<NodeController> m_target;
    std::vector<NodeController*> m_targets;
    bool m_isMoved = false;
    float m_faceTargetAngle = 0.1f;  // degrees within which the gecko already faces its targets
    bool m_isLeftTap = false;
    bool m_hasUsedPowerCharge = false;
    bool m_hasTurned = false;
    GeckoHitResponse m_hitResponse{*this};
};

}  // namespace gecko
