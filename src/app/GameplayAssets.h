#pragma once

#include <string>

#include "platform/core/Asset.h"
#include "platform/render/scene/CreatureMeshRenderer.h"

namespace gecko {

class GameStateManager;

// Channels, templates and fallback designer values of the gameplay managers
// (nodes, enemies, bugs, wallet, upgrades, skins, progress prompts).
void WireGameplayAssets(AssetDatabase& db, GameStateManager& registry);

// The gecko materials by name: the skins' and the red hit flash. An unknown name is
// logged once and looks like the default skin.
CreatureMaterial GeckoMaterial(const std::string& name);

}  // namespace gecko
