#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

class GameObject;

// A rectangle in y-up coordinates: (x, y) is its bottom-left corner.
struct UIRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a tap on the border of a button still lands on it.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= XMax() && p.y >= y && p.y <= YMax(); }
    constexpr bool operator==(const UIRect&) const = default;
};

// Where an element sits once laid out: a local point p (relative to the element's pivot,
// canvas units, y up) lands on the screen at origin + scale * p (pixels, origin bottom-left).
struct UILayout {
    Vector2 origin;
    Vector2 scale{1.f, 1.f};
    UIRect local;  // the element's rectangle around its pivot

    UIRect ScreenRectYUp() const;
    // The same rectangle in device pixels from the top-left of a screen this high.
    PixelRect ToDevice(float screenHeight) const;
};

// The rectangle of a UI element, next to its object's Transform.
//
// Convention (the engine's): anchors, pivot and anchoredPosition are y-up. Anchor (0, 0) is
// the bottom-left of the parent rectangle, (1, 1) its top-right; a positive anchoredPosition.y
// moves the element up. anchoredPosition is the pivot's offset from the anchor reference point
// (the point between the anchors chosen by the pivot); the size is the anchors' span plus
// sizeDelta, so stretched anchors with sizeDelta 0 fill the parent exactly.
// The Transform's local scale (x, y) scales the element about its pivot, and its local
// position (x, y) adds to anchoredPosition, so scale tweens and position shakes show on screen.
// An object under a canvas without a RectTransform takes its parent's rectangle.
// ScreenRect() gives device pixels from the top-left of the screen (y down), what the render
// device draws with.
class RectTransform : public Cloneable<RectTransform, Component> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.f, 100.f};

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fill the parent rectangle.
    void Stretch() {
        anchorMin = {0.f, 0.f};
        anchorMax = {1.f, 1.f};
        anchoredPosition = {};
        sizeDelta = {};
    }
    // Fixed size at one anchor point: the common case of icons and labels.
    void Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size) {
        anchorMin = anchorMax = anchor;
        pivot = pivotPoint;
        anchoredPosition = position;
        sizeDelta = size;
    }

    // The rectangle around the pivot in canvas units (the engine's `rect`).
    UIRect GetRect() const;
    // Screen pixels, origin bottom-left.
    UIRect WorldRect() const;
    // Device pixels from the top-left of the UI screen.
    PixelRect ScreenRect() const;
    bool ContainsScreenPoint(Vector2 screenPointYUp) const { return WorldRect().Contains(screenPointYUp); }

    // Layout of an object, computed from its root canvas (or the whole screen) down.
    static UILayout LayoutOf(const GameObject& obj);
    // Layout of a child inside its laid-out parent.
    static UILayout ChildLayout(const UILayout& parent, const GameObject& child);
    // Layout of a root: the whole UI screen, scaled by the canvas (when it has one).
    static UILayout RootLayout(const GameObject& root);
    // What the children of a root laid out as rootLayout are placed in: the safe area of the
    // screen when its canvas fits them to it (its own graphics still cover the whole screen).
    static UILayout ContentLayout(const UILayout& rootLayout, const GameObject& root);

    const char* TypeName() const override { return "RectTransform"; }
};

}  // namespace gecko
