#pragma once

#include <vector>
#include <string>

#include "platform/core/Engine.h"

namespace gecko {

class GameObject;
class SkinUIOverlayController;
class Transform;
class UpgradesUIController;

// The Upgrades tab's three rows inside page; onMainMenu tells the purchase where it happens.
UpgradesUIController& BuildUpgradesTab(Engine& engine, Transform& page, bool onMainMenu);

// The skin gallery inside page: the three-preview carousel, the selected skin's texts, its
// lock message and its buy and equip buttons.
SkinUIOverlayController& BuildSkinsTab(Engine& engine, Transform& page);

// The player's coins at the foot of a shop panel.
void AddCoinBalance(Engine& engine, GameObject& panel);

// The single-skin unlock notice of the play scene (built inactive by BuildSkinUnlockNotice).
void BuildSkinUnlockNotice(Engine& engine);
// Shows the notice for skin id: its preview and description, with a button that closes it.
// False when the scene has no notice or no such skin.
bool ShowSkinUnlockNotice(Engine& engine, int id);

// The localisation keys these screens put on screen.
std::vector<std::string> ShopLocalizationKeys();

}  // namespace gecko
