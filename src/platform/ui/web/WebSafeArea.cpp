#include "platform/ui/web/WebSafeArea.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace gecko {

namespace {

// The four insets (top, right, bottom, left) in canvas pixels and the canvas's width, in one
// call into the page (the UI asks every frame); zeros without a page to ask.
struct PageInsets {
    double side[4] = {0, 0, 0, 0};
    double canvasWidth = 0;
};

PageInsets AskPage() {
    PageInsets out;
    // clang-format off
    EM_ASM(
        {
            var a = (typeof window !== 'undefined' && window.geckoSafeArea) ? window.geckoSafeArea() : [];
            for (var i = 0; i < 4; ++i) {
                var v = a[i];
                HEAPF64[($0 >> 3) + i] = isFinite(v) && v > 0 ? v : 0;
            }
            HEAPF64[($0 >> 3) + 4] = Module.canvas ? Module.canvas.width : 0;
        },
        &out);
    // clang-format on
    return out;
}

}  // namespace

SafeAreaInsets WebSafeArea::Insets(PixelSize screen) const {
    const PageInsets page = AskPage();
    const double canvas = page.canvasWidth;
    const double scale = canvas > 0 && screen.width > 0 ? screen.width / canvas : 1.0;
    auto side = [&](int i) { return static_cast<float>(std::max(0.0, page.side[i] * scale)); };
    return {side(0), side(1), side(2), side(3)};
}

}  // namespace gecko
