#pragma once

#include <functional>
#include <string_view>

namespace gecko {

// Easing curves of the tweening library. Each maps the elapsed fraction x of
// a cycle (0..1) to the fraction of the change applied; back and elastic
// curves overshoot outside 0..1 in between.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// A designer-made curve (for example sampled from an animation curve).
using EaseFunction = std::function<float(float)>;

namespace Eases {

// Overshoot of the back curves.
inline constexpr float BACK_OVERSHOOT = 1.70158f;

// Every built-in curve gives exactly 0 at x = 0 and exactly 1 at x = 1, so a
// finished tween lands on its end value.
float Evaluate(Ease ease, float x);

// The member name ("OutQuad"); designer data names eases this way.
std::string_view Name(Ease ease);
// Exact member name; false (and out untouched) when unknown.
bool TryParse(std::string_view name, Ease& out);

}  // namespace Eases
}  // namespace gecko
