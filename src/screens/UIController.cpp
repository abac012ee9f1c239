#include "screens/UIController.h"

#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "progression/UpgradeManager.h"
#include "services/SoundManager.h"
#include "story/LevelController.h"

namespace gecko {

UIController* UIController::FindInScene() { return Engine::Current().FindObjectOfType<UIController>(); }

void UIController::OnPowerChargeButtonClick() {
    LevelController* lc = LevelController::Instance();
    UpgradeManager* u = GameStateManager::UpgradeManager();
    if ((lc && lc->IsGameOver()) || !u || u->GetRemainingPowerCharge() <= 0) return;
    if (SoundManager* s = GameStateManager::SoundManager()) s->PlayButtonPowerChargeSFX();
}

}  // namespace gecko
