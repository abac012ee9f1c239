#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Endless configuration and the endless switch. The node tables and the run
// loader are not built yet; the play scene reads the switch and the stage.
class EndlessModeStageManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeStageManager";

    bool m_isEndlessModeEnabled = false;  // the play scene runs endless mode when set
    int m_currentStageIndex = 0;          // 0-based endless stage

    // Part of the start-up sequence; safe to repeat.
    void Init() {}
    bool IsEndlessModeEnabled() const { return m_isEndlessModeEnabled; }
    void EnableEndlessMode() { m_isEndlessModeEnabled = true; }
    void DisableEndlessMode() { m_isEndlessModeEnabled = false; }
    int GetCurrentStage() const { return m_currentStageIndex + 1; }
};

}  // namespace gecko
