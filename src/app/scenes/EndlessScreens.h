#pragma once

#include <string>
#include <vector>

#include "app/scenes/SceneScreens.h"

namespace gecko {

class Camera;
struct CollectibleInfo;
class GameplayTopBar;
class UIController;

// A touched shield or charge pickup: given only below the upgrade's limit.
void ApplyEndlessPickupGain(const CollectibleInfo& _info);

// The localisation keys the endless screens put on screen, for the table check.
std::vector<std::string> EndlessScreenKeys();

// The menu's endless stage picker, inside the endless panel.
void BuildEndlessStagePicker(Engine& engine, UIController& ui, const ScreenOverlay& panel);

// The play scene's endless pieces: the distance and score labels kept up to date, the
// progress meter, the end-of-run screen on the endless game over, the endless-unlocked
// notification and the pickups' HUD ends.
void BuildEndlessGameplayScreens(Engine& engine, UIController& ui, GameplayTopBar& topBar, Camera& canvasCamera);

}  // namespace gecko
