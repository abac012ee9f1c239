#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace gecko {

class GameApp;

// The state a headless run leaves behind, as JSON (stable key order, so two
// runs with the same inputs give byte-identical files).
nlohmann::ordered_json CollectState(GameApp& app);
bool WriteStateDump(GameApp& app, const std::string& path);

}  // namespace gecko
