#pragma once

#include "platform/core/Asset.h"

namespace gecko {

class GameStateManager;

// Channels, templates and fallback designer values of the gameplay managers
// (nodes, enemies, bugs, wallet, upgrades, skins, progress prompts).
void WireGameplayAssets(AssetDatabase& db, GameStateManager& registry);

}  // namespace gecko
