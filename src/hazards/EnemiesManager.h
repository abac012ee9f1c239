#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: enemy registry.
class EnemiesManager : public Asset {
public:
    static constexpr const char* kTypeName = "EnemiesManager";
};

}  // namespace gecko
