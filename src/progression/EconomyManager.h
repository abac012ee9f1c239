#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: the coin wallet.
class EconomyManager : public Asset {
public:
    static constexpr const char* kTypeName = "EconomyManager";

    // Part of the start-up sequence; safe to repeat.
    void InitStartMoney() {}
};

}  // namespace gecko
