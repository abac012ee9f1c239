#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: upgrades, shields and power charges.
class UpgradeManager : public Asset {
public:
    static constexpr const char* kTypeName = "UpgradeManager";

    // Part of the start-up sequence; safe to repeat.
    void Init() {}
};

}  // namespace gecko
