/*
 * Builds a JSON snapshot of the analytics state, with the latest events as text lines, oldest
 * first.
 */
#include "services/AnalyticsDump.h"

#include "foundation/GameStateManager.h"
#include "services/AnalyticsManager.h"

namespace gecko {

nlohmann::ordered_json DescribeAnalytics() {
    nlohmann::ordered_json j;
    AnalyticsManager* a = GameStateManager::AnalyticsManager();
    // Without a manager the result is JSON null, not an empty object.
    if (!a) return j;
    j["sharing"] = a->IsSharingStatistics();
    j["country"] = a->m_countryCode;
    constexpr size_t kShown = 40;  // the dump stays readable; the local log has them all
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    size_t analytics = 0;
    for (const AnalyticsManager::Event& e : a->m_loggedEvents) analytics += !e.attribution;
    // Counted in a first pass so that the surplus can be dropped from the old end: of 55 events
    // the first 15 are skipped and 40 shown. Attribution copies count in neither pass.
    size_t skip = analytics > kShown ? analytics - kShown : 0;
    for (const AnalyticsManager::Event& e : a->m_loggedEvents) {
        if (e.attribution) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        std::string line = e.kind + " " + e.name + ":";
        for (size_t i = 0; i < e.parameters.size(); ++i)
            line += (i ? ", " : " ") + e.parameters[i].name + "=" + e.parameters[i].ValueText();
        events.push_back(line);
    }
    j["events"] = std::move(events);
    return j;
}

}  // namespace gecko
