#pragma once

#include <functional>
#include <vector>

#include "engagement/TutoPopupManager.h"
#include "foundation/PersistentMember.h"
#include "foundation/Singleton.h"
#include "platform/core/GameObject.h"

namespace gecko {

class FeedbackSequence;

// The play screen's tutorial panels: each slides in with its text when its level of stage 1
// starts, some with a pointing hand or an outline on the top bar, whose boxes come back one
// by one.
class TutoPopupController : public Singleton<TutoPopupController> {
public:
    static constexpr const char* kTypeName = "TutoPopupController";
    static constexpr const char* TAP_TO_MOVE_TUTO_KEY = "TAP_TO_MOVE_TUTO";
    static constexpr const char* TIME_YOUR_MOVEMENT_TUTO_KEY = "TIME_YOUR_MOVEMENT_TUTO";
    static constexpr const char* TAP_TO_CHARGE_TUTO_KEY = "TAP_TO_CHARGE_TUTO";
    static constexpr const char* CHOOSING_DIRECTION_TUTO_KEY = "CHOOSING_DIRECTION_TUTO";
    static constexpr const char* TAP_TO_LAND_ON_BUG_TUTO_KEY = "TAP_TO_LAND_ON_BUG_TUTO";
    static constexpr const char* BUY_UPGRADE_TUTO_KEY = "BUY_UPGRADE_TUTO";
    static constexpr const char* TUTO_COMPLETED_KEY = "TUTO_COMPLETED";
    static constexpr const char* OUTLINE = "Outline";
    static constexpr int TUTORIAL_POWER_CHARGES = 3;
    static constexpr float SLIDE_DURATION = 0.3f;
    static constexpr float OFF_SCREEN_X = 1500.f;

    PersistentBool m_tapToMoveTuto{TAP_TO_MOVE_TUTO_KEY, false};
    PersistentBool m_timeYourMovementTuto{TIME_YOUR_MOVEMENT_TUTO_KEY, false};
    PersistentBool m_tapToChargeTuto{TAP_TO_CHARGE_TUTO_KEY, false};
    PersistentBool m_choosingDirectionTuto{CHOOSING_DIRECTION_TUTO_KEY, false};
    PersistentBool m_tapToLandOnBugTuto{TAP_TO_LAND_ON_BUG_TUTO_KEY, false};
    PersistentBool m_buyUpgradeTuto{BUY_UPGRADE_TUTO_KEY, false};
    PersistentBool m_tutoCompleted{TUTO_COMPLETED_KEY, false};

    Ref<GameObject> m_tapToMoveTutoUI, m_timeYourMovementTutoUI, m_tapToChargeTutoUI, m_choosingDirectionTutoUI,
        m_tapToLandOnBugTutoUI, m_buyUpgradeTutoUI;
    Ref<GameObject> m_handTutoUI, m_handTutoBuyUpgradesUI;
    Ref<GameObject> m_choosingDirectionOverlay;
    TutoContent m_currentContent;

    // The top bar's boxes and its attention sequence, and the screen operations that hide
    // and reveal the whole bar (set by the scene).
    Ref<GameObject> m_powerChargeBox, m_energyBox, m_buyUpgradeBox;
    Ref<FeedbackSequence> m_powerChargeAnimFeedback;
    std::function<void()> m_disableAllTopUI, m_activateAllTopUI;

    // Listener of the announcement event.
    void InitContent();
    void PlayTutoByLevel(int level);
    void DisplayTapToMoveTuto();
    void DisplayTimingInfo();
    void DisplayTapToChargeTuto();
    void DisplayChooseDirectionTuto();
    void DisplayLandOnBugInfo();
    void DisplayBugUpgradeInfo();
    void HideTutoByLevel(int level);
    void HideChooseDirectionTuto();
    void HideTapToMove();
    void HideTimingInfo();
    void HideTapToCharge();
    void HideLandOnBugInfo();
    void HideBuyUpgradeTuto();
    void EndFTUE();
    // Power charges topped up to 3, never down.
    void IncreaseRemainingLife();
    void DisplayHandTuto(bool active);
    // Slides the panel off to the right, then deactivates it.
    void HideAnimation(GameObject* panel);

    // The six panels in level order.
    std::vector<GameObject*> Panels() const;
    const char* TypeName() const override { return kTypeName; }

    static TutoPopupController* FindInScene();

private:
    void SetText(GameObject* panel, const TutoContent& content);
    void SlideIn(GameObject* panel, float fromX, float toX);
};

}  // namespace gecko
