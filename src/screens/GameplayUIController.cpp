/*
 * Keeps the play screen's stage, level and shield labels current, and steps the player through the
 * end of a stage. Refreshes come from Start, the levels configuration's channel and language
 * changes, and each one rebuilds the texts from the managers' present state. The stage end is a
 * chain: skin notices first, then either the endless transition or the one-time endless notice,
 * then the cutscene. Steps that wait for the player stop the chain with the panel-opened flag
 * raised, and the next public call lowers it and carries on. Missing managers, panels or cutscenes
 * are passed over so that the chain does not stall.
 */
#include "screens/GameplayUIController.h"

#include <string>

#include "endless/EndlessModeStageManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/DataPersistentManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "engagement/CutscenesManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/SkinsManager.h"
#include "screens/CutsceneUIController.h"
#include "screens/UIController.h"
#include "platform/ui/Label.h"
#include "services/LocalizationManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"

namespace gecko {

namespace {
// An empty reference is skipped, so a screen may leave out labels it does not have.
void Write(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.Get()) l->SetText(text);
}

// "KEY;a;b" through the text table; without a table, the English text the bar always had.
std::string Text(const std::string& key, const std::string& args, const std::string& english) {
    if (LocalizationManager::GetLanguageDictionnarySize() == 0) return english;
    // The key goes first and the arguments follow in placeholder order: level 3 of 10 is sent as
    // "LEVEL_OF_TEXT;3;10".
    return LocalizationManager::TranslateWithParam(key + ";" + args);
}
}  // namespace

void GameplayUIController::OnEnable() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    // The channel is remembered so that OnDisable unregisters from the very object used here,
    // whatever the levels manager holds by then.
    m_listening = lm ? lm->m_onGameplayUIUpdated : nullptr;
    if (m_listening) m_listening->RegisterListener(this);
    LocalizationManager::AddLanguageListener(this);
}

void GameplayUIController::OnDisable() {
    LocalizationManager::RemoveLanguageListener(this);
    if (m_listening) m_listening->UnregisterListener(this);
    m_listening = nullptr;
}

// Without a level controller the labels keep their last text. A missing levels manager only turns
// the level count into 0.
void GameplayUIController::UpdateGameplayUI() {
    LevelController* lc = m_levelController.Get();
    if (!lc) lc = LevelController::Instance();
    if (!lc) {
        Log::Warning("GameplayUIController: no level controller, the top bar is not updated");
        return;
    }
    LevelsManager* lm = GameStateManager::LevelsManager();
    const int levels = lm ? lm->GetNumberOfLevels() : 0;
    const std::string shields = std::to_string(lc->GetRemainingShields());

    // Through the tables: "Stage {0}" and "Level {0} of {1}" in English.
    const std::string stage = std::to_string(lc->GetCurrentStage());
    const std::string level = std::to_string(lc->GetCurrentLevel());
    Write(m_currentStageText, Text("STAGE_TEXT", stage, "Stage " + stage));
    Write(m_currentLevelText,
          Text("LEVEL_OF_TEXT", level + ";" + std::to_string(levels), "Level " + level + " of " + std::to_string(levels)));
    Write(m_numberOfShieldsText, shields);

    // The endless labels are written in addition to the story ones. The stage comes from the
    // endless manager, while the shields are the same number in both modes.
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (esm && esm->m_isEndlessModeEnabled) {
        const std::string endlessStage = std::to_string(esm->GetCurrentStage());
        Write(m_endlessModeStageText, Text("STAGE_TEXT", endlessStage, "Stage " + endlessStage));
        Write(m_endlessModeNumberOfShieldsText, shields);
    }
}

// The save is cleared before the scene load is requested. The two steps are independent: if one
// manager is missing, that is logged and the other step still runs.
void GameplayUIController::GameCompleteBtn() {
    if (DataPersistentManager* dp = GameStateManager::DataPersistentManager())
        dp->ClearStageSave();
    else
        Log::Error("GameplayUIController: no DataPersistentManager, the stage save is not cleared");
    if (ApplicationManager* app = GameStateManager::ApplicationManager())
        app->LoadSceneByName(MAIN_MENU);
    else
        Log::Error("GameplayUIController: no ApplicationManager, cannot load " + std::string(MAIN_MENU));
}

namespace {
bool EndlessModeOn() {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    return esm && esm->m_isEndlessModeEnabled;
}

void SetActive(const Ref<GameObject>& obj, bool value) {
    if (GameObject* o = obj.Get()) o->SetActive(value);
}

// While a stage-end notice is up, taps and Escape are its own, not the gecko's or the pause's.
void SetPanelOpened(bool value) {
    if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->SetIsUIPanelOpened(value);
}
}  // namespace

void GameplayUIController::DisplayUnlockedSkinsNotification() {
    SkinsManager* skins = GameStateManager::SkinsManager();
    m_skinNotifications = skins ? skins->GetUnlockedSkinNotifications() : std::vector<int>{};
    // Without the notice panel (or a way to present a skin on it) the skins wait for their screen.
    if (m_skinNotifications.empty() || !m_unlockedSkinNotification.Get() || !m_presentSkinNotification) {
        // This path does not reach InitPlayedSkinNotifications, which runs only once the last
        // notice has been stepped past.
        AfterSkinNotifications();
        return;
    }
    m_currentSkinNotification = 0;
    SetActive(m_unlockedSkinNotification, true);
    SetPanelOpened(true);
    m_presentSkinNotification(m_skinNotifications.front());
}

// With two skins, the first call moves the index to 1 and presents the second skin; the next call
// makes it 2, equal to the size, and closes the notice.
void GameplayUIController::NextUnlockedSkinNotification() {
    ++m_currentSkinNotification;
    if (m_currentSkinNotification < static_cast<int>(m_skinNotifications.size())) {
        if (m_presentSkinNotification)
            m_presentSkinNotification(m_skinNotifications[static_cast<size_t>(m_currentSkinNotification)]);
        return;
    }
    SetActive(m_unlockedSkinNotification, false);
    // The flag must drop before the chain goes on, because AfterSkinNotifications may open the
    // endless notice and raise it again. In the other order that notice would be up with the flag
    // down.
    SetPanelOpened(false);
    AfterSkinNotifications();
    if (SkinsManager* skins = GameStateManager::SkinsManager()) skins->InitPlayedSkinNotifications();
}

void GameplayUIController::AfterSkinNotifications() {
    // In endless mode the chain ends here, even when no transition feedback is set: neither the
    // endless notice nor a cutscene follows.
    if (EndlessModeOn()) {
        if (FeedbackSequence* t = m_endlessModeTransitionFeedback.Get()) {
            t->Initialization();
            t->PlayFeedbacks();
        }
        return;
    }
    DisplayCutsceneOrNot();
}

void GameplayUIController::DisplayCutsceneOrNot() {
    LevelController* lc = m_levelController.Get() ? m_levelController.Get() : LevelController::Instance();
    const int stage = lc ? lc->GetCurrentStage() : 0;
    // One key for each stage, so the notice can appear once per stage: stage 2 gives
    // "isEndlessStageNotificationShown_2".
    const std::string key = ENDLESS_NOTICE_SHOWN_KEY + std::to_string(stage);
    PreferenceStore& prefs = PreferenceStore::Current();
    // A missing panel skips the notice without writing the key, so it can still be shown another
    // time.
    if (prefs.GetInt(key) == 1 || !m_endlessModeStageUnlockedPanel.Get()) {
        InitCutscene();
        return;
    }
    // Stored before the panel opens, so the notice counts as shown even if the player leaves
    // without pressing its button.
    prefs.SetInt(key, 1);
    // Its button leads on to InitCutscene.
    SetActive(m_endlessModeStageUnlockedPanel, true);
    SetPanelOpened(true);
}

// Reached both from the notice and directly when there is none, so it closes the panel and lowers
// the flag in either case.
void GameplayUIController::InitCutscene() {
    SetActive(m_endlessModeStageUnlockedPanel, false);
    SetPanelOpened(false);
    if (UIController* ui = UIController::FindInScene()) ui->ShowUI();
    InitStageCutscene();
}

void GameplayUIController::InitStageCutscene() {
    LevelController* lc = m_levelController.Get() ? m_levelController.Get() : LevelController::Instance();
    // The current stage is already the next one: after stage 1 the cutscene at index 1 plays.
    StartCutscene(lc ? lc->GetCurrentStage() - 1 : 0);
}

void GameplayUIController::ActivateCutscenePanel() {
    if (CutsceneUIController* c = m_cutscenePanel.Get()) SetActive(c->m_panel, true);
}

// Opening plays the cutscene at index 0 whatever the current stage; InitStageCutscene is the one
// that follows the stage.
void GameplayUIController::ToggleCutscenePanel(bool _value) {
    CutsceneUIController* c = m_cutscenePanel.Get();
    if (!c) return;
    SetActive(c->m_panel, _value);
    if (_value)
        StartCutscene(0);
    else
        SetPanelOpened(false);
}

void GameplayUIController::StartCutscene(int _index) {
    CutsceneUIController* c = m_cutscenePanel.Get();
    CutscenesManager* cm = GameStateManager::CutscenesManager();
    const CutsceneSO* cutscene = cm ? cm->GetCutscene(_index) : nullptr;
    if (!c || !cutscene) {
        // Logged when the cutscenes were read; the story goes on without it.
        Log::Warning("GameplayUIController: no cutscene " + std::to_string(_index) + " to show; the story goes on");
        // The panel may already be active when ToggleCutscenePanel got here, so it is told to
        // close rather than left without a cutscene.
        if (c) c->DisableCutscenePanel();
        return;
    }
    // The content is set before the panel is activated, so on the stage-end path it does not
    // appear with an earlier cutscene.
    c->Init(*cutscene);
    ActivateCutscenePanel();
}

}  // namespace gecko
