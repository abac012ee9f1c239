#pragma once

#include <vector>

#include "foundation/GameEvents.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace gecko {

// First-time tutorials of stage 1, one per level 1 to 6.
class TutoPopupManager : public Asset {
public:
    static constexpr const char* kTypeName = "TutoPopupManager";
    static constexpr int LAST_TUTORIAL_LEVEL = 6;

    GameEvent* m_onDisplayTutoPopup = nullptr;
    int m_currentContentLevel = 0;   // level of the content on show; 0 for none
    std::vector<int> m_displayedLevels;

    // Only in stage 1 and for levels up to 6.
    void DisplayTutoByLevel(int level);
    int GetCurrentContent() const { return m_currentContentLevel; }
};

// Scene behaviour holding the tutorial panels. The panels are not built yet:
// hide requests are kept (m_hiddenLevels, m_chooseDirectionHidden).
class TutoPopupController : public Behaviour {
public:
    static constexpr int TUTORIAL_POWER_CHARGES = 3;

    std::vector<int> m_hiddenLevels;
    int m_chooseDirectionHidden = 0;

    void HideTutoByLevel(int level);
    void HideChooseDirectionTuto() { ++m_chooseDirectionHidden; }
    // The tap-to-move tutorial's top-up: power charges back up to 3 (never down).
    void IncreaseRemainingLife();

    static TutoPopupController* FindInScene();
};

}  // namespace gecko
