#pragma once

#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

class Camera;
class Transform;

// Stored screen limits of one depth layer (JSON in the preference store).
struct TargetLayer {
    ENVIRONMENT_LAYER m_environmentLayer = ENVIRONMENT_LAYER::NONE;
    Color m_limitColor = Color::White();
    std::vector<Vector3> m_leftLimits;
    std::vector<Vector3> m_rightLimits;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_environmentLayer", m_environmentLayer);
        v.Field("m_limitColor", m_limitColor);
        v.Field("m_leftLimits", m_leftLimits);
        v.Field("m_rightLimits", m_rightLimits);
    }
};

struct TargetLayers {
    std::vector<TargetLayer> m_layers;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_layers", m_layers);
    }
};

// A node's marker in the editor scene: its number and the numbers it leads to.
class NodeTracker : public Cloneable<NodeTracker> {
public:
    int m_index = 0;
    std::vector<int> m_targets;

    void SetNodeIndex(int _index) { m_index = _index; }
    void SetTargetIndexes(const std::vector<int>& _targets) { m_targets = _targets; }
    std::vector<NodeTracker*> GetTargetNodes() const { return {}; }
    const char* TypeName() const override { return "NodeTracker"; }
};

// One editor guide line, kept for the frame's overlay and the state dump.
struct GizmoLine {
    Vector3 from, to;
    Color color;
};

// The level editor's free camera: pans by its pending inputs, zooms to frame its targets (or by
// the wheel), and keeps the stored screen and parallax limits and the endless-mode limits as
// guide lines.
class CameraFollowEditor : public Cloneable<CameraFollowEditor> {
public:
    static constexpr float POS_X_GIZMO = 50.f;
    static constexpr const char* SCREEN_LIMIT_KEY = "SCREEN_LIMIT";
    static constexpr const char* PARALAX_LIMIT_KEY = "PARALAX_LIMIT";

    static inline float m_inputZ = 0.f;
    static inline float m_inputX = 0.f;
    static inline bool m_resetCamPos = false;

    float m_cameraSpeed = 20.f;
    float m_minCameraYPos = -5.36f;
    Vector3 m_initialCameraPosition;
    Vector3 m_initPos;
    bool m_isScreenLimitSimulation = false;
    bool m_isLeftLimitSet = false;
    bool m_isRightLimitSet = false;
    std::vector<Ref<GameObject>> m_targets;
    Ref<NodeTracker> m_currentTarget;
    Ref<Camera> m_mainCamera;
    std::vector<TargetLayer> m_targetLayers;
    bool m_drawGizmos = false;
    PersistentString m_persistentScreenLimits{SCREEN_LIMIT_KEY, ""};
    PersistentString m_persistentParalaxLimits{PARALAX_LIMIT_KEY, ""};
    TargetLayers m_targetLayersList;
    TargetLayers m_paralaxLayersList;
    bool m_onDrawEndlessModeLimits = false;
    Ref<GameObject> m_endlessModeArtStart;
    Ref<GameObject> m_endlessModeArtEnd;
    float m_limitWidth = 4.f;
    std::vector<Vector3> m_endlessModeLimits;
    Color m_enlessModeLimitColor{1.f, 0.4f, 0.f, 1.f};
    std::vector<Vector3> m_paralaxLimitLeft;
    std::vector<Vector3> m_paralaxLimitRight;
    // Wheel zoom (notches pending) and its bounds, in orthographic half heights.
    float m_zoomInput = 0.f;
    float m_zoomStep = 1.f;
    float m_minOrthographicSize = 2.f;
    float m_maxOrthographicSize = 40.f;

    void InitPos();
    void InitSimulation();
    void InitPositionsLimit();
    void InitTargets() { m_targets.clear(); }
    void RemoveTargets() { m_targets.clear(); }
    void AddTargets(const std::vector<NodeTracker*>& _targets, NodeTracker* _currentNode);
    void Zoom(float _deltaTime);
    float GetGreatestDistance() const;
    Vector3 GetCenterPoint() const;
    static float GetChildMaxPos(const Transform& _container);
    static NodeTracker* GetMinXPosNode(const std::vector<NodeTracker*>& _list);
    static NodeTracker* GetMaxXPosNode(const std::vector<NodeTracker*>& _list);
    void InitEndlessModeLimit() { m_onDrawEndlessModeLimits = !m_onDrawEndlessModeLimits; }
    void DrawEndlessModeLimit();
    void DrawGizmosLine(const std::vector<Vector3>& _points, Color _color);
    void MoveCamera() {}
    void SetNextTarget(bool) {}
    // The guide lines drawn this frame.
    const std::vector<GizmoLine>& GizmoLines() const { return m_gizmoLines; }

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "CameraFollowEditor"; }

private:
    Routine ClearInputs();
    Camera* Cam();
    std::vector<GizmoLine> m_gizmoLines;
    bool m_clearing = false;
};

// Logs the size of every node template of a folder, for laying nodes out.
class NodeSizeEditorController : public Cloneable<NodeSizeEditorController> {
public:
    std::string m_nodesFolder = "Enemies\\";

    // "Node: <name> Size: <#.##> \n" per template, sorted by name; returns the logged text.
    std::string LogNodesSizeInfo();
    // The "#.##" pattern: at most two decimals, no zero before the point, "" for 0.
    static std::string FormatSize(float _size);
    const char* TypeName() const override { return "NodeSizeEditorController"; }
};

}  // namespace gecko
