#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: player tuning.
class PlayerManager : public Asset {
public:
    static constexpr const char* kTypeName = "PlayerManager";
};

}  // namespace gecko
