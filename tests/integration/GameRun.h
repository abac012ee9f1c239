#pragma once

// One headless run of the real game on the real content, driven through its state dumps.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/StateDump.h"
#include "integration/DumpTap.h"
#include "platform/input/Input.h"
#include "support/TestEnv.h"

namespace gecko::test {

using nlohmann::ordered_json;

constexpr int kSettle = 30;  // frames for a slide (0.18 s) and a scene load to finish

class GameRun {
public:
    explicit GameRun(AppOptions o = {}) {
        o.headless = true;
        o.dataDir = m_data.Path().string();
        m_app = std::make_unique<GameApp>(o);
        m_booted = m_app->Boot();
        Step(2);
    }
    ~GameRun() { m_app->Shutdown(); }

    bool Booted() const { return m_booted; }
    GameApp& App() { return *m_app; }
    void Step(int frames) { m_app->RunFrames(frames); }
    ordered_json Dump() { return CollectState(*m_app); }

    std::optional<ordered_json> FindButton(const std::string& name) {
        const ordered_json dump = Dump();
        for (const ordered_json& b : dump["buttons"])
            if (b["name"] == name) return b;
        return std::nullopt;
    }
    // The last shown button of that name (overlays draw over the screens below them).
    bool Tap(const std::string& name) {
        std::optional<ordered_json> hit;
        const ordered_json dump = Dump();
        for (const ordered_json& b : dump["buttons"])
            if (b["name"] == name && b["interactable"].get<bool>()) hit = b;
        if (!hit) return false;
        TapDumpButton(*m_app, *hit, kSettle);
        return true;
    }
    std::vector<std::string> Screens() { return Dump()["screens"].get<std::vector<std::string>>(); }
    std::string Scene() { return Dump()["scene"].get<std::string>(); }
    bool Shows(const std::string& screen) {
        auto s = Screens();
        return std::find(s.begin(), s.end(), screen) != s.end();
    }

private:
    TempDir m_data;
    std::unique_ptr<GameApp> m_app;
    bool m_booted = false;
};

// A tap on the centre of a button of a dump, as a --script entry on that frame.
inline std::string ScriptTapAt(const ordered_json& button, int frame) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "x": )" +
           std::to_string(button["x"].get<int>() + button["w"].get<int>() / 2) + R"(, "y": )" +
           std::to_string(button["y"].get<int>() + button["h"].get<int>() / 2) + "}";
}

// Options of a run that starts in the play scene with these preferences.
inline AppOptions Story(std::vector<PrefSetting> prefs = {}) {
    AppOptions o;
    o.story = true;
    o.prefs = std::move(prefs);
    return o;
}

}  // namespace gecko::test
