/*
 * Compares the screens shown after each late update with those of the frame before and logs the
 * newcomers by name. A screen that goes away and returns is logged again.
 */
#include "app/ScreenLog.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace gecko {

ScreenLog::ScreenLog(Engine& engine) : m_engine(engine) { engine.AddSystem(this); }

ScreenLog::~ScreenLog() { m_engine.RemoveSystem(this); }

std::vector<std::string> ScreenLog::ShownScreens(Engine& engine) {
    std::vector<std::string> out;
    for (Canvas* root : UISystem::RootCanvases(engine)) {
        out.push_back(root->gameObject().Name());
        for (Canvas* c : root->gameObject().GetComponentsInChildren<Canvas>())
            if (c != root && c->IsActiveAndEnabled()) out.push_back(c->gameObject().Name());
    }
    return out;
}

void ScreenLog::AfterLateUpdate() {
    std::vector<std::string> now = ShownScreens(m_engine);
    const long long frame = m_engine.GetClock().frameCount;
    for (const std::string& s : now)
        if (std::find(m_shown.begin(), m_shown.end(), s) == m_shown.end() && m_entries.size() < MAX_ENTRIES)
            m_entries.push_back({frame, s});
    // Replaced even when the log is full, so m_shown is the last frame's list and not a history.
    m_shown = std::move(now);
}

}  // namespace gecko
