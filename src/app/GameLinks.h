#pragma once

#include <vector>

#include "story/StoryLink.h"
#include "world/WorldPlayLink.h"

namespace gecko {

class AssetDatabase;
class GameStateManager;

// The game's answers to what the world and the hazards ask of the play.
class GameWorldPlayLink : public WorldPlayLink {
public:
    explicit GameWorldPlayLink(GameStateManager& _registry) : m_registry(_registry) {}
    bool IsEndlessMode() const override;
    bool IsLevelEditor() const override;
    std::optional<Vector3> FirstNodePosition() const override;
    bool HasPlayer() const override;
    std::optional<int> PlayerTargetNodeIndex() const override;
    std::optional<int> PlayerPreviousTargetChunkIndex() const override;
    bool IsPlayerTargetNodeInactive() const override;
    bool HasPlayerTransitionNode() const override;
    void SetPlayerTransitionNode(bool value) override;
    void EnableCloseNodes() override;
    int CurrentChunkIndex() const override;
    GameObject* CoinBox() const override;
    void PlaySfx(const std::string& sfxName) override;
    bool IsPlayerUsingPowerCharge() const override;
    float SkinNodeSpeed() const override;
    float DistanceBetweenStages() const override;

private:
    GameStateManager& m_registry;  // the registry that holds this link
};

// The game's answers to what the story asks of endless mode, progression,
// engagement, analytics, sound and the HUD.
class GameStoryLink : public StoryLink {
public:
    explicit GameStoryLink(GameStateManager& _registry) : m_registry(_registry) {}
    bool IsEndlessMode() const override;
    int CurrentChunkIndex() const override;
    int EndlessStage() const override;
    void StartEndlessRun() override;
    void AddEndlessScore(int _score) override;
    int EndlessMaxScore(int _stage) const override;
    float EndlessScoreReductionRate() const override;
    void RaiseEndlessCountdown(int _value) override;
    void UnlockEndlessStage(int _stage) override;
    void IncreaseEndlessDistance() override;
    void ExtendEndlessCourse() override;
    void InitCurrentChunkParallax() override;
    void ResetPerfectDistance() override;
    void OnScoreStarReachedScoreBox() override;

    GeckoSkinTraits CurrentSkin() const override;
    std::string CurrentSkinMaterial() const override;
    void CheckEndlessSkinUnlocks(int _stage) override;
    void CheckStorySkinUnlock(int _stage) override;
    int RemainingShields() const override;
    void UpdateRemainingShields(int _value) override;
    float MovementSpeed() const override;
    int RemainingPowerCharge() const override;
    void SpendPowerCharge() override;
    void AddMoney(double _amount) override;
    void OnBugPaid(float _value, float _multiplier, int _paid) override;
    struct BugPaid {
        float value = 0.f, multiplier = 1.f;
        int paid = 0;
    };
    // The bugs paid during the run, for the state dump.
    const std::vector<BugPaid>& BugsPaid() const { return m_bugsPaid; }
    // The bugs paid from the first'th on, and their coins.
    struct BugTotals {
        int bugs = 0;
        int coins = 0;
    };
    BugTotals PaidSince(size_t _first) const;
    // The link of the running game, or null (a test's own link).
    static const GameStoryLink* Current();

    void DisplayTutoByLevel(int _level) override;
    void HideChooseDirectionTuto() override;
    void HideTutoByLevel(int _level) override;
    void OnStageCompleted() override;
    void OnPlayerFailed() override;

    void LogMatchEvent(const std::string& _endReason, int _stage, int _level, int _node) override;
    void TriggerMatchEvent(const std::string& _endReason, int _stage, int _level, int _node) override;
    void TriggerEndlessRunLost() override;

    void StartStageAmbiance() override;

    void DisableShopButton() override;
    GameObject* ScoreStarTemplate() const override;
    GameObject* ScoreBox() const override;

private:
    std::vector<BugPaid> m_bugsPaid;
    GameStateManager& m_registry;  // the registry that holds this link
};

// Registers the game's links, the sound request channel and the start-up
// sequence with the registry (part of building the game's assets).
void RegisterGameLinks(AssetDatabase& _db, GameStateManager& _registry);

// The managers' start-up steps in their fixed order; safe to repeat at every scene load.
void RunStartUpSequence(GameStateManager& _registry);

}  // namespace gecko
