/*
 * Records the frame at which each stage and level pair is first seen, once the late updates are
 * done, and derives the pace per stage from those records. Frames without a level controller or
 * with a stage or level below 1 add no entry.
 */
#include "app/ProgressLog.h"

#include <algorithm>

#include "story/LevelController.h"

namespace gecko {

ProgressLog::ProgressLog(Engine& engine) : m_engine(engine) { engine.AddSystem(this); }

ProgressLog::~ProgressLog() { m_engine.RemoveSystem(this); }

void ProgressLog::AfterLateUpdate() {
    m_lastFrame = m_engine.GetClock().frameCount;
    LevelController* lc = LevelController::Instance();
    if (!lc) return;
    int stage = lc->GetCurrentStage(), level = lc->GetCurrentLevel();
    if (stage <= 0 || level <= 0) return;
    bool seen = std::any_of(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return e.stage == stage && e.level == level; });
    if (!seen) m_entries.push_back({stage, level, m_lastFrame});
}

double ProgressLog::FramesPerLevel(int stage) const {
    long long first = -1, end = m_lastFrame;
    int levels = 0;
    for (const Entry& e : m_entries) {
        if (e.stage == stage) {
            if (first < 0) first = e.frame;
            ++levels;
        } else if (first >= 0 && e.stage > stage) {
            // With stage 1 entries at frames 100 and 160 and stage 2 at 300, stage 1 gives (300 -
            // 100) / 2 = 100.
            end = e.frame;
            break;
        }
    }
    if (first < 0 || levels == 0) return 0.0;
    return double(end - first) / levels;
}

}  // namespace gecko
