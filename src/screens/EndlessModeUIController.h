#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gecko {

class Button;
class Label;

// The menu's endless stage picker: one button per stage, coloured and labelled by whether
// the stage is unlocked, with its best and last distances.
class EndlessModeUIController : public Behaviour {
public:
    static constexpr const char* STAGE_INDEX = "STAGE_INDEX";
    static constexpr const char* GAME_COMPLETE = "GAME_COMPLETE";
    static constexpr float kLockedGrey = 0.72156864f;     // 184/255
    static constexpr float kLockedAlpha = 0.60784316f;    // 155/255

    std::vector<Ref<Button>> m_stageButtons;  // stage 1 first
    Ref<GameObject> m_endlessModeFeedbackPanel;
    Ref<Label> m_endlessModeFeedbackText;
    Ref<Button> m_leaderboardButton;
    PersistentInt m_currentStage{STAGE_INDEX, 1};
    PersistentBool m_gameComplete{GAME_COMPLETE, false};
    // Whether the network is reachable; unset counts as reachable.
    std::function<bool()> m_isNetworkReachable;

    void Start() override;
    void CheckStagesUnlocked();
    void CheckInternetStatus();
    void StartEndlessMode(int _stage);
    void CloseEndlessModeFeedbackPanel();

    const char* TypeName() const override { return "EndlessModeUIController"; }
};

// "KEY;args" through the text table; without one, the English text.
std::string EndlessText(const std::string& key, const std::string& args, const std::string& english);

// Starts an endless run of the 0-based stage (the picker's and the end-of-run screen's retry).
void LoadEndlessRun(int _stageIndex);

}  // namespace gecko
