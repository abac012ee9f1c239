#include "engagement/CTAPopupManager.h"

#include "story/LevelController.h"

namespace gecko {

void CTAPopupManager::VerifiedOnFailScreen() {
    LevelController* lc = LevelController::Instance();
    int level = lc ? lc->GetCurrentLevel() : 0;
    if (!m_displayPopupOnFailScreen || level < m_displayPopupOnXLevelReached) return;
    if (m_numberOfFail.Get() < m_displayOnXFail) return;
    m_numberOfFail.Set(0);
    SetRandomCTAPopupContent("results_screen");
}

}  // namespace gecko
