#include "platform/ui/web/WebSafeArea.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace gecko {

namespace {

// Inset `side` (0 top, 1 right, 2 bottom, 3 left) in canvas pixels; 0 without a page to ask.
double CanvasInset(int side) {
    return EM_ASM_DOUBLE(
        {
            if (typeof window === 'undefined' || !window.geckoSafeArea) return 0;
            var v = window.geckoSafeArea()[$0];
            return isFinite(v) && v > 0 ? v : 0;
        },
        side);
}

double CanvasWidth() {
    return EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.width : 0; });
}

}  // namespace

SafeAreaInsets WebSafeArea::Insets(PixelSize screen) const {
    const double canvas = CanvasWidth();
    const double scale = canvas > 0 && screen.width > 0 ? screen.width / canvas : 1.0;
    auto side = [&](int i) { return static_cast<float>(std::max(0.0, CanvasInset(i) * scale)); };
    return {side(0), side(1), side(2), side(3)};
}

}  // namespace gecko
