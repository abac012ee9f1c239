/*
 * Sets the resource root first, because the assets read their configuration from it as they are
 * created.
 */
#include "support/game/GameTestEnv.h"

#include "platform/resources/Resources.h"

namespace gecko::test {

GameTestEnv::GameTestEnv(const std::filesystem::path& content) {
    Resources::SetRoot(engine, content);
    registry = CreateGameAssets(engine);
}

}  // namespace gecko::test
