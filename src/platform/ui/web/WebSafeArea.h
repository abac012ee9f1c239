#pragma once

#include "platform/ui/SafeArea.h"

namespace gecko {

// The browser's safe area: CSS env(safe-area-inset-*) as the page measures it (geckoSafeArea in
// page.js), in canvas pixels, scaled to the logical screen. Asked afresh each time, so a turned
// phone or a hidden browser bar is followed.
class WebSafeArea final : public SafeAreaSource {
public:
    SafeAreaInsets Insets(PixelSize screen) const override;
};

}  // namespace gecko
