#pragma once

#include <optional>
#include <string>

#include "platform/render/RenderDevice.h"

namespace gecko {

// Insets of the screen a tap cannot use (notch, rounded corners, gesture bar), in pixels of the
// logical screen, measured from each edge.
struct SafeAreaInsets {
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
    float left = 0.f;

    constexpr bool Any() const { return top != 0.f || right != 0.f || bottom != 0.f || left != 0.f; }
    constexpr bool operator==(const SafeAreaInsets&) const = default;
};

// Where the insets come from: the platform's own call on a device (a browser build reads CSS
// env(safe-area-inset-*)), the --safe-area option on the desktop.
class SafeAreaSource {
public:
    virtual ~SafeAreaSource() = default;
    virtual SafeAreaInsets Insets(PixelSize screen) const = 0;
};

// The same insets whatever the screen: the desktop's source, fed by the command line.
class FixedSafeArea final : public SafeAreaSource {
public:
    explicit FixedSafeArea(SafeAreaInsets insets) : m_insets(insets) {}
    SafeAreaInsets Insets(PixelSize) const override { return m_insets; }

private:
    SafeAreaInsets m_insets;
};

// "TOP,RIGHT,BOTTOM,LEFT", each a non-negative number of pixels; nullopt with a reason otherwise.
std::optional<SafeAreaInsets> ParseSafeArea(const std::string& text, std::string& error);
// "WxH", both positive whole pixels; nullopt with a reason otherwise.
std::optional<PixelSize> ParseScreenSize(const std::string& text, std::string& error);

}  // namespace gecko
