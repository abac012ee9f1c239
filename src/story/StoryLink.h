#pragma once

#include <string>

namespace gecko {

class GameObject;

// The current skin's effect on the gecko and its bugs.
struct GeckoSkinTraits {
    float m_speed = 0.f;             // added to the movement speed
    float m_size = 1.f;              // uniform scale of the gecko
    float m_energyMultiplier = 1.f;  // multiplies bug payouts
};

// What the story (node graph, level progression, the gecko) asks of the
// subsystems above it: endless mode, progression, engagement, analytics and the
// HUD. The scene builders register the game's binding with the registry; tests
// may install their own with SetCurrent. Without either the answers are those
// of a story run with none of those subsystems: nothing happens and the values
// are neutral.
class StoryLink {
public:
    virtual ~StoryLink() = default;

    // --- endless mode
    virtual bool IsEndlessMode() const { return false; }
    // Index of the endless generator's current chunk; 0 without one.
    virtual int CurrentChunkIndex() const { return 0; }
    // 1-based endless stage being played.
    virtual int EndlessStage() const { return 1; }
    // A new endless run: distances and score from zero.
    virtual void StartEndlessRun() {}
    virtual void AddEndlessScore(int) {}
    // Countdown start for an endless stage, and seconds between its steps.
    virtual int EndlessMaxScore(int) const { return 0; }
    virtual float EndlessScoreReductionRate() const { return 1.f; }
    virtual void RaiseEndlessCountdown(int) {}
    virtual void UnlockEndlessStage(int) {}
    virtual void IncreaseEndlessDistance() {}
    virtual void ResetPerfectDistance() {}
    virtual void OnScoreStarReachedScoreBox() {}
    // The gecko nears the end of the generated course: the generator adds a chunk.
    virtual void ExtendEndlessCourse() {}
    // The gecko lands on the node that leads into a new chunk: the chunk's art restarts its parallax.
    virtual void InitCurrentChunkParallax() {}

    // --- progression
    virtual GeckoSkinTraits CurrentSkin() const { return {}; }
    // Body material of the chosen skin; "" keeps the default.
    virtual std::string CurrentSkinMaterial() const { return {}; }
    virtual void CheckEndlessSkinUnlocks(int) {}
    virtual void CheckStorySkinUnlock(int) {}
    virtual int RemainingShields() const { return 0; }
    virtual void UpdateRemainingShields(int) {}
    virtual float MovementSpeed() const { return 0.f; }
    virtual int RemainingPowerCharge() const { return 0; }
    virtual void SpendPowerCharge() {}
    virtual void AddMoney(double) {}
    // A bug paid: its value, the skin's coin multiplier and the coins it gave.
    virtual void OnBugPaid(float, float, int) {}

    // --- engagement
    virtual void DisplayTutoByLevel(int) {}
    virtual void HideChooseDirectionTuto() {}
    virtual void HideTutoByLevel(int) {}
    virtual void OnStageCompleted() {}
    virtual void OnPlayerFailed() {}

    // --- analytics (stage numbers are 1-based)
    virtual void LogMatchEvent(const std::string&, int, int, int) {}
    virtual void TriggerMatchEvent(const std::string&, int, int, int) {}
    virtual void TriggerEndlessRunLost() {}

    // --- sound: the scene's sound controller starts the current stage's ambiance
    virtual void StartStageAmbiance() {}

    // --- HUD
    virtual void DisableShopButton() {}
    // The endless score star template and the score box it flies to, or null.
    virtual GameObject* ScoreStarTemplate() const { return nullptr; }
    virtual GameObject* ScoreBox() const { return nullptr; }

    // The link in use: the one installed, else the registry's, else the neutral one.
    static StoryLink& Current();
    // Installs a link (null removes it). The caller keeps ownership.
    static void SetCurrent(StoryLink* link);
};

}  // namespace gecko
