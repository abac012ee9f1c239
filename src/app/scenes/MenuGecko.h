#pragma once

namespace gecko {
class Engine;
class GameObject;

// The gecko shown on the menu, in its equipped skin, which a drag spins (MenuPlayerController).
// It stands just above the middle of the screen, seen from above by the scene's main camera;
// a scene without one gets a camera and a forest-floor backdrop of its own.
GameObject& BuildMenuGecko(Engine& engine);
}  // namespace gecko
