#pragma once

#include <string>

#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"

namespace gecko {

class Engine;
class GameStateManager;

// Creates every manager asset and event channel of the build, reads the
// designer values from Config/<TypeName>.json and wires the registry.
GameStateManager* CreateGameAssets(Engine& engine);

// Designer values of one asset from "Config/<name>"; a missing file keeps the defaults.
template <class T>
bool LoadDesignerConfig(T& asset, const std::string& name) {
    std::string path = "Config/" + name;
    std::optional<std::string> text = Resources::LoadText(path);
    if (!text) {
        Log::Warning("Config/" + name + ".json not found; using built-in values");
        return false;
    }
    const bool ok = ParseRecord(*text, asset, Resources::Resolve(path + ".json").string());
    // Values that would break play are replaced by safe ones, each logged.
    if constexpr (requires { asset.KeepSafeValues(); })
        for (const std::string& p : asset.KeepSafeValues()) Log::Error(path + ".json: " + p);
    return ok;
}

}  // namespace gecko
