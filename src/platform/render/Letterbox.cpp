/*
 * Relates a fixed-size picture to a window of another shape. Fit takes the smaller of the two axis
 * ratios and Cover the larger, and both centre the result; ToPicture undoes the scale and offset
 * that Fit stored. Empty sizes give zero results, except that LogicalScreenFor falls back to the
 * reference size.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace gecko {

Letterbox Letterbox::Fit(PixelSize picture, float windowWidth, float windowHeight) {
    Letterbox box;
    if (picture.width <= 0 || picture.height <= 0 || windowWidth <= 0.f || windowHeight <= 0.f) return box;
    box.scale = std::min(windowWidth / float(picture.width), windowHeight / float(picture.height));
    box.area.width = float(picture.width) * box.scale;
    box.area.height = float(picture.height) * box.scale;
    box.area.x = (windowWidth - box.area.width) * 0.5f;
    box.area.y = (windowHeight - box.area.height) * 0.5f;
    return box;
}

PixelRect Letterbox::Cover(PixelSize picture, float windowWidth, float windowHeight) {
    if (picture.width <= 0 || picture.height <= 0 || windowWidth <= 0.f || windowHeight <= 0.f) return {};
    // The larger ratio overflows the other axis, so x or y can be negative: 1080x1920 in a
    // 1080x2400 window scales by 1.25 to 1350 wide at x -135.
    const float scale = std::max(windowWidth / float(picture.width), windowHeight / float(picture.height));
    const float w = float(picture.width) * scale, h = float(picture.height) * scale;
    return {(windowWidth - w) * 0.5f, (windowHeight - h) * 0.5f, w, h};
}

PixelSize LogicalScreenFor(float windowWidth, float windowHeight) {
    if (windowWidth <= 0.f || windowHeight <= 0.f) return {kReferenceWidth, kReferenceHeight};
    // A 1920x1080 window clamps to 0.75, giving 1080x1440.
    const float aspect = std::clamp(windowWidth / windowHeight, kNarrowestAspect, kWidestAspect);
    return {kReferenceWidth, static_cast<int>(std::lround(float(kReferenceWidth) / aspect))};
}

Vector2 Letterbox::ToPicture(Vector2 windowPoint) const {
    // A minimised window has no picture; report the origin rather than dividing by zero.
    if (scale <= 0.f) return {};
    return {(windowPoint.x - area.x) / scale, (windowPoint.y - area.y) / scale};
}

}  // namespace gecko
