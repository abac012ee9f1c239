/*
 * Records the first frame of each stage and level pair after every late update, and derives a
 * stage's pace from those entries. They stay in order of first arrival, which FramesPerLevel needs
 * to find where a stage ends.
 */
#include "app/ProgressLog.h"

#include <algorithm>

#include "foundation/GameStateManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"

namespace gecko {

ProgressLog::ProgressLog(Engine& engine) : m_engine(engine) { engine.AddSystem(this); }

ProgressLog::~ProgressLog() { m_engine.RemoveSystem(this); }

void ProgressLog::AfterLateUpdate() {
    m_lastFrame = m_engine.GetClock().frameCount;
    LevelController* lc = LevelController::Instance();
    if (!lc) return;
    int stage = lc->GetCurrentStage(), level = lc->GetCurrentLevel();
    if (stage <= 0 || level <= 0) return;
    const LevelsManager* levels = GameStateManager::LevelsManager();
    if (levels && levels->m_numberOfStages > 0 && stage > levels->m_numberOfStages) {
        // Only the first frame past the last stage is kept, so idling afterwards does not stretch
        // that stage's pace.
        if (m_storyEndFrame < 0) m_storyEndFrame = m_lastFrame;
        return;
    }
    bool seen = std::any_of(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return e.stage == stage && e.level == level; });
    if (!seen) m_entries.push_back({stage, level, m_lastFrame});
}

// With stage 1's levels first reached at frames 100, 160 and 220 and stage 2 at 280, stage 1 gives
// (280 - 100) / 3 = 60. A stage never reached gives 0.
double ProgressLog::FramesPerLevel(int stage) const {
    long long first = -1, end = m_lastFrame;
    int levels = 0;
    for (const Entry& e : m_entries) {
        if (e.stage == stage) {
            if (first < 0) first = e.frame;
            ++levels;
        } else if (first >= 0 && e.stage > stage) {
            end = e.frame;
            break;
        }
    }
    if (first < 0 || levels == 0) return 0.0;
    if (end == m_lastFrame && m_storyEndFrame >= first) end = m_storyEndFrame;
    return double(end - first) / levels;
}

}  // namespace gecko
