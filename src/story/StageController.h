#pragma once

#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "foundation/Singleton.h"
#include "platform/core/GameObject.h"
#include "story/LevelData.h"
#include "story/StageCatalogue.h"
#include "world/StageArts.h"

namespace gecko {

class Camera;
class CameraFollow;
class LevelController;
class NodeController;
class PlayerController;

// The stage loader: spawns the nodes of the stage the player has reached, from
// the catalogue's records, with their paths and enemies, dresses the stage with
// art and persists the stage and level reached.
class StageController : public Singleton<StageController> {
public:
    static constexpr const char* kTypeName = "StageController";
    static constexpr const char* NODES_PATH = "Enemies\\";
    static constexpr const char* STAGE_INDEX = "STAGE_INDEX";
    static constexpr const char* LEVEL_INDEX = "LEVEL_INDEX";
    static constexpr const char* GAME_COMPLETE = "GAME_COMPLETE";
    // The node-template folder as resolved under the content root, with forward slashes (for logs).
    static std::string NodesFolder();

    std::string STAGE_PATH = "Stages\\";
    Ref<GameObject> m_nodesContainer;
    Ref<PlayerController> m_playerController;
    Ref<StageArts> m_stageArtsComponent;  // the stage's art; found or added on first use

    // Every stage and node template, as records.
    const StageCatalogue& Catalogue() const { return m_catalogue; }

    void Init();
    void InitStageInfos();
    void InitListOfStages();
    void InitNodesList();
    int GetNumberOfLevels() const;
    void LoadStage(const Stage& _stage);
    void LoadNodes(const Stage& _stage);
    GameObject* SpawnNode(const std::string& _nodeName, const Node* _node);
    void LoadPaths(GameObject& _node, const std::vector<PathInfo>& _paths);
    void AddPath(GameObject& _node, const PathInfo& _pathInfo);
    void LoadEnemies(GameObject& _node, const std::vector<EnemyInfo>& _enemies, const Node* _nodeInfo);
    void AddEnemy(GameObject& _node, const EnemyInfo& _enemyInfo, const Node* _nodeInfo);
    void LoadNextStage(Transform* _lastNode);
    void SetStageStartZPos();
    void InitCameraPosition();
    void ToggleEnemiesCollider(bool _value);
    void SetPersistentStageIndex(int v) { m_currentStage.Set(v); }
    int GetPersistentStageIndex() { return m_currentStage.Get(); }
    void SetPersistentLevelIndex(int v) { m_currentLevel.Set(v); }
    int GetPersistentLevelIndex() { return m_currentLevel.Get(); }
    void CheckPersistedLevel(int _stage, LevelController* _lc);
    void SetGameComplete(bool v) { m_gameComplete.Set(v); }
    bool GetGameComplete() { return m_gameComplete.Get(); }
    CameraFollow* GetCamera() const;
    // The stage's art component.
    StageArts& Arts();
    void EnableCloseArts() { Arts().EnableCloseArts(); }
    void EnableEndlessCloseArts() { Arts().EnableEndlessCloseArts(); }

    // The stage at a 1-based number, or null (logged) when no loaded stage is there.
    const Stage* StageAt(int stageNumber, const char* context) const;
    // The file a 1-based stage number was read from ("stage N" when none is loaded there).
    std::string StageSourceAt(int _stageNumber) const;
    // First template of that name, or null.
    const NodeInfo* FindNodeTemplate(const std::string& name) const;
    // A persisted stage number the story can start from (see the .cpp).
    int PlayableStage(int persisted) const;

    void Start() override;
    const char* TypeName() const override { return "StageController"; }

private:
    StageCatalogue m_catalogue;
    float m_stageStartZPos = 0.f;
    PersistentInt m_currentStage{STAGE_INDEX, 1};
    PersistentInt m_currentLevel{LEVEL_INDEX, 1};
    PersistentBool m_gameComplete{GAME_COMPLETE, false};
    Ref<Camera> m_mainCamera;
    Ref<CameraFollow> m_cameraFollow;
    std::string StageSource(const Stage& s) const;
    // "<template file>: /m_enemies/<k>/" for messages about one template enemy.
    std::string EnemyField(const GameObject& _node, const EnemyInfo& _enemyInfo) const;
    // Logs a stage node's per-path kind overrides that name no kind or no path of its template.
    void CheckEnemyOverrides(const Node& _node, const std::string& _source, size_t _position) const;
};

}  // namespace gecko
