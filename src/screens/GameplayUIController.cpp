#include "screens/GameplayUIController.h"

#include <string>

#include "endless/EndlessModeStageManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/DataPersistentManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "services/LocalizationManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"

namespace gecko {

namespace {
void Write(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.Get()) l->SetText(text);
}

// "KEY;a;b" through the text table; without a table, the English text the bar always had.
std::string Text(const std::string& key, const std::string& args, const std::string& english) {
    if (LocalizationManager::GetLanguageDictionnarySize() == 0) return english;
    return LocalizationManager::TranslateWithParam(key + ";" + args);
}
}  // namespace

void GameplayUIController::OnEnable() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    m_listening = lm ? lm->m_onGameplayUIUpdated : nullptr;
    if (m_listening) m_listening->RegisterListener(this);
    LocalizationManager::AddLanguageListener(this);
}

void GameplayUIController::OnDisable() {
    LocalizationManager::RemoveLanguageListener(this);
    if (m_listening) m_listening->UnregisterListener(this);
    m_listening = nullptr;
}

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

    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (esm && esm->m_isEndlessModeEnabled) {
        const std::string endlessStage = std::to_string(esm->GetCurrentStage());
        Write(m_endlessModeStageText, Text("STAGE_TEXT", endlessStage, "Stage " + endlessStage));
        Write(m_endlessModeNumberOfShieldsText, shields);
    }
}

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

}  // namespace gecko
