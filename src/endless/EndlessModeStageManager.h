#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: endless configuration and the endless switch.
class EndlessModeStageManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeStageManager";

    bool m_isEndlessModeEnabled = false;  // the play scene runs endless mode when set

    // Part of the start-up sequence; safe to repeat.
    void Init() {}
};

}  // namespace gecko
