#pragma once

#include <string>

#include "app/GeckoMaterials.h"  // GeckoMaterial(name): the skins' looks and the hit flash
#include "platform/core/Asset.h"

namespace gecko {

class GameStateManager;

// Channels, templates and fallback designer values of the gameplay managers
// (nodes, enemies, bugs, wallet, upgrades, skins, progress prompts).
void WireGameplayAssets(AssetDatabase& db, GameStateManager& registry);

}  // namespace gecko
