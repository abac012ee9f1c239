#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: state of the running endless game.
class EndlessModeManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeManager";
};

}  // namespace gecko
