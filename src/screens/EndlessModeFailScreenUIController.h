#pragma once

#include <functional>

#include "foundation/PersistentMember.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gecko {

class Button;
class Label;

// The end-of-run screen: the run's distance, score and stage; online, it also raises the
// stored best distances the progress meter reads.
class EndlessModeFailScreenUIController : public Behaviour {
public:
    Ref<Label> m_distanceText;
    Ref<Label> m_scoreText;
    Ref<Label> m_stageText;
    Ref<Button> m_leaderboardButton;
    PersistentInt yourBestDistancePersistent{"YOUR_BEST_DISTANCE", 0};
    PersistentInt bestDistance{"WORLD_BEST_DISTANCE", 0};
    // Whether the network is reachable; unset counts as reachable.
    std::function<bool()> m_isNetworkReachable;

    void Start() override;
    // The screen's buttons: the same stage again, or the menu with the stage picker open.
    void Retry();
    void BackToMenu();

    const char* TypeName() const override { return "EndlessModeFailScreenUIController"; }
};

}  // namespace gecko
