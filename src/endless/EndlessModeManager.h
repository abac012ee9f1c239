#pragma once

#include <string>

#include "foundation/GameEvents.h"
#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"

namespace gecko {

// State of the running endless game: distances and endless stage unlocks.
class EndlessModeManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeManager";
    static constexpr const char* ENDLESS_MODE_STAGE_KEY = "ENDLESS_MODE_STAGE_";

    PersistentInt m_lastStageUnlocked{"LAST_STAGE_UNLOCKED", 0};
    PersistentInt m_distanceRecord{"DISTANCE_RECORD", 0};
    PersistentInt m_perfectDistanceRecord{"PERFECT_DISTANCE_RECORD", 0};
    StringEvent* m_onEndlessModeStageUnlocked = nullptr;
    IntEvent* m_onDistanceUpdated = nullptr;
    IntEvent* m_onCountdownUpdated = nullptr;
    GameEvent* m_onScoreStarReachScoreBox = nullptr;
    GameEvent* m_onEndlessModeUnlocked = nullptr;
    bool m_endlessModeAccess = true;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_endlessModeAccess", m_endlessModeAccess);
    }

    bool GetAccessSystemActive() const { return m_endlessModeAccess; }
    void SetEndlessModeStageUnlocked(int _stage);
    bool IsEndlessModeStageUnlocked(int _stage) const;
    int GetLastStageUnlocked() { return m_lastStageUnlocked.Get(); }
    void InitDistance();
    void InitPerfectDistance() { m_perfectDistanceRecord.Set(0); }
    void IncreaseDistance();
    int GetDistance() { return m_distanceRecord.Get(); }
    int GetPerfectDistance() { return m_perfectDistanceRecord.Get(); }
    void RaiseCountdownEvent(int value) {
        if (m_onCountdownUpdated) m_onCountdownUpdated->Raise(value);
    }
};

}  // namespace gecko
