#pragma once

#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/math/Vector.h"
#include "story/LevelData.h"
#include "story/NodeGraph.h"

namespace gecko {

class NodeController;
class PlayerController;
class StageController;

// The node graph (linking, switching nodes on and off, branch pruning) and
// the level progression (levels, stages, shields, game over).
class LevelController : public Behaviour {
public:
    static constexpr const char* LAST_ENEMY_KILLED_PLAYER = "LAST_ENEMY_KILLED_PLAYER";

    // Graph
    bool m_isLevelEditor = false;
    Ref<PlayerController> m_playerController;
    Ref<GameObject> m_nodesContainer;
    Ref<GameObject> m_nodesPoolContainer;
    Ref<StageController> m_stageController;
    std::vector<NodeController*> m_nodesList;
    bool m_hasPlayerTransitionNode = false;
    std::vector<Vector3> m_nodesPosition;

    // Progression
    bool m_isGameOver = false;
    int m_currentStage = 1;
    int m_currentLevel = 1;
    Ref<GameObject> m_GameplayParticle;
    ENEMY_TYPE m_enemyKilledPlayer = ENEMY_TYPE::NONE;
    Ref<GameObject> m_lastNode;
    PersistentBool m_isFirstCutscenePlayed{"IS_FIRST_CUTSCENE_PLAYED", false};
    PersistentString lastEnemyKilledPlayer{LAST_ENEMY_KILLED_PLAYER, ""};
    int m_countdown = 101;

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
    void InitNodesPosList() { m_nodesPosition.clear(); }
    void InitNodesEnemiesSpeed(const std::vector<NodeController*>* _nodes);
    void SetPlayerTarget(NodeController* _node);
    void DisableNodesOnUnchosenPath(NodeController* _chosenNode, const std::vector<NodeController*>& _nodes);
    NodeController* GetUnchosenNode(NodeController* _chosenNode, const std::vector<NodeController*>& _nodes) const;
    void DisableNodes(NodeController* _chosenNode, NodeController* _unchosenNode);
    std::vector<int> GetPathIndexes(std::vector<int> _indexes, NodeController* _nodeController) const;
    int GetNumberOfNodesToDisable(const std::vector<int>& _chosen, const std::vector<int>& _unchosen) const;
    bool IsLevelEditor() const { return m_isLevelEditor; }
    void SetPlayerTransitionNode(bool v) { m_hasPlayerTransitionNode = v; }
    bool HasPlayerTransitionNode() const { return m_hasPlayerTransitionNode; }
    PlayerController* GetPlayerController() const;

    // --- progression
    void InitLevel();
    void IncreaseNode(NodeController* _node);
    void IncreaseLevel(NodeController* _node);
    void IncreaseStage(Transform* _node);
    void LoadNextStage();
    void UpdateRemainingShields(int _value);
    int GetRemainingShields() const;
    bool HasRemainingShields() const { return GetRemainingShields() > 0; }
    bool UsedShield();
    void BeginEndlessModeCountdown();
    void CountDown();
    void SetEnemyTypeKilledPlayer(ENEMY_TYPE t) { m_enemyKilledPlayer = t; }
    ENEMY_TYPE GetEnemyTypeKilledPlayer() const { return m_enemyKilledPlayer; }
    void SetGameOver(bool v) { m_isGameOver = v; }
    bool IsGameOver() const { return m_isGameOver; }
    void SetCurrentStage(int v) { m_currentStage = v; }
    int GetCurrentStage() const { return m_currentStage; }
    void SetCurrentLevel(int v) { m_currentLevel = v; }
    int GetCurrentLevel() const { return m_currentLevel; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    const char* TypeName() const override { return "LevelController"; }

private:
    bool IsEndless() const;
    int PreviousNodeNumber() const;
    int PersistedLevel() const;
    void LinkChild(NodeController* node, int levelNumber, NodeController*& startNode);
    static NodeGraph GraphOf(const std::vector<NodeController*>& _nodes);
    static std::vector<NodeController*> TargetsOf(const NodeGraph& _graph, size_t _position,
                                                  const std::vector<NodeController*>& _nodes);
    std::string StageSource() const;
    void ReportLinkProblems(const NodeGraph& _graph, size_t _linkedCount) const;
    static void SetActiveNode(NodeController* n, bool active);
    long long m_countdownTimer = 0;
    static inline Ref<LevelController> s_instance;
};

}  // namespace gecko
