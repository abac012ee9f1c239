/*
 * Fits a fixed-size picture into a window and maps window points back into picture pixels.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>

namespace gecko {

Letterbox Letterbox::Fit(PixelSize picture, float windowWidth, float windowHeight) {
    Letterbox box;
    if (picture.width <= 0 || picture.height <= 0 || windowWidth <= 0.f || windowHeight <= 0.f) return box;
    // The tighter side sets the scale. A 1080x1920 picture in a 1920x1080 window gets min(1.78,
    // 0.5625) = 0.5625, so it is 607.5 wide and starts at x = 656.25.
    box.scale = std::min(windowWidth / float(picture.width), windowHeight / float(picture.height));
    box.area.width = float(picture.width) * box.scale;
    box.area.height = float(picture.height) * box.scale;
    box.area.x = (windowWidth - box.area.width) * 0.5f;
    box.area.y = (windowHeight - box.area.height) * 0.5f;
    return box;
}

Vector2 Letterbox::ToPicture(Vector2 windowPoint) const {
    // A minimised window has no picture; report the origin rather than dividing by zero.
    if (scale <= 0.f) return {};
    return {(windowPoint.x - area.x) / scale, (windowPoint.y - area.y) / scale};
}

}  // namespace gecko
