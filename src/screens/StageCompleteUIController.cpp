/*
 * Fills and opens the panel shown between two stages, and holds the flow there until Continue is
 * called. Show raises the application's panel-opened flag together with the overlay, and Continue
 * lowers both before it hands on through m_onContinue. The overlay's own active state is the only
 * record of being open.
 */
#include "screens/StageCompleteUIController.h"

#include <string>

#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "screens/OverlayKit.h"

namespace gecko {

namespace {
void SetPanelOpened(bool value) {
    if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->SetIsUIPanelOpened(value);
}
}  // namespace

void StageCompleteUIController::Show(int _finishedStage, int _stageCount, const StageTally& _tally, int _shields) {
    using OverlayKit::SetTextKey;
    SetTextKey(m_messageText.Get(), "STAGE_COMPLETE_MESSAGE;" + std::to_string(_finishedStage));
    SetTextKey(m_bugsText.Get(), "STAGE_COMPLETE_BUGS;" + std::to_string(_tally.bugs));
    SetTextKey(m_coinsText.Get(), "STAGE_COMPLETE_COINS;" + std::to_string(_tally.coins));
    SetTextKey(m_shieldsText.Get(), "STAGE_COMPLETE_SHIELDS;" + std::to_string(_shields));
    const int next = _finishedStage + 1;
    // Finishing stage 3 of 5 gives STAGE_NAME_4; finishing 5 of 5 gives STAGE_NAME_END.
    SetTextKey(m_nextStageName.Get(),
               std::string(STAGE_NAME_KEY) + (next <= _stageCount ? std::to_string(next) : std::string("END")));
    if (GameObject* o = m_overlay.Get()) o->SetActive(true);
    // Its taps are its own, not the gecko's on the next stage behind it.
    SetPanelOpened(true);
}

bool StageCompleteUIController::IsShown() const {
    const GameObject* o = m_overlay.Get();
    return o && o->ActiveSelf();
}

void StageCompleteUIController::Continue() {
    if (!IsShown()) return;  // Escape and the button may both come in one frame
    if (GameObject* o = m_overlay.Get()) o->SetActive(false);
    // Cleared before the callback, so a panel opened by m_onContinue keeps the flag it sets.
    SetPanelOpened(false);
    if (m_onContinue) m_onContinue();
}

}  // namespace gecko
