#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gecko {

class GameObject;
class Label;

// What one story stage gave the player, counted from the stage's start (or the scene's).
struct StageTally {
    int bugs = 0;
    int coins = 0;
};

// The stage-complete screen: the finished stage's bugs, coins and shields, and the name of the
// stage that comes next. Its button leads on into the rest of the stage end (skin notices, the
// endless notice, the cutscene).
class StageCompleteUIController : public Behaviour {
public:
    static constexpr const char* STAGE_NAME_KEY = "STAGE_NAME_";  // + stage number, or "END"
    Ref<GameObject> m_overlay;
    Ref<Label> m_messageText, m_bugsText, m_coinsText, m_shieldsText, m_nextStageName;
    std::function<void()> m_onContinue;

    // _finishedStage is 1-based; after the last stage the next name is the story's ending.
    void Show(int _finishedStage, int _stageCount, const StageTally& _tally, int _shields);
    void Continue();
    bool IsShown() const;
    const char* TypeName() const override { return "StageCompleteUIController"; }
};

}  // namespace gecko
