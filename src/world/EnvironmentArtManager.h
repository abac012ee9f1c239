#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: environment layers and art.
class EnvironmentArtManager : public Asset {
public:
    static constexpr const char* kTypeName = "EnvironmentArtManager";

    // Part of the start-up sequence; safe to repeat.
    void Init() {}
};

}  // namespace gecko
