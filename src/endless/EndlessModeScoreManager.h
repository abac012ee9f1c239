#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: endless best scores.
class EndlessModeScoreManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeScoreManager";
};

}  // namespace gecko
