#pragma once

#include <string>

#include "foundation/PersistentMember.h"
#include "platform/core/Object.h"
#include "story/LevelData.h"

namespace gecko {

class GameObject;
class LevelController;
class NodeController;
class Transform;

// The level progression of a story or endless run: the stage and level
// reached, landings that complete levels and stages, shields, the endless
// countdown and game over. It belongs to the scene's LevelController, whose
// node graph it moves the gecko on through.
class LevelProgression {
public:
    static constexpr const char* LAST_ENEMY_KILLED_PLAYER = "LAST_ENEMY_KILLED_PLAYER";

    explicit LevelProgression(LevelController& _owner);
    LevelProgression(const LevelProgression&) = delete;
    LevelProgression& operator=(const LevelProgression&) = delete;

    void InitLevel();
    // A landing on a node (the gecko's landing event).
    void IncreaseNode(NodeController* _node);
    void IncreaseLevel(NodeController* _node);
    void IncreaseStage(Transform* _node);
    void LoadNextStage();
    void UpdateRemainingShields(int _value);
    int GetRemainingShields() const;
    bool UsedShield();
    void BeginEndlessModeCountdown();
    void CountDown();
    void OnApplicationQuit();
    // The level the loader persisted for the current stage.
    int PersistedLevel() const;

    void SetEnemyTypeKilledPlayer(ENEMY_TYPE _type) { m_enemyKilledPlayer = _type; }
    ENEMY_TYPE GetEnemyTypeKilledPlayer() const { return m_enemyKilledPlayer; }
    void SetGameOver(bool _value) { m_isGameOver = _value; }
    bool IsGameOver() const { return m_isGameOver; }
    void SetCurrentStage(int _value) { m_currentStage = _value; }
    int GetCurrentStage() const { return m_currentStage; }
    void SetCurrentLevel(int _value) { m_currentLevel = _value; }
    int GetCurrentLevel() const { return m_currentLevel; }
    int GetCountdown() const { return m_countdown; }

private:
    int PreviousNodeNumber() const;

    LevelController& m_owner;
    bool m_isGameOver = false;
    int m_currentStage = 1;
    int m_currentLevel = 1;
    ENEMY_TYPE m_enemyKilledPlayer = ENEMY_TYPE::NONE;
    Ref<GameObject> m_lastNode;  // last node of the stage completed last
    PersistentBool m_isFirstCutscenePlayed{"IS_FIRST_CUTSCENE_PLAYED", false};
    int m_countdown = 101;
    long long m_countdownTimer = 0;
};

}  // namespace gecko
