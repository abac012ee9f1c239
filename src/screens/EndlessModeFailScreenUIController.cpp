/*
 * Fills the end-of-run screen from the endless mode managers and keeps a best distance per stage
 * in the preference store. RememberRunStart has to be called before the run moves the stored best;
 * Start then compares the run's distance with that remembered value, writes the labels and saves a
 * record. The two wider best distances are raised last, and only while online. Retry starts the
 * same stage again and BackToMenu loads the menu scene.
 */
#include "screens/EndlessModeFailScreenUIController.h"

#include <algorithm>
#include <string>

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/EndlessModeUIController.h"
#include "screens/UIController.h"

namespace gecko {

namespace {
// Stage 3 gives "STAGE_3_RUN_RECORD". RememberRunStart reads this key and Start writes it, so both
// go through this function.
std::string RunRecordKey(int stage) {
    return "STAGE_" + std::to_string(stage) + EndlessModeFailScreenUIController::RUN_RECORD_SUFFIX;
}
int CurrentStage() {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    return esm ? esm->GetCurrentStage() : 1;
}
}  // namespace

// Takes the higher of the manager's best and this screen's own record. Until this is called
// m_bestBefore is 0, and a run of any distance above 0 counts as a record.
void EndlessModeFailScreenUIController::RememberRunStart() {
    const int stage = CurrentStage();
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    m_bestBefore = std::max(em ? em->GetStageBestDistance(stage) : 0, PreferenceStore::Current().GetInt(RunRecordKey(stage)));
}

void EndlessModeFailScreenUIController::Start() {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    const int distance = em ? em->GetDistance() : 0;
    const std::string d = std::to_string(distance);
    const std::string s = std::to_string(sm ? sm->GetScore() : 0);
    const std::string stage = std::to_string(esm ? esm->m_currentStageIndex + 1 : 1);
    if (Label* l = m_distanceText.Get()) l->SetText(EndlessText("DISTANCE_TEXT", d, "Distance: " + d));
    if (Label* l = m_scoreText.Get()) l->SetText(EndlessText("SCORE_TEXT", s, "Score: " + s));
    if (Label* l = m_stageText.Get()) l->SetText(EndlessText("STAGE_TEXT", stage, "Stage " + stage));
    // A record is a run that went further than the stage's best before it (a first run counts).
    const bool record = distance > m_bestBefore;
    // With 120 before the run, a run of 150 shows 150 and is saved, while a run of 90 still shows
    // 120. An equal 120 is no record.
    const std::string best = std::to_string(std::max(distance, m_bestBefore));
    if (Label* l = m_bestText.Get()) l->SetText(EndlessText("BEST_DISTANCE_TEXT", best, "Best: " + best));
    if (record) PreferenceStore::Current().SetInt(RunRecordKey(CurrentStage()), distance);
    if (GameObject* o = m_newRecord.Get()) {
        o->SetActive(record);
        if (record) {
            o->transform().SetLocalScale({0.2f, 0.2f, 1.f});
            Tweens::Scale(o->transform(), {1.f, 1.f, 1.f}, 0.45f)->SetEase(Ease::OutBack).SetLink(o->LifeToken());
        }
    }
    const std::string coins = std::to_string(m_coinsEarned ? m_coinsEarned() : 0);
    if (Label* l = m_coinsText.Get()) l->SetText(EndlessText("STAGE_COMPLETE_COINS", coins, "Coins earned: " + coins));
    // Offline, the early return leaves the two stored best distances below untouched; the stage's
    // own record above has been saved by then.
    if (m_isNetworkReachable && !m_isNetworkReachable()) {
        if (Button* b = m_leaderboardButton.Get()) b->interactable = false;
        return;
    }
    if (yourBestDistancePersistent.Get() < distance) yourBestDistancePersistent.Set(distance);
    if (bestDistance.Get() < distance) bestDistance.Set(distance);
}

void EndlessModeFailScreenUIController::Retry() {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    // The index is 0-based, so without a stage manager the first stage is started.
    LoadEndlessRun(esm ? esm->m_currentStageIndex : 0);
}

void EndlessModeFailScreenUIController::BackToMenu() {
    // The menu opens the stage picker on its first frame and switches endless mode off.
    PreferenceStore::Current().SetInt(UIController::DISPLAY_ENDLESS_MODE_MENU_KEY, 1);
    Engine::Current().LoadScene(UIController::MAIN_MENU);
}

}  // namespace gecko
