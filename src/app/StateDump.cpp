#include "app/StateDump.h"

#include <fstream>

#include "app/GameApp.h"
#include "app/ProgressLog.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/EconomyManager.h"
#include "progression/UpgradeManager.h"
#include "story/LevelController.h"
#include "story/NodeController.h"
#include "story/StageController.h"

namespace gecko {

namespace {

nlohmann::ordered_json Vec(Vector3 v) {
    nlohmann::ordered_json o;
    o["x"] = json_record::FloatForJson(v.x);
    o["y"] = json_record::FloatForJson(v.y);
    o["z"] = json_record::FloatForJson(v.z);
    return o;
}

}  // namespace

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

    EconomyManager* economy = GameStateManager::EconomyManager();
    j["coins"] = economy ? economy->Money() : 0.0;
    UpgradeManager* upgrades = GameStateManager::UpgradeManager();
    j["shields"] = upgrades ? upgrades->GetRemainingLife() : 0;
    j["powerCharges"] = upgrades ? upgrades->GetRemainingPowerCharge() : 0;
    LevelController* lc = LevelController::Instance();
    j["stage"] = lc ? lc->GetCurrentStage() : 0;
    j["level"] = lc ? lc->GetCurrentLevel() : 0;
    j["gameOver"] = lc ? lc->IsGameOver() : false;
    // Every node object of the scene, in the order they were spawned.
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (NodeController* n : app.GetEngine().FindObjectsOfType<NodeController>(true)) {
        nlohmann::ordered_json o;
        o["index"] = n->GetNodeIndex();
        o["active"] = n->gameObject().ActiveInHierarchy();
        o["disabled"] = n->IsNodeDisabled();
        o["position"] = Vec(n->transform().Position());
        nodes.push_back(o);
    }
    j["nodes"] = nodes;
    // When each level was first reached (retries included), for pacing.
    nlohmann::ordered_json progress = nlohmann::ordered_json::array();
    if (ProgressLog* log = app.Progress())
        for (const auto& e : log->Entries()) progress.push_back({{"stage", e.stage}, {"level", e.level}, {"frame", e.frame}});
    j["progress"] = progress;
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
