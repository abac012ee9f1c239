#include "endless/EndlessModeManager.h"

#include "platform/storage/PreferenceStore.h"

namespace gecko {

void EndlessModeManager::SetEndlessModeStageUnlocked(int _stage) {
    if (!m_endlessModeAccess || IsEndlessModeStageUnlocked(_stage)) return;
    PreferenceStore::Instance().SetInt(ENDLESS_MODE_STAGE_KEY + std::to_string(_stage), 1);
    m_lastStageUnlocked.Set(_stage);
    if (m_onEndlessModeStageUnlocked) m_onEndlessModeStageUnlocked->Raise(std::to_string(_stage));
}

bool EndlessModeManager::IsEndlessModeStageUnlocked(int _stage) const {
    if (!m_endlessModeAccess) return true;
    return PreferenceStore::Instance().GetInt(ENDLESS_MODE_STAGE_KEY + std::to_string(_stage)) == 1;
}

void EndlessModeManager::InitDistance() {
    if (m_onDistanceUpdated) m_onDistanceUpdated->Raise(0);
    m_distanceRecord.Set(0);
    m_perfectDistanceRecord.Set(0);
}

void EndlessModeManager::IncreaseDistance() {
    m_distanceRecord.Set(m_distanceRecord.Get() + 1);
    m_perfectDistanceRecord.Set(m_perfectDistanceRecord.Get() + 1);
    if (m_onDistanceUpdated) m_onDistanceUpdated->Raise(m_distanceRecord.Get());
}

}  // namespace gecko
