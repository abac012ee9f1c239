#pragma once

#include <string>

#include "foundation/GameEventsFwd.h"
#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"
#include "endless/EndlessLeaderboardLink.h"

namespace gecko {

enum class ENDLESS_MODE_STAGES { STAGE_1 = 1, STAGE_2 = 2, STAGE_3 = 3, STAGE_4 = 4 };

// State of the running endless game: distances and endless stage unlocks.
class EndlessModeManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeManager";
    static constexpr const char* ENDLESS_MODE_STAGE_KEY = "ENDLESS_MODE_STAGE_";
    static constexpr const char* YOUR_BEST_DISTANCE_KEY = "YOUR_BEST_DISTANCE";
    static constexpr const char* WORLD_BEST_DISTANCE_KEY = "WORLD_BEST_DISTANCE";
    static constexpr int kStageCount = 4;

    PersistentInt m_lastStageUnlocked{"LAST_STAGE_UNLOCKED", 0};
    PersistentInt m_distanceRecord{"DISTANCE_RECORD", 0};
    PersistentInt m_perfectDistanceRecord{"PERFECT_DISTANCE_RECORD", 0};
    StringEvent* m_onEndlessModeStageUnlocked = nullptr;
    IntEvent* m_onDistanceUpdated = nullptr;
    IntEvent* m_onCountdownUpdated = nullptr;
    GameEvent* m_onScoreStarReachScoreBox = nullptr;
    GameEvent* m_onEndlessModeUnlocked = nullptr;
    bool m_endlessModeAccess = true;
    ENDLESS_MODE_STAGES cheatUnlockStage = ENDLESS_MODE_STAGES::STAGE_1;
    EndlessLeaderboardLink* m_leaderboard = nullptr;  // none: not logged in

    template <class V>
    void Reflect(V& v) {
        v.Field("m_endlessModeAccess", m_endlessModeAccess);
    }

    bool GetAccessSystemActive() const { return m_endlessModeAccess; }
    void SetEndlessModeStageUnlocked(int _stage);
    bool IsEndlessModeStageUnlocked(int _stage) const;
    void UnlockAllEndlessMode();
    void ResetEndlessMode();
    void UnlockStage();
    int GetLastStageUnlocked() { return m_lastStageUnlocked.Get(); }
    void InitDistance();
    void InitPerfectDistance() { m_perfectDistanceRecord.Set(0); }
    void IncreaseDistance();
    int GetDistance() { return m_distanceRecord.Get(); }
    int GetPerfectDistance() { return m_perfectDistanceRecord.Get(); }
    void RaiseCountdownEvent(int value);
    // Submits the distance when logged in to the leaderboard, then keeps the stage's records.
    void UpdateDistanceLeaderboard();
    void UpdateStageDistanceProgress();
    void UpdateScoreLeaderboard();
    void GetLeaderboardAroundPlayer();
    int GetStageLastDistance(int _stage) const;
    int GetStageBestDistance(int _stage) const;

    // "STAGE_" + n + "_LAST_DISTANCE" / "_BEST_DISTANCE".
    static std::string StageLastDistanceKey(int _stage);
    static std::string StageBestDistanceKey(int _stage);
    // Stored values a hand-edited or older store may hold out of range: logged and reset
    // (a stage to none, a distance to 0). Safe to repeat.
    void CheckStoredValues();
};

}  // namespace gecko
