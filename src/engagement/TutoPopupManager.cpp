#include "engagement/TutoPopupManager.h"

#include "platform/core/Log.h"
#include "story/LevelController.h"

namespace gecko {

void TutoPopupManager::DisplayTutoByLevel(int level) {
    LevelController* lc = LevelController::Instance();
    if (lc && lc->GetCurrentStage() != 1) return;
    if (level < 1 || level > LAST_TUTORIAL_LEVEL) return;
    for (const TutoContent& c : m_tutoContents) {
        if (c.level != level) continue;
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
    std::vector<TutoContent> kept;
    int dropped = 0;
    for (size_t i = 0; i < m_tutoContents.size(); ++i) {
        const TutoContent& c = m_tutoContents[i];
        std::string bad;
        if (c.level < 1 || c.level > LAST_TUTORIAL_LEVEL) bad = "level: expected 1 to 6";
        else if (c.description.empty()) bad = "description: expected a text key";
        if (bad.empty()) {
            kept.push_back(c);
            continue;
        }
        ++dropped;
        Log::Error(sourceFile + ": /m_tutoContents/" + std::to_string(i) + "/" + bad + "; the tutorial is skipped");
    }
    m_tutoContents = std::move(kept);
    return dropped;
}

}  // namespace gecko
