#pragma once

#include "app/AppAssets.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TestEnv.h"

namespace gecko::test {

// An engine with every game asset created, an in-memory preference store and
// a private data folder: what one headless run of the game has. It needs the whole game, so
// only the tests under a game/ folder (linked on the app) may use it.
struct GameTestEnv {
    TempDir dataDir;
    Engine engine;
    GameStateManager* registry = nullptr;
    GameTestEnv();
    ~GameTestEnv();
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

}  // namespace gecko::test
