#pragma once

#include <functional>

#include "foundation/PersistentMember.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gecko {

class Button;
class GameObject;
class Label;

// The end-of-run screen: the run's distance, score and stage, the stage's best before the run
// (and "New record!" when the run beat it) and the coins the run earned; online, it also raises
// the stored best distances the progress meter reads.
class EndlessModeFailScreenUIController : public Behaviour {
public:
    // The stage's best as this screen keeps it, beside the leaderboard's (which only moves while
    // logged in): "STAGE_" + stage + "_RUN_RECORD".
    static constexpr const char* RUN_RECORD_SUFFIX = "_RUN_RECORD";
    Ref<Label> m_distanceText;
    Ref<Label> m_scoreText;
    Ref<Label> m_stageText;
    Ref<Label> m_bestText;
    Ref<Label> m_coinsText;
    Ref<GameObject> m_newRecord;
    Ref<Button> m_leaderboardButton;
    PersistentInt yourBestDistancePersistent{"YOUR_BEST_DISTANCE", 0};
    PersistentInt bestDistance{"WORLD_BEST_DISTANCE", 0};
    // The coins the bugs of this run paid; unset counts none.
    std::function<int()> m_coinsEarned;
    // Whether the network is reachable; unset counts as reachable.
    std::function<bool()> m_isNetworkReachable;

    // At the run's start: the stage's best, before the run moves it.
    void RememberRunStart();
    int BestBeforeRun() const { return m_bestBefore; }
    void Start() override;
    // The screen's buttons: the same stage again, or the menu with the stage picker open.
    void Retry();
    void BackToMenu();

    const char* TypeName() const override { return "EndlessModeFailScreenUIController"; }

private:
    int m_bestBefore = 0;
};

}  // namespace gecko
