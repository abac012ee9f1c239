/*
 * Stores the run's score before raising the optional update event with the total as text; Init and
 * AddScore raise it, while ResetScore in the header does not.
 */
#include "endless/EndlessModeScoreManager.h"

#include <string>

#include "foundation/GameEvents.h"

namespace gecko {

void EndlessModeScoreManager::Init() {
    m_endlessModeScore.Set(0);
    if (m_onEndlessModeScoreUpdated) m_onEndlessModeScoreUpdated->Raise("0");
}

void EndlessModeScoreManager::AddScore(int value) {
    m_endlessModeScore.Set(m_endlessModeScore.Get() + value);
    if (m_onEndlessModeScoreUpdated) m_onEndlessModeScoreUpdated->Raise(std::to_string(m_endlessModeScore.Get()));
}

}  // namespace gecko
