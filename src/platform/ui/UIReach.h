#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/math/Vector.h"

namespace gecko {

class GameObject;
class Selectable;

// What a player can reach on the screen, as the event system sees it.
namespace UIReach {

// The screen an element belongs to: the nearest enabled canvas above it (an overlay, or a panel
// with its own canvas inside one); empty when it is under none.
std::string ScreenOf(const GameObject& obj);
// The alpha it is drawn with: the product of the canvas groups above it.
float DrawnAlpha(const GameObject& obj);
// A press at the centre of the control goes to it through the event system (nothing drawn on top
// of it takes the press, no group lets it through) and it is drawn: false when hidden, faded
// out or under another screen's backdrop.
bool IsReachable(Engine& engine, const Selectable& control);
// Centre of the object's rectangle on the UI screen, pixels from the bottom-left.
Vector2 CentreOf(const GameObject& obj);

}  // namespace UIReach
}  // namespace gecko
