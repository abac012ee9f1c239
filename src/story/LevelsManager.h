/*
 * Holds the story's tuning numbers, templates and event pointers, plus run-time state that code
 * fills in. Reflect covers just the four tuning values, so events, templates, counts, spawned
 * nodes and the player have to be set in another way. LevelProgression reads the stage and level
 * counts from here and tests the events for null before raising them.
 */
#pragma once

#include <vector>

#include "foundation/GameEventsFwd.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "story/LevelData.h"

namespace gecko {

class NodeController;

// Story tuning values, templates and channels read by the gameplay.
class LevelsManager : public Asset {
public:
    static constexpr const char* kTypeName = "LevelsManager";
    static constexpr const char* PLAYER_TAG = "Player";
    // The gecko:: prefix is needed: inside the class the plain name would mean this member itself.
    static constexpr const char* ENEMY_TAG = gecko::ENEMY_TAG;
    static constexpr const char* STAGE_INDEX = "STAGE_INDEX";
    static constexpr const char* LEVEL_INDEX = "LEVEL_INDEX";

    int m_numberOfStagesConstraint = 0;  // 0 or less: no limit
    GameEvent* m_onGameplayUIUpdated = nullptr;
    GameEvent* m_onStageCompleted = nullptr;
    GameEvent* m_onGameCompleted = nullptr;
    GameEvent* m_onNewLevelReached = nullptr;
    Template m_emptyNodeTemplate;
    Template m_pathTemplate;
    // While this is 0, LevelProgression takes any stage from 1 up as the final one.
    int m_numberOfStages = 0;    // run-time
    int m_numberOfLevels = 0;    // run-time
    float m_distanceBetweenStage = 40.f;
    float m_minDistBetweenCamAndVisibleNodes = 22.f;
    float m_endlessModeMinVisibleNodes = 22.f;
    std::vector<NodeController*> m_spawnedNodes;  // run-time, linking order
    Ref<GameObject> m_player;                     // run-time

    template <class V>
    void Reflect(V& v) {
        v.Field("m_numberOfStagesConstraint", m_numberOfStagesConstraint);
        v.Field("m_distanceBetweenStage", m_distanceBetweenStage);
        v.Field("m_minDistBetweenCamAndVisibleNodes", m_minDistBetweenCamAndVisibleNodes);
        v.Field("m_endlessModeMinVisibleNodes", m_endlessModeMinVisibleNodes);
    }

    // The player is found by its tag, so the player object has to exist before this call.
    void Init();
    const char* GetEnemyTag() const { return ENEMY_TAG; }
    // Lists the four enum values whatever m_numberOfStages says.
    std::vector<STAGES> GetStagesList() const {
        return {STAGES::STAGE_1, STAGES::STAGE_2, STAGES::STAGE_3, STAGES::STAGE_4};
    }

    // Hands out the list itself, so a caller's changes are changes to the manager.
    std::vector<NodeController*>& GetSpawnedNodes() { return m_spawnedNodes; }
    void SetSpawnedNodes(std::vector<NodeController*> n) { m_spawnedNodes = std::move(n); }
    GameObject* GetPlayer() const { return m_player.Get(); }
    void SetPlayer(GameObject* p) { m_player = Ref<GameObject>(p); }
    int GetNumberOfStages() const { return m_numberOfStages; }
    void SetNumberOfStages(int n) { m_numberOfStages = n; }
    int GetNumberOfLevels() const { return m_numberOfLevels; }
    void SetNumberOfLevels(int n) { m_numberOfLevels = n; }
    float GetDistanceBetweenStage() const { return m_distanceBetweenStage; }
    void SetDistanceBetweenStage(float d) { m_distanceBetweenStage = d; }
};

}  // namespace gecko
