#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: cutscenes.
class CutscenesManager : public Asset {
public:
    static constexpr const char* kTypeName = "CutscenesManager";
};

}  // namespace gecko
