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
    // Nine-slice: the sprite's corners keep their size (border, in the sprite's own pixels, drawn
    // at borderScale canvas units a pixel), its edges stretch one way and its centre both ways.
    // All zero: the whole sprite stretches.
    struct Border {
        float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
        constexpr bool Any() const { return left > 0.f || top > 0.f || right > 0.f || bottom > 0.f; }
    };
    Border border;
    float borderScale = 1.f;

    // The sprite shown now: a control's pressed or disabled sprite when it has one, else sprite.
    const std::string& DisplayedSprite() const;

    void DrawGraphic(RenderDevice& device, SpriteLibrary* sprites, const PixelRect& rect, float alpha,
                     float scale) override;
    const char* TypeName() const override { return "Image"; }

private:
    void DrawSliced(RenderDevice& device, SpriteLibrary& sprites, const std::string& name, const PixelRect& rect,
                    Color c, float scale);
    friend class Selectable;
    Ref<Selectable> m_transitionOwner;  // a control elsewhere that swaps this image's sprite
};

}  // namespace gecko
