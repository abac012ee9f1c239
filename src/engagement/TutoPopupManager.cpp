#include "engagement/TutoPopupManager.h"

#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "progression/UpgradeManager.h"
#include "story/LevelController.h"

namespace gecko {

void TutoPopupManager::DisplayTutoByLevel(int level) {
    LevelController* lc = LevelController::Instance();
    if (lc && lc->GetCurrentStage() != 1) return;
    if (level < 1 || level > LAST_TUTORIAL_LEVEL) return;
    m_currentContentLevel = level;
    m_displayedLevels.push_back(level);
    if (m_onDisplayTutoPopup) m_onDisplayTutoPopup->Raise();
}

void TutoPopupController::HideTutoByLevel(int level) {
    // The level-4 panel closes through HideChooseDirectionTuto.
    if (level == 4) return;
    m_hiddenLevels.push_back(level);
}

void TutoPopupController::IncreaseRemainingLife() {
    UpgradeManager* u = GameStateManager::UpgradeManager();
    if (!u) return;
    while (u->GetRemainingPowerCharge() < TUTORIAL_POWER_CHARGES) u->IncreasePowerCharge(1);
}

TutoPopupController* TutoPopupController::FindInScene() {
    return Engine::Current().FindObjectOfType<TutoPopupController>();
}

}  // namespace gecko
