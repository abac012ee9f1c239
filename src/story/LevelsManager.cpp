/*
 * Resets the run-time node list and looks up the tagged player.
 */
#include "story/LevelsManager.h"

#include "platform/core/Engine.h"

namespace gecko {

void LevelsManager::Init() {
    m_spawnedNodes = {};
    m_player = Ref<GameObject>(Engine::Current().FindWithTag(PLAYER_TAG));
}

}  // namespace gecko
