#include "platform/render/RenderDevice.h"

#include <cmath>

namespace gecko {

Quad MakeQuad(Vector2 center, Vector2 size, float degrees) {
    // Screen y points down, so a counter-clockwise turn as seen uses -sin for y.
    const float rad = degrees * 0.017453292519943295f;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    auto corner = [&](float lx, float ly) {
        return Vector2{center.x + lx * c + ly * s, center.y - lx * s + ly * c};
    };
    return {corner(-hx, -hy), corner(hx, -hy), corner(hx, hy), corner(-hx, hy)};
}

}  // namespace gecko
