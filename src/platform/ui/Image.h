#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace gecko {

class Selectable;

// A sprite (by name, through the sprite library) tinted by colour, or a plain rectangle of
// colour when no sprite is set.
class Image : public Cloneable<Image, Graphic> {
public:
    std::string sprite;
    bool preserveAspect = false;  // fit the sprite inside the rectangle without stretching

    // The sprite shown now: a control's pressed or disabled sprite when it has one, else sprite.
    const std::string& DisplayedSprite() const;

    void DrawGraphic(RenderDevice& device, SpriteLibrary* sprites, const PixelRect& rect, float alpha,
                     float scale) override;
    const char* TypeName() const override { return "Image"; }

private:
    friend class Selectable;
    Ref<Selectable> m_transitionOwner;  // a control elsewhere that swaps this image's sprite
};

}  // namespace gecko
