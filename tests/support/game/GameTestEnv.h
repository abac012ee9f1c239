#pragma once

#include "app/AppAssets.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TestEnv.h"

namespace gecko::test {

// A headless engine with every game asset created, an in-memory preference store and a private
// data folder: what one headless run of the game has. It needs the whole game, so only the
// tests under a game/ folder (linked on the app) may use it.
struct GameTestEnv : HeadlessTestEnv {
    GameStateManager* registry = nullptr;
    // The assets read their configuration from `content` (the game's own when empty).
    explicit GameTestEnv(const std::filesystem::path& content = {});
};

}  // namespace gecko::test
