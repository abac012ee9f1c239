/*
 * Drives the endless stage picker and holds two helpers that the end-of-run screen uses as well,
 * one for text and one for starting a run. Start first brings the unlock records in line with the
 * story progress and dresses the stage buttons, then sets the leaderboard button by the network
 * state. A press goes to StartEndlessMode, which starts an unlocked stage or explains in a panel
 * what is missing. Stages are numbered from 1 in the picker and from 0 when a run is loaded.
 */
#include "screens/EndlessModeUIController.h"

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "services/LocalizationManager.h"

namespace gecko {

namespace {

GameObject* ChildObject(GameObject& parent, const std::string& name) {
    Transform* t = parent.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

void Show(GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

}  // namespace

std::string EndlessText(const std::string& key, const std::string& args, const std::string& english) {
    // An empty dictionary means there is nothing to translate with, so the ready English text is
    // used. Otherwise key and argument travel as one string, for example "STAGE_TEXT;3".
    if (LocalizationManager::GetLanguageDictionnarySize() == 0) return english;
    return LocalizationManager::TranslateWithParam(key + ";" + args);
}

void LoadEndlessRun(int _stageIndex) {
    // Valid indices run from 0 to kStageCount - 1. Anything else is logged and replaced by 0, so a
    // bad index still starts a run.
    if (_stageIndex < 0 || _stageIndex >= EndlessModeManager::kStageCount) {
        Log::Error("Endless stage index " + std::to_string(_stageIndex) + " is out of range: the first stage starts");
        _stageIndex = 0;
    }
    if (EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager()) esm->LoadEndlessMode(_stageIndex);
}

void EndlessModeUIController::Start() {
    CheckStagesUnlocked();
    CheckInternetStatus();
}

void EndlessModeUIController::CheckStagesUnlocked() {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    // Without the manager the unlock state is unknown, and the buttons keep the look they have in
    // the scene.
    if (!em) return;
    for (size_t i = 0; i < m_stageButtons.size(); ++i) {
        Button* button = m_stageButtons[i].Get();
        if (!button) continue;
        // The stage follows from the place in the list, so an empty entry is skipped without
        // renumbering those after it. With a current stage of 4, stages 1 to 3 are unlocked here;
        // a completed game unlocks every stage that has a button.
        const int stage = static_cast<int>(i) + 1;
        // Stages finished in the story before endless mode existed.
        if (!em->IsEndlessModeStageUnlocked(stage) && (stage < m_currentStage.Get() || m_gameComplete.Get()))
            em->SetEndlessModeStageUnlocked(stage);
        GameObject& obj = button->gameObject();
        GameObject* best = ChildObject(obj, "BestDistanceBox");
        GameObject* last = ChildObject(obj, "LastDistanceBox");
        GameObject* number = ChildObject(obj, "StageNumber");
        Image* image = obj.GetComponent<Image>();
        Label* numberLabel = number ? number->GetComponent<Label>() : nullptr;
        // The state is read again after the step above, so a stage unlocked just now is drawn as
        // unlocked in the same pass.
        const bool unlocked = em->IsEndlessModeStageUnlocked(stage);
        const std::string n = std::to_string(stage);
        if (numberLabel) numberLabel->SetText(EndlessText("STAGE_TEXT", n, "Stage " + n));
        if (unlocked) {
            if (image) image->color = Color::White();
            if (numberLabel) numberLabel->color = Color::White();
            const std::string b = std::to_string(em->GetStageBestDistance(stage));
            const std::string l = std::to_string(em->GetStageLastDistance(stage));
            // The distance labels sit one level deeper, inside their boxes; a missing box or label
            // is passed over.
            if (GameObject* t = best ? ChildObject(*best, "BestDistance") : nullptr)
                if (Label* label = t->GetComponent<Label>()) label->SetText(EndlessText("BEST_DISTANCE_TEXT", b, "Best: " + b));
            if (GameObject* t = last ? ChildObject(*last, "LastDistance") : nullptr)
                if (Label* label = t->GetComponent<Label>()) label->SetText(EndlessText("LAST_DISTANCE_TEXT", l, "Last: " + l));
        } else {
            // A locked stage greys both parts, but only the picture turns translucent; its number
            // stays fully opaque.
            if (numberLabel) numberLabel->color = Color{kLockedGrey, kLockedGrey, kLockedGrey, 1.f};
            if (image) image->color = Color{kLockedGrey, kLockedGrey, kLockedGrey, kLockedAlpha};
        }
        // The distance boxes and the clock exclude each other, and both are set in either state,
        // so a repeated call corrects an earlier look.
        Show(best, unlocked);
        Show(last, unlocked);
        Show(ChildObject(obj, "Clock"), !unlocked);
    }
}

void EndlessModeUIController::CheckInternetStatus() {
    // The flag is written in both directions, so calling this again after the network returns
    // enables the button.
    if (Button* b = m_leaderboardButton.Get()) b->interactable = !m_isNetworkReachable || m_isNetworkReachable();
}

void EndlessModeUIController::StartEndlessMode(int _stage) {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    if (em && em->IsEndlessModeStageUnlocked(_stage)) {
        // The picker's stage is 1-based and the loader's index 0-based: stage 3 loads index 2.
        LoadEndlessRun(_stage - 1);
        return;
    }
    const std::string s = std::to_string(_stage);
    if (Label* l = m_endlessModeFeedbackText.Get())
        l->SetText(EndlessText("ENDLESS_MODE_LOCKED_STAGE", s, "Complete stage " + s + " to unlock this endless mode!"));
    // A missing manager also ends here, since the stage can't be shown to be unlocked.
    Show(m_endlessModeFeedbackPanel.Get(), true);
}

void EndlessModeUIController::CloseEndlessModeFeedbackPanel() { Show(m_endlessModeFeedbackPanel.Get(), false); }

}  // namespace gecko
