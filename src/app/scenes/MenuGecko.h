#pragma once

namespace gecko {
class Engine;
class GameObject;

// The gecko shown on the menu, which the player can drag around.
GameObject& BuildMenuGecko(Engine& engine);
}  // namespace gecko
