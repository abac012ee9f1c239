#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: call-to-action popups.
class CTAPopupManager : public Asset {
public:
    static constexpr const char* kTypeName = "CTAPopupManager";

    // Part of the start-up sequence; safe to repeat.
    void Init() {}
};

}  // namespace gecko
