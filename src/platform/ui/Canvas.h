#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

// The root of a screen-space UI tree. Its subtree is drawn over the world after it,
// parents before children, siblings in order; canvases with a higher sorting order draw on
// top (equal orders: the one created first below). The layout is done at the reference
// resolution and scaled with the screen. A canvas inside another canvas is part of the
// outer one's tree (its own sorting order is not used); disabling it hides its subtree.
class Canvas : public Cloneable<Canvas> {
public:
    Vector2 referenceResolution{static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
    bool scaleWithScreenSize = true;
    // 0 follows the width, 1 the height, between blends the two (geometrically). Following the
    // width keeps a portrait screen 1080 units wide whatever the phone: it grows in height.
    float matchWidthOrHeight = 0.f;
    // A root canvas lays its children out inside the screen's safe area (notch, gesture bar),
    // while its own graphics (a backdrop) still cover the whole screen.
    bool fitChildrenToSafeArea = true;
    int sortingOrder = 0;

    // Pixels per canvas unit on a screen of this size; 1 when not scaling.
    float ScaleFactor(Vector2 screenSize) const;
    // No canvas above it.
    bool IsRootCanvas() const;

    const char* TypeName() const override { return "Canvas"; }
};

}  // namespace gecko
