#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

class SpriteLibrary;

// What a UI element draws inside its rectangle: colour, and whether it takes pointer hits.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Draws into rect (device pixels). alpha is the product of the canvas groups above;
    // scale is device pixels per canvas unit vertically (font sizes follow it).
    virtual void DrawGraphic(RenderDevice& device, SpriteLibrary* sprites, const PixelRect& rect, float alpha,
                             float scale) = 0;

    const char* TypeName() const override { return "Graphic"; }
};

}  // namespace gecko
