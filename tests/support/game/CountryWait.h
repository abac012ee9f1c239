#pragma once

#include <chrono>
#include <thread>

#include "app/GameApp.h"
#include "foundation/GameStateManager.h"
#include "services/AnalyticsManager.h"

namespace gecko::test {

// Runs at least `least` frames, and on until the country look-up has answered (at most `most`):
// the look-up answers on its own time while the frames go on; a headless run just goes faster.
// The frames run.
inline int RunUntilCountryKnown(GameApp& app, int least = 700, int most = 1200) {
    AnalyticsManager* analytics = app.Registry()->m_analyticsManager;
    int frames = 0;
    for (; frames < least || (analytics->m_countryCode.empty() && frames < most); ++frames) {
        app.RunFrames(1);
        if (analytics->m_countryCode.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

}  // namespace gecko::test
