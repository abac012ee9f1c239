#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: sound effects, ambiances and music.
class SoundManager : public Asset {
public:
    static constexpr const char* kTypeName = "SoundManager";

    // Part of the start-up sequence; safe to repeat.
    void Init() {}
};

}  // namespace gecko
