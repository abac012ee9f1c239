#include "app/StateDump.h"

#include <fstream>

#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {

nlohmann::ordered_json CollectState(GameApp& app) {
    nlohmann::ordered_json j;
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const auto& e : PreferenceStore::Instance().AllEntries()) {
        switch (e.type) {
            case PreferenceStore::Entry::Type::Int: prefs[e.key] = e.i; break;
            case PreferenceStore::Entry::Type::Float: prefs[e.key] = e.f; break;
            case PreferenceStore::Entry::Type::String: prefs[e.key] = e.s; break;
        }
    }
    j["preferences"] = prefs;
    j["frames"] = app.GetEngine().GetClock().frameCount;
    j["scene"] = app.GetEngine().ActiveScene().Name();
    return j;
}

bool WriteStateDump(GameApp& app, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("Cannot write the state dump to " + path);
        return false;
    }
    out << CollectState(app).dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace gecko
