#pragma once

#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"

namespace gecko {

// Rating and review prompts. The prompts' rest-day rules are not built yet:
// VerifiedOnXBoot only answers the boot-count condition, and a due review
// prompt is queued in m_promptRequests for the screens, not shown here.
class FeedbackManager : public Asset {
public:
    static constexpr const char* kTypeName = "FeedbackManager";
    static constexpr const char* FEEDBACK_NUMBER_OF_BOOT = "FEEDBACK_NUMBER_OF_BOOT";
    static constexpr const char* FEEDBACK_NUMBER_OF_ROUNDS = "FEEDBACK_NUMBER_OF_ROUNDS";

    int m_displayPopupOnXBoot = 3;
    int m_displayPopupOnXRounds = 2;
    PersistentInt m_numberOfBoot{FEEDBACK_NUMBER_OF_BOOT, 0};
    PersistentInt m_numberOfRounds{FEEDBACK_NUMBER_OF_ROUNDS, 0};
    std::vector<std::string> m_promptRequests;  // "rating" / "review"

    template <class V>
    void Reflect(V& v) {
        v.Field("m_displayPopupOnXBoot", m_displayPopupOnXBoot);
        v.Field("m_displayPopupOnXRounds", m_displayPopupOnXRounds);
    }

    void InitLastLaunch() {}
    // Rating rule: due when the boot count reached its threshold.
    bool VerifiedOnXBoot();
    void IncreaseNumberOfRounds() { m_numberOfRounds.Set(m_numberOfRounds.Get() + 1); }
    void VerifiedOnXRounds();
};

}  // namespace gecko
