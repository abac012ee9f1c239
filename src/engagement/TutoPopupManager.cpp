/*
 * Picks the tutorial content for a level of stage 1 and announces it. DisplayTutoByLevel stores
 * the match and raises an event, whose listeners read it back with GetCurrentContent.
 * DropMalformed weeds out entries with a level outside 1 to 6 or no text key.
 */
#include "engagement/TutoPopupManager.h"

#include "engagement/DropInvalid.h"
#include "foundation/GameEvents.h"
#include "platform/core/Log.h"
#include "story/LevelController.h"

namespace gecko {

void TutoPopupManager::DisplayTutoByLevel(int level) {
    LevelController* lc = LevelController::Instance();
    // With no level controller the stage is not checked, whereas EndFTUE then does nothing.
    if (lc && lc->GetCurrentStage() != 1) return;
    if (level < 1 || level > LAST_TUTORIAL_LEVEL) return;
    for (const TutoContent& c : m_tutoContents) {
        if (c.level != level) continue;
        // Stored before the event is raised, because listeners read it during the raise; with two
        // entries for one level the first wins.
        m_currentContent = c;
        if (m_onDisplayTutoPopup) m_onDisplayTutoPopup->Raise();
        return;
    }
    Log::Warning("Config/TutoPopupManager.json: /m_tutoContents: no tutorial for level " + std::to_string(level) +
                 "; none shown");
}

void TutoPopupManager::EndFTUE() {
    LevelController* lc = LevelController::Instance();
    if (!lc || lc->GetCurrentStage() != 1 || lc->GetCurrentLevel() != FTUE_END_LEVEL) return;
    if (m_onFTUECompleted) m_onFTUECompleted->Raise();
}

int TutoPopupManager::DropMalformed(const std::string& sourceFile) {
    return DropInvalid(m_tutoContents, sourceFile, "m_tutoContents", "the tutorial is skipped", [](const TutoContent& c) {
        if (c.level < 1 || c.level > LAST_TUTORIAL_LEVEL) return std::string("level: expected 1 to 6");
        if (c.description.empty()) return std::string("description: expected a text key");
        return std::string();
    });
}

}  // namespace gecko
