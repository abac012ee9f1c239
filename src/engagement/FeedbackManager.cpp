#include "engagement/FeedbackManager.h"

namespace gecko {

bool FeedbackManager::VerifiedOnXBoot() {
    if (m_numberOfBoot.Get() < m_displayPopupOnXBoot) return false;
    m_numberOfBoot.Set(0);
    m_promptRequests.push_back("rating");
    return true;
}

void FeedbackManager::VerifiedOnXRounds() {
    if (m_numberOfRounds.Get() < m_displayPopupOnXRounds) return;
    m_numberOfRounds.Set(0);
    m_promptRequests.push_back("review");
}

}  // namespace gecko
