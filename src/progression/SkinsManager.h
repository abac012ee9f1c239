#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: skins.
class SkinsManager : public Asset {
public:
    static constexpr const char* kTypeName = "SkinsManager";

    // Part of the start-up sequence; safe to repeat.
    void Init() {}
};

}  // namespace gecko
