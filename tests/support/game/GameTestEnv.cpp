#include "support/game/GameTestEnv.h"

namespace gecko::test {

GameTestEnv::GameTestEnv() { registry = CreateGameAssets(engine); }

}  // namespace gecko::test
