#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Vector.h"
#include "platform/ui/UISystem.h"

namespace gecko {

class Graphic;

struct UIRaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;  // of the root canvas
    int depth = 0;         // position in the draw order; higher is nearer the player
};

// Finds the UI graphics under a screen point: active, enabled raycast targets whose
// rectangle holds the point and that no canvas group lets hits through. Points are screen
// pixels with the origin at the bottom-left (as Input gives them), on the UI screen.
class UIRaycaster {
public:
    // Every hit, topmost first (highest canvas sorting order, then last drawn).
    static std::vector<UIRaycastResult> Raycast(Engine& engine, Vector2 screenPoint);
    // The topmost hit, or null.
    static GameObject* TopmostHit(Engine& engine, Vector2 screenPoint);
    // True when any hit is an object on the given layer.
    static bool IsOverLayer(Engine& engine, Vector2 screenPoint, int layer = kUILayer);
    // Is the pointer over an element of the UI layer? What the gameplay asks before
    // treating a tap as a jump. False without an engine or an input system.
    static bool IsPointerOverUI();
    // The pointer position on the UI screen (the input screen may differ in size).
    static Vector2 PointerPosition();
};

}  // namespace gecko
