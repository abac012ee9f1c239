#pragma once

#include "platform/math/Vector.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

// Where a picture of fixed size sits inside a window of another size: scaled uniformly as large
// as fits, centred, with bars on the two spare sides.
struct Letterbox {
    PixelRect area;     // the picture inside the window, in window units
    float scale = 0.f;  // window units per picture pixel

    static Letterbox Fit(PixelSize picture, float windowWidth, float windowHeight);

    // A window point in picture pixels (not clamped: bars map outside the picture).
    Vector2 ToPicture(Vector2 windowPoint) const;
    // The smallest area of the picture's shape, centred, that covers the whole window (what fills
    // the bars: the picture itself, larger).
    static PixelRect Cover(PixelSize picture, float windowWidth, float windowHeight);
};

// The game's screen for a window of this size: 1080 wide, as tall as the window's shape asks,
// within the portrait shapes the game fills (3:4 to 9:21). A landscape window gets the 3:4 one.
PixelSize LogicalScreenFor(float windowWidth, float windowHeight);

}  // namespace gecko
