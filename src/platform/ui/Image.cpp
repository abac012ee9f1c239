/*
 * Draws a sprite or a plain rectangle, tinted by colour and faded by the alpha passed in.
 * DrawGraphic asks DisplayedSprite for the name, which lets a control that targets this image put
 * its own sprite in place. The quad is then sized and centred in the rectangle.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/ui/Selectable.h"

namespace gecko {

const std::string& Image::DisplayedSprite() const {
    if (!HasGameObject()) return sprite;
    const Selectable* owner = m_transitionOwner.Get();
    // The recorded owner counts only while this image is on or below its object; otherwise a
    // control on the image's own object is looked for.
    if (!owner || !owner->HasGameObject() || !IsSelfOrDescendant(gameObject(), owner->gameObject())) owner = nullptr;
    if (!owner)
        for (const Selectable* s : gameObject().GetComponents<Selectable>())
            if (s->TargetGraphic() == this) {
                owner = s;
                break;
            }
    // Checked again because the recorded owner may by now target another graphic.
    if (owner && owner->TargetGraphic() == this) {
        const std::string& swap = owner->SwapSprite();
        if (!swap.empty()) return swap;
    }
    return sprite;
}

void Image::DrawGraphic(RenderDevice& device, SpriteLibrary* sprites, const PixelRect& rect, float alpha, float) {
    if (rect.width <= 0.f || rect.height <= 0.f) return;
    Color c = color;
    c.a *= alpha;
    if (c.a <= 0.f) return;
    const std::string& name = DisplayedSprite();
    if (name.empty()) {
        device.DrawRect(rect, c);
        return;
    }
    if (!sprites) return;
    TextureId tex = sprites->Get(name, rect.width, rect.height);
    if (!tex) return;  // the library has logged the missing sprite
    Vector2 size{rect.width, rect.height};
    if (preserveAspect) {
        PixelSize ts = device.TextureSize(tex);
        if (ts.width > 0 && ts.height > 0) {
            // The smaller ratio fits both sides: a 200 x 100 texture in a 100 x 100 rectangle
            // gives k = 0.5 and is drawn 100 x 50.
            float k = std::min(rect.width / float(ts.width), rect.height / float(ts.height));
            size = {float(ts.width) * k, float(ts.height) * k};
        }
    }
    Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    device.DrawSprite(tex, MakeQuad(centre, size), c);
}

}  // namespace gecko
