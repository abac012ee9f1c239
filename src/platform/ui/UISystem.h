#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/SafeArea.h"

namespace gecko {

class Engine;
class Canvas;
class Graphic;
class SceneRenderer;
class SpriteLibrary;
struct UIRect;

// The layer UI elements live on; the gameplay ignores taps over elements of this layer.
inline constexpr int kUILayer = 5;

// One graphic ready to draw, in the order the canvases draw.
struct UIElement {
    Graphic* graphic = nullptr;
    PixelRect rect;               // device pixels from the top-left
    float alpha = 1.f;            // product of the canvas groups above
    float scale = 1.f;            // device pixels per canvas unit (vertically)
    bool blocksRaycasts = true;   // no canvas group above turns hits off
    int sortingOrder = 0;         // of its root canvas
};

// Draws the screen-space canvases over the world and lays them out on the UI screen.
class UISystem {
public:
    // Adds the canvas pass to the renderer's overlays (once per renderer).
    static void Install(Engine& engine, SceneRenderer& renderer);
    // Draws every active root canvas: lower sorting orders first, each subtree parents
    // first, siblings in order; inactive objects, disabled graphics and subtrees faded
    // to alpha 0 by a canvas group are skipped. Updates the UI screen to the device's size.
    static void Draw(Engine& engine, RenderDevice& device, SpriteLibrary* sprites);
    // The graphics of every active root canvas in draw order (alpha-0 ones included: they
    // can still take hits).
    static std::vector<UIElement> Collect(Engine& engine);
    // Active, enabled root canvases, in draw order.
    static std::vector<Canvas*> RootCanvases(Engine& engine);

    // Size of the screen the engine's UI is laid out on (the last drawn device; the
    // reference resolution until then).
    static Vector2 ScreenSize(Engine& engine);
    static void SetScreenSize(Engine& engine, PixelSize size);
    // The insets of the UI screen a tap should not need, from the platform's source (kept by the
    // caller, which outlives the engine's use of it; null: none).
    static void SetSafeAreaSource(Engine& engine, const SafeAreaSource* source);
    static SafeAreaInsets SafeArea(Engine& engine);
    // The part of the UI screen inside the insets, pixels from the bottom-left (y up).
    static UIRect SafeRect(Engine& engine);

    // A root object with a canvas and a full-screen rectangle, on the UI layer.
    static GameObject& CreateCanvas(Engine& engine, const std::string& name, int sortingOrder = 0);
    // An object with a rectangle, on the UI layer.
    static GameObject& CreateElement(Engine& engine, const std::string& name, Transform* parent);
};

}  // namespace gecko
