#pragma once

#include <cmath>

namespace gecko::pmath {

// The simulation's transcendental functions, the same on every standard library. Each C
// library's float functions (sinf, powf...) round differently in the last bit; their double
// functions are accurate to well under one float ulp, so computing in double and rounding once
// gives the desktop and the browser builds the same floats, and the same golden run.
inline float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Pow(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace gecko::pmath
