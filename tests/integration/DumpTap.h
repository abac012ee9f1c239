#pragma once

#include <nlohmann/json.hpp>

namespace gecko {
class GameApp;
}

namespace gecko::test {

// A player's tap on the middle of a button as the state dump lists it (its rectangle and the
// input queue both count from the top-left), then settleFrames frames for what it starts.
void TapDumpButton(GameApp& app, const nlohmann::ordered_json& button, int settleFrames);

}  // namespace gecko::test
