#pragma once

#include <filesystem>
#include <string>

#include "app/AppOptions.h"
#include "support/TestEnv.h"

namespace gecko::test {

// Frame of the tap on stage 1's stage-complete screen (it comes on at frame 585), and where its
// button lies on the reference screen.
inline constexpr int kStageOneContinueFrame = 588;
inline constexpr const char* kStageCompleteContinueTap = R"("x": 540, "y": 1282})";

// Sixty taps at uneven gaps on both sides of the screen, and one on the stage-complete screen of
// stage 1: on the fixture story they finish every stage and take one hit on the way (two with no
// shield left: the run ends on stage 2).
inline std::string UnevenFixtureTaps() {
    std::string script = "[";
    bool continued = false;
    for (int i = 0; i < 60; ++i) {
        const int frame = 40 + i * 23 + (i % 4) * 7;
        if (!continued && frame > kStageOneContinueFrame) {
            script += R"(,{"frame": )" + std::to_string(kStageOneContinueFrame) + ", " + kStageCompleteContinueTap;
            continued = true;
        }
        script += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(frame) + R"(, "x": )" +
                  (i % 3 == 1 ? "220" : "860") + R"(, "y": 1100})";
    }
    return script + "]";
}

// The stage-end notice that stage 1's endless run is open was met before: the taps play on
// into stage 2 instead of waiting on it.
inline PrefSetting EndlessNoticeOfStageOneSeen() { return {"isEndlessStageNotificationShown_2", 1}; }

// The golden run: the fixture story headless, its seed, and the uneven taps written into the data folder.
inline AppOptions UnevenFixtureRun(const TempDir& data) {
    WriteFile(data.Path() / "taps.json", UnevenFixtureTaps());
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.seed = 20261224;
    o.resources = (std::filesystem::path(GECKO_TEST_FIXTURES) / "story").string();
    o.dataDir = data.Path().string();
    o.script = (data.Path() / "taps.json").string();
    o.prefs.push_back(EndlessNoticeOfStageOneSeen());
    return o;
}

}  // namespace gecko::test
