/*
 * Keeps the endless mode's unlock flags and distance counts in the preference store and announces
 * changes through optional events. During a run InitDistance zeroes the two counters and
 * IncreaseDistance steps them; UpdateStageDistanceProgress then copies the count into the current
 * stage's last and best records. Stage flags, stage records and counters all live under string
 * keys, so the key builders here must give the same text for reading and writing.
 */
#include "endless/EndlessModeManager.h"

#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

#include <algorithm>

namespace gecko {

namespace {

bool IsStage(int _stage) { return _stage >= 1 && _stage <= EndlessModeManager::kStageCount; }

// Stage 3 gives "ENDLESS_MODE_STAGE_3"; a changed format would orphan flags already stored.
std::string StageKey(int _stage) { return EndlessModeManager::ENDLESS_MODE_STAGE_KEY + std::to_string(_stage); }

// A missing key stays missing, and zero or more is left untouched, so only a negative value causes
// a write.
void ResetIfNegative(const std::string& key) {
    PreferenceStore& p = PreferenceStore::Current();
    if (!p.HasKey(key) || p.GetInt(key) >= 0) return;
    Log::Error("Stored " + key + " is " + std::to_string(p.GetInt(key)) + ", out of range: reset to 0");
    p.SetInt(key, 0);
}

}  // namespace

std::string EndlessModeManager::StageLastDistanceKey(int _stage) {
    return "STAGE_" + std::to_string(_stage) + "_LAST_DISTANCE";
}

std::string EndlessModeManager::StageBestDistanceKey(int _stage) {
    return "STAGE_" + std::to_string(_stage) + "_BEST_DISTANCE";
}

// Acts once per stage: a stage already unlocked returns early, so the event is not raised again
// and the last unlocked stage keeps its value.
void EndlessModeManager::SetEndlessModeStageUnlocked(int _stage) {
    if (!m_endlessModeAccess || IsEndlessModeStageUnlocked(_stage)) return;
    PreferenceStore::Current().SetInt(StageKey(_stage), 1);
    m_lastStageUnlocked.Set(_stage);
    if (m_onEndlessModeStageUnlocked) m_onEndlessModeStageUnlocked->Raise(std::to_string(_stage));
}

// With the access system off every stage counts as unlocked, whatever is stored.
bool EndlessModeManager::IsEndlessModeStageUnlocked(int _stage) const {
    if (!m_endlessModeAccess) return true;
    return PreferenceStore::Current().GetInt(StageKey(_stage)) == 1;
}

// Writes the flags directly, so no unlock event is raised and the last unlocked stage stays as it
// was.
void EndlessModeManager::UnlockAllEndlessMode() {
    for (int s = 1; s <= kStageCount; ++s) PreferenceStore::Current().SetInt(StageKey(s), 1);
}

void EndlessModeManager::ResetEndlessMode() {
    for (int s = 1; s <= kStageCount; ++s) PreferenceStore::Current().SetInt(StageKey(s), 0);
}

void EndlessModeManager::UnlockStage() {
    PreferenceStore::Current().SetInt(StageKey(static_cast<int>(cheatUnlockStage)), 1);
}

void EndlessModeManager::InitDistance() {
    if (m_onDistanceUpdated) m_onDistanceUpdated->Raise(0);
    m_distanceRecord.Set(0);
    m_perfectDistanceRecord.Set(0);
}

void EndlessModeManager::IncreaseDistance() {
    m_distanceRecord.Set(m_distanceRecord.Get() + 1);
    // Rises in step with the distance, but InitPerfectDistance can zero it alone, so it may be the
    // smaller of the two.
    m_perfectDistanceRecord.Set(m_perfectDistanceRecord.Get() + 1);
    if (m_onDistanceUpdated) m_onDistanceUpdated->Raise(m_distanceRecord.Get());
}

void EndlessModeManager::UpdateDistanceLeaderboard() {
    if (!m_leaderboard || !m_leaderboard->IsLoggedIn()) return;
    m_leaderboard->SendDistance(GetDistance());
    UpdateStageDistanceProgress();
}

void EndlessModeManager::UpdateStageDistanceProgress() {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    // Without a stage manager the run is booked under stage 1.
    const int stage = esm ? esm->GetCurrentStage() : 1;
    if (!IsStage(stage)) {
        Log::Error("Endless stage " + std::to_string(stage) + " is out of range: its distances are not kept");
        return;
    }
    PreferenceStore& p = PreferenceStore::Current();
    const int distance = GetDistance();
    p.SetInt(StageLastDistanceKey(stage), distance);
    // Last is overwritten each time, best only when beaten: with a best of 300, a run of 120 sets
    // last to 120 and leaves best at 300.
    if (distance > GetStageBestDistance(stage)) p.SetInt(StageBestDistanceKey(stage), distance);
}

void EndlessModeManager::UpdateScoreLeaderboard() {
    if (!m_leaderboard) return;
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    // Without a score manager a score of 0 is saved.
    m_leaderboard->SaveScore(sm ? sm->GetScore() : 0);
}

void EndlessModeManager::GetLeaderboardAroundPlayer() {
    if (m_leaderboard) m_leaderboard->ShowDistanceAroundPlayer();
}

int EndlessModeManager::GetStageLastDistance(int _stage) const {
    // A negative stored value reads as 0, even before CheckStoredValues has repaired it.
    return std::max(0, PreferenceStore::Current().GetInt(StageLastDistanceKey(_stage)));
}

int EndlessModeManager::GetStageBestDistance(int _stage) const {
    return std::max(0, PreferenceStore::Current().GetInt(StageBestDistanceKey(_stage)));
}

void EndlessModeManager::CheckStoredValues() {
    const int last = m_lastStageUnlocked.Get();
    // 0 is valid and means no stage yet; with four stages, -1 or 5 would be reset.
    if (last < 0 || last > kStageCount) {
        Log::Error("Stored LAST_STAGE_UNLOCKED is " + std::to_string(last) + ", not an endless stage: reset to 0");
        m_lastStageUnlocked.Set(0);
    }
    for (int s = 1; s <= kStageCount; ++s) {
        ResetIfNegative(StageLastDistanceKey(s));
        ResetIfNegative(StageBestDistanceKey(s));
    }
    ResetIfNegative(m_distanceRecord.Key());
    ResetIfNegative(m_perfectDistanceRecord.Key());
    ResetIfNegative(YOUR_BEST_DISTANCE_KEY);
    ResetIfNegative(WORLD_BEST_DISTANCE_KEY);
}

void EndlessModeManager::RaiseCountdownEvent(int value) {
    if (m_onCountdownUpdated) m_onCountdownUpdated->Raise(value);
}

}  // namespace gecko
