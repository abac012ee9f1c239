#pragma once

#include <functional>
#include <string>

#include "platform/core/Asset.h"

namespace gecko {

enum class EM_COLLECTIBLE_TYPE { SPEED = 0, POWER_CHARGE = 1, LIFE = 2 };

struct CollectibleInfo {
    std::string m_label;
    EM_COLLECTIBLE_TYPE m_type = EM_COLLECTIBLE_TYPE::SPEED;
    std::string m_sprite;  // icon sprite name
    int m_value = 0;       // amount the pickup gives

    template <class V>
    void Reflect(V& v) {
        v.Field("m_label", m_label);
        v.Field("m_type", m_type);
        v.Field("m_sprite", m_sprite);
        v.Field("m_value", m_value);
    }
};

// Endless configuration and the endless switch. The node tables and the run
// loader are not built yet; the play scene reads the switch and the stage.
class EndlessModeStageManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeStageManager";
    static constexpr const char* GAMEPLAY_SCENE = "GameplayScene";

    bool m_isEndlessModeEnabled = false;  // the play scene runs endless mode when set
    int m_currentStageIndex = 0;          // 0-based endless stage

    // Part of the start-up sequence; safe to repeat.
    void Init() {}
    bool IsEndlessModeEnabled() const { return m_isEndlessModeEnabled; }
    void EnableEndlessMode() { m_isEndlessModeEnabled = true; }
    void DisableEndlessMode() { m_isEndlessModeEnabled = false; }
    // Chooses the stage (steps 1-3 of starting a run) and asks the scene loader to start the play scene.
    void LoadEndlessMode(int _stageIndex) {
        if (m_initWalletPostMatch) m_initWalletPostMatch();
        SelectEndlessStage(_stageIndex);
        if (m_startScene) m_startScene(GAMEPLAY_SCENE);
    }
    // Only the stage choice of LoadEndlessMode, without a scene load (headless starts, tests).
    void SelectEndlessStage(int _stageIndex) {
        m_currentStageIndex = _stageIndex;
        m_isEndlessModeEnabled = true;
    }
    int GetCurrentStage() const { return m_currentStageIndex + 1; }

    std::function<void()> m_initWalletPostMatch;
    std::function<void(const std::string& _scene)> m_startScene;
};

}  // namespace gecko
