/*
 * Works out how many pixels a canvas unit covers and whether a canvas is the outermost one.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

namespace gecko {

float Canvas::ScaleFactor(Vector2 screen) const {
    if (!scaleWithScreenSize) return 1.f;
    if (screen.x <= 0.f || screen.y <= 0.f || referenceResolution.x <= 0.f || referenceResolution.y <= 0.f)
        return 1.f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at
    // match 0.5 give 1 and -1, so 0, and a factor of 1, where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

bool Canvas::IsRootCanvas() const {
    if (!HasGameObject()) return true;
    for (const Transform* t = gameObject().transform().Parent(); t; t = t->Parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace gecko
