/*
 * Fills the end-of-run screen once in Start and handles its retry and menu buttons. The figures
 * come from the endless mode managers, with defaults for a missing one, and pass through
 * EndlessText for the language. The stored best distances are updated last, and an unreachable
 * network ends Start before that point. Retry restarts through LoadEndlessRun, while the menu
 * button leaves a stored flag for the next scene.
 */
#include "screens/EndlessModeFailScreenUIController.h"

#include <string>

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/EndlessModeUIController.h"
#include "screens/UIController.h"

namespace gecko {

void EndlessModeFailScreenUIController::Start() {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    const int distance = em ? em->GetDistance() : 0;
    const std::string d = std::to_string(distance);
    const std::string s = std::to_string(sm ? sm->GetScore() : 0);
    // The stage index is 0-based and the player sees it 1-based: index 2 reads "Stage 3". Without
    // a manager the first stage is shown.
    const std::string stage = std::to_string(esm ? esm->m_currentStageIndex + 1 : 1);
    if (Label* l = m_distanceText.Get()) l->SetText(EndlessText("DISTANCE_TEXT", d, "Distance: " + d));
    if (Label* l = m_scoreText.Get()) l->SetText(EndlessText("SCORE_TEXT", s, "Score: " + s));
    if (Label* l = m_stageText.Get()) l->SetText(EndlessText("STAGE_TEXT", stage, "Stage " + stage));
    // Offline, the return skips the two stores below, so the run's distance is shown but raises
    // neither best.
    if (m_isNetworkReachable && !m_isNetworkReachable()) {
        if (Button* b = m_leaderboardButton.Get()) b->interactable = false;
        return;
    }
    // Each best is compared on its own and never lowered: a run of 120 against bests of 100 and
    // 500 changes the first alone.
    if (yourBestDistancePersistent.Get() < distance) yourBestDistancePersistent.Set(distance);
    if (bestDistance.Get() < distance) bestDistance.Set(distance);
}

void EndlessModeFailScreenUIController::Retry() {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    // The index goes on 0-based, without the +1 used for the label, because LoadEndlessRun expects
    // it that way.
    LoadEndlessRun(esm ? esm->m_currentStageIndex : 0);
}

void EndlessModeFailScreenUIController::BackToMenu() {
    // The menu opens the stage picker on its first frame and switches endless mode off.
    PreferenceStore::Instance().SetInt(UIController::DISPLAY_ENDLESS_MODE_MENU_KEY, 1);
    Engine::Current().LoadScene(UIController::MAIN_MENU);
}

}  // namespace gecko
