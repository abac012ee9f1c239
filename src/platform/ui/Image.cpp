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

void Image::DrawGraphic(RenderDevice& device, SpriteLibrary* sprites, const PixelRect& rect, float alpha, float scale) {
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
    if (border.Any() && !preserveAspect) {
        DrawSliced(device, *sprites, name, rect, c, scale);
        return;
    }
    TextureId tex = sprites->Get(name, rect.width, rect.height);
    if (!tex) return;  // the library has logged the missing sprite
    Vector2 size{rect.width, rect.height};
    if (preserveAspect) {
        PixelSize ts = device.TextureSize(tex);
        if (ts.width > 0 && ts.height > 0) {
            float k = std::min(rect.width / float(ts.width), rect.height / float(ts.height));
            size = {float(ts.width) * k, float(ts.height) * k};
        }
    }
    Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    device.DrawSprite(tex, MakeQuad(centre, size), c);
}

void Image::DrawSliced(RenderDevice& device, SpriteLibrary& sprites, const std::string& name, const PixelRect& rect,
                       Color c, float scale) {
    const PixelSize native = sprites.NativeSize(name);
    if (native.width <= 0 || native.height <= 0) return;
    // Rasterised at the size its corners are drawn at, so they stay sharp.
    const float k = std::max(scale, 0.01f) * borderScale;
    TextureId tex = sprites.Get(name, float(native.width) * k, float(native.height) * k);
    if (!tex) return;
    const PixelSize ts = device.TextureSize(tex);
    if (ts.width <= 0 || ts.height <= 0) return;
    const float tx = float(ts.width) / float(native.width), ty = float(ts.height) / float(native.height);
    // Corners larger than the rectangle shrink together so they still meet.
    const float fit = std::min({1.f, rect.width / std::max(1.f, (border.left + border.right) * k),
                                rect.height / std::max(1.f, (border.top + border.bottom) * k)});
    const float dx[4] = {rect.x, rect.x + border.left * k * fit, rect.x + rect.width - border.right * k * fit,
                         rect.x + rect.width};
    const float dy[4] = {rect.y, rect.y + border.top * k * fit, rect.y + rect.height - border.bottom * k * fit,
                         rect.y + rect.height};
    const float sx[4] = {0.f, border.left * tx, float(ts.width) - border.right * tx, float(ts.width)};
    const float sy[4] = {0.f, border.top * ty, float(ts.height) - border.bottom * ty, float(ts.height)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const float w = dx[i + 1] - dx[i], h = dy[j + 1] - dy[j];
            const float sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
            if (w <= 0.f || h <= 0.f || sw <= 0.f || sh <= 0.f) continue;
            device.DrawSprite(tex, MakeQuad({dx[i] + w * 0.5f, dy[j] + h * 0.5f}, {w, h}), c,
                              PixelRect{sx[i], sy[j], sw, sh});
        }
}

}  // namespace gecko
