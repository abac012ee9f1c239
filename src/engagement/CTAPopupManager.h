#pragma once

#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"

namespace gecko {

// Call-to-action popups. Only the fail-screen rule is evaluated in this build;
// a due popup is queued in m_popupRequests (location names) for the screens
// to show, nothing is shown here.
class CTAPopupManager : public Asset {
public:
    static constexpr const char* kTypeName = "CTAPopupManager";
    static constexpr const char* NUMBER_OF_FAIL = "NUMBER_OF_FAIL";

    bool m_displayPopupOnFailScreen = true;
    int m_displayPopupOnXLevelReached = 2;
    int m_displayOnXFail = 3;
    PersistentInt m_numberOfFail{NUMBER_OF_FAIL, 0};
    std::vector<std::string> m_popupRequests;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_displayPopupOnFailScreen", m_displayPopupOnFailScreen);
        v.Field("m_displayPopupOnXLevelReached", m_displayPopupOnXLevelReached);
        v.Field("m_displayOnXFail", m_displayOnXFail);
    }

    void Init() {}
    void IncreaseNumberOfFail() { m_numberOfFail.Set(m_numberOfFail.Get() + 1); }
    // The fail-screen rule; the current level comes from the run.
    void VerifiedOnFailScreen();
    void SetRandomCTAPopupContent(const std::string& _location) { m_popupRequests.push_back(_location); }
};

}  // namespace gecko
