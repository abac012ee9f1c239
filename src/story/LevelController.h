/*
 * Declares a scene component that owns one LevelProgression and keeps the nodes linked last
 * together with their positions. Progression calls made here go straight to m_progression, which
 * holds a reference back to this object and calls SetPlayerTarget on it when a landing moves the
 * gecko on, so control runs both ways between the two. The graph methods work on vectors of raw
 * NodeController pointers, and ForgetNodes is there for a caller that frees such nodes. Static
 * callers reach the scene's object through Instance() and have to allow for null, as InLevelEditor
 * does.
 */
#pragma once

#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "story/LevelData.h"
#include "story/LevelProgression.h"
#include "story/NodeGraph.h"

namespace gecko {

class NodeController;
class ParalaxEffect;
class PlayerController;
class StageController;

// The scene's node graph (linking, switching nodes on and off, branch pruning),
// and the face of its level progression (LevelProgression).
class LevelController : public Behaviour {
public:
    static constexpr const char* LAST_ENEMY_KILLED_PLAYER = LevelProgression::LAST_ENEMY_KILLED_PLAYER;

    // Scene wiring
    bool m_isLevelEditor = false;
    // LevelProgression tests the player, stage controller and particle handles for null before
    // using them, so its code runs with any of them unset. Without a stage controller it reads and
    // writes PreferenceStore itself.
    Ref<PlayerController> m_playerController;
    Ref<GameObject> m_nodesContainer;
    Ref<GameObject> m_nodesPoolContainer;
    Ref<StageController> m_stageController;
    Ref<GameObject> m_GameplayParticle;  // switched on from stage 2

    static LevelController* Instance();

    // --- graph
    void LinkNodes(bool _initCameraPos, bool _clearFirstNode);
    bool IsManuallyLinkedNode(Transform* _nodeContainer) const;
    void LinkNodeManually(const std::vector<NodeController*>& _children, bool _initCameraPos, bool _clearFirstNode);
    void LinkNodeAutomatically(const std::vector<NodeController*>& _children);
    std::vector<NodeController*> GetTargetsList(const std::vector<int>& _targetsIndex,
                                                const std::vector<NodeController*>& _nodes) const;
    // Linking counts level numbers once per linking (NodeGraph); this answers for one node.
    int GetLevelIndex(Transform* _child, const std::vector<NodeController*>& _children) const;
    void EnableCloseNodes();
    void UpdateSpawnedNode(Transform* _player);
    void DisableNode(Transform* _node);
    // Drops the positions alone; the pointers in m_nodesList stay.
    void InitNodesPosList() { m_nodesPosition.clear(); }
    // Endless: the generator frees these nodes; the graph lets go of them.
    void ForgetNodes(const std::vector<NodeController*>& _nodes);
    // Endless: the sprite of some art object of the chunk (a record with a list m_arts of
    // ParalaxEffect handles) is visible to a camera.
    template <class Chunk>
    static bool IsArtChunkVisible(const Chunk& _chunk) {
        // One visible sprite is enough, so the loop stops at the first hit. Empty handles are
        // skipped, and a chunk without art counts as not visible.
        for (const auto& art : _chunk.m_arts)
            if (art && IsArtVisible(*art.Get())) return true;
        return false;
    }
    static bool IsArtVisible(const ParalaxEffect& _art);
    void InitNodesEnemiesSpeed(const std::vector<NodeController*>* _nodes);
    void SetPlayerTarget(NodeController* _node);
    void DisableNodesOnUnchosenPath(NodeController* _chosenNode, const std::vector<NodeController*>& _nodes);
    NodeController* GetUnchosenNode(NodeController* _chosenNode, const std::vector<NodeController*>& _nodes) const;
    void DisableNodes(NodeController* _chosenNode, NodeController* _unchosenNode);
    std::vector<int> GetPathIndexes(std::vector<int> _indexes, NodeController* _nodeController) const;
    int GetNumberOfNodesToDisable(const std::vector<int>& _chosen, const std::vector<int>& _unchosen) const;
    bool IsLevelEditor() const { return m_isLevelEditor; }
    // The scene's level controller runs the level editor.
    static bool InLevelEditor() {
        // A null instance answers false, the same as a controller outside the editor.
        LevelController* lc = Instance();
        return lc && lc->IsLevelEditor();
    }
    void SetPlayerTransitionNode(bool _value) { m_hasPlayerTransitionNode = _value; }
    bool HasPlayerTransitionNode() const { return m_hasPlayerTransitionNode; }
    PlayerController* GetPlayerController() const;
    // Positions of the linked nodes, in linking order.
    const std::vector<Vector3>& GetNodesPosition() const { return m_nodesPosition; }

    // --- progression (LevelProgression)
    void InitLevel() { m_progression.InitLevel(); }
    // Entry point for a landing. It calls IncreaseLevel or IncreaseStage itself where they apply,
    // so a caller must not add those calls for the same landing.
    void IncreaseNode(NodeController* _node) { m_progression.IncreaseNode(_node); }
    void IncreaseLevel(NodeController* _node) { m_progression.IncreaseLevel(_node); }
    void IncreaseStage(Transform* _node) { m_progression.IncreaseStage(_node); }
    // Does nothing once the current stage is above the number of stages, the state IncreaseStage
    // leaves after the final one.
    void LoadNextStage() { m_progression.LoadNextStage(); }
    void UpdateRemainingShields(int _value) { m_progression.UpdateRemainingShields(_value); }
    int GetRemainingShields() const { return m_progression.GetRemainingShields(); }
    // Spends nothing and ignores the level editor, so it can be true there while UsedShield
    // returns false.
    bool HasRemainingShields() const { return GetRemainingShields() > 0; }
    bool UsedShield() { return m_progression.UsedShield(); }
    void BeginEndlessModeCountdown() { m_progression.BeginEndlessModeCountdown(); }
    // Also the timer's callback, so an extra call takes one more point off the running countdown.
    void CountDown() { m_progression.CountDown(); }
    void SetEnemyTypeKilledPlayer(ENEMY_TYPE _type) { m_progression.SetEnemyTypeKilledPlayer(_type); }
    ENEMY_TYPE GetEnemyTypeKilledPlayer() const { return m_progression.GetEnemyTypeKilledPlayer(); }
    void SetGameOver(bool _value) { m_progression.SetGameOver(_value); }
    bool IsGameOver() const { return m_progression.IsGameOver(); }
    // Changes the number in memory only; IncreaseStage is the path that also persists it and
    // raises the stage events.
    void SetCurrentStage(int _value) { m_progression.SetCurrentStage(_value); }
    int GetCurrentStage() const { return m_progression.GetCurrentStage(); }
    void SetCurrentLevel(int _value) { m_progression.SetCurrentLevel(_value); }
    int GetCurrentLevel() const { return m_progression.GetCurrentLevel(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    const char* TypeName() const override { return "LevelController"; }

private:
    bool IsEndless() const;
    void LinkChild(NodeController* _node, int _levelNumber, NodeController*& _startNode);
    static NodeGraph GraphOf(const std::vector<NodeController*>& _nodes);
    static std::vector<NodeController*> TargetsOf(const NodeGraph& _graph, size_t _position,
                                                  const std::vector<NodeController*>& _nodes);
    std::string StageSource() const;
    void ReportLinkProblems(const NodeGraph& _graph, size_t _linkedCount) const;
    static void SetActiveNode(NodeController* n, bool active);

    // Non-owning pointers: an entry whose node has been destroyed dangles until it is dropped.
    std::vector<NodeController*> m_nodesList;  // the nodes linked last
    bool m_hasPlayerTransitionNode = false;
    std::vector<Vector3> m_nodesPosition;
    // Gets *this while the controller is still being constructed, which works because the
    // LevelProgression constructor just stores the reference. As the last non-static member it is
    // destroyed first, before the handles it reads through that reference.
    LevelProgression m_progression{*this};
    static inline Ref<LevelController> s_instance;
};

}  // namespace gecko
