#include "support/game/GameTestEnv.h"

namespace gecko::test {

GameTestEnv::GameTestEnv() {
    DataFolder::SetRoot(dataDir.Path());
    PreferenceStore::Instance().OpenInMemory();
    registry = CreateGameAssets(engine);
}

GameTestEnv::~GameTestEnv() { PreferenceStore::Instance().OpenInMemory(); }

}  // namespace gecko::test
