#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class Camera;

// The gameplay camera: after every frame it glides toward the centre of the
// gecko and its offered nodes (plus the configured offset) and zooms from how
// far apart they are. In the level editor (without an active gecko) and in
// the art-layout editor it pans with the "Vertical" and "Horizontal" axes.
class CameraFollow : public Cloneable<CameraFollow> {
public:
    static constexpr float MIN_CAMERA_DIST = 0.5f;        // above this distance to the goal it is moving
    static constexpr float TRANSITION_SETTLE_DIST = 0.1f; // clears the graph's transition flag
    static inline const Vector3 TRANSPARENCY_SORT_AXIS{0.f, -1.f, -0.1f};

    bool m_isLevelArtEditor = false;
    bool m_isLevelEditor = false;
    Ref<GameObject> m_player;           // the gecko (its transform); always the first target
    float m_camPosition = 0.f;
    float m_camStartPosition = 0.f;     // carried
    float m_bgSize = 0.f;               // length of the first background tile, taken on the first frame
    Ref<GameObject> m_bg1;              // editor background tiles (their transforms)
    Ref<GameObject> m_bg2;
    Vector3 m_cameraTargetPos;          // carried
    float m_interpolation = 0.02f;      // fraction of the remaining way per frame
    float m_inputZ = 0.f;
    float m_inputX = 0.f;
    float m_cameraSpeed = 20.f;         // editor pan speed, units per second; replaced on the first frame
    float m_minCameraYPos = 0.f;
    float m_minCameraZPos = 0.f;
    float m_minCameraXPos = 0.f;
    float m_camPositionAfterQuiz = 4.8f;
    std::vector<Ref<GameObject>> m_targets;  // the gecko, then the offered nodes (their transforms)
    Ref<Camera> m_mainCamera;
    bool m_isCameraMoving = false;

    // Offered nodes: any list of node behaviours (NodeController*, Ref<NodeController>).
    template <class NodeList>
    void AddTargets(const NodeList& nodes) {
        RemoveTargets();
        for (const auto& n : nodes)
            if (n) m_targets.push_back(Ref<GameObject>(&n->gameObject()));
    }
    void RemoveTargets();
    void InitTargets();
    void SetTarget(Transform* player) { m_player = player ? Ref<GameObject>(&player->gameObject()) : Ref<GameObject>(); }
    Vector3 GetCenterPoint() const;
    float GetGreatestDistance() const;
    bool IsCameraMoving() const { return m_isCameraMoving; }
    void IsTargetNodeDisabled();
    void InitCameraSpeed();
    void ResetCameraPosition() { m_camPosition = m_camPositionAfterQuiz; }
    float GetCamStartPosition() const { return m_camPosition; }
    void ResetCameraXPos();
    void ResetCameraYPos();
    void ResetCameraZPos();
    Vector3 SetPos(Vector3 _pos, float _x, float _y, float _z) const;
    void SwitchBackground(Transform& _bg1, Transform& _bg2);
    void SwitchEditorBackground();
    void Move();
    void MoveZAxis();
    void MoveXAxis();
    void MoveBG();
    void MoveLevelArtEditorBG();
    // One glide step toward the targets' centre plus the offset.
    void MoveCamera();
    // One zoom step toward the size the targets' spread asks for.
    void Zoom();

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    const char* TypeName() const override { return "CameraFollow"; }
};

}  // namespace gecko
