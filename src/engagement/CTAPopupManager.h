#pragma once

#include <string>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"

namespace gecko {

// One call-to-action popup (designer values): the texts are localisation keys, the picture a
// sprite name, the link an https: or mailto: address.
struct CTAContent {
    std::string m_name;
    std::string m_description;
    std::string m_buttonText;
    std::string m_externalLink;
    std::string m_image;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_name", m_name);
        v.Field("m_description", m_description);
        v.Field("m_buttonText", m_buttonText);
        v.Field("m_externalLink", m_externalLink);
        v.Field("m_image", m_image);
    }
};

// A problem of one popup entry: the JSON field and what is wrong.
struct CTAContentProblem {
    std::string field;
    std::string message;
};

// Decides when a call-to-action popup is due (launch days, boots, failures, the level reached)
// and hands the contents out in list order, across launches.
class CTAPopupManager : public Asset {
public:
    static constexpr const char* kTypeName = "CTAPopupManager";
    static constexpr const char* CONFIG_FILE = "Config/CTAPopupManager.json";
    static constexpr const char* NUMBER_OF_BOOT_KEY = "NUMBER_OF_BOOT";
    static constexpr const char* LAST_LAUNCH = "LAST_LAUNCH";
    static constexpr const char* NUMBER_OF_LAUNCH = "NUMBER_OF_LAUNCH";
    static constexpr const char* NUMBER_OF_FAIL = "NUMBER_OF_FAIL";
    static constexpr const char* CTA_CONTENT_INDEX = "CTA_CONTENT_INDEX";
    static constexpr const char* LOCATION_STARTUP = "startup";
    static constexpr const char* LOCATION_RESULTS = "results_screen";

    GameEvent* m_onDisplayCTAPopup = nullptr;
    std::vector<CTAContent> m_CTAContents;
    int m_displayPopupOnXBoot = 3;
    int m_displayOnXFail = 3;
    int m_displayPopupOnXLevelReached = 2;
    int m_displayPopupOnXDaysOnwards = 2;
    bool m_displayPopupOnFailScreen = true;

    PersistentInt m_numberOfBoot{NUMBER_OF_BOOT_KEY, 0};
    PersistentInt m_CTAContentIndex{CTA_CONTENT_INDEX, 0};
    PersistentInt m_numberOfLaunch{NUMBER_OF_LAUNCH, 0};
    PersistentInt m_numberOfFail{NUMBER_OF_FAIL, 0};
    PersistentString m_lastLaunch{LAST_LAUNCH, ""};

    int m_currentPopupIndex = 0;
    CTAContent m_currentContent;
    std::string m_currentLocation;
    std::string m_uniqueCTAIdentifier;
    bool m_isCTAPopupTriggered = false;
    bool m_bootCounted = false;  // this process has counted its boot

    template <class V>
    void Reflect(V& v) {
        v.Field("m_CTAContents", m_CTAContents);
        v.Field("m_displayPopupOnXBoot", m_displayPopupOnXBoot);
        v.Field("m_displayOnXFail", m_displayOnXFail);
        v.Field("m_displayPopupOnXLevelReached", m_displayPopupOnXLevelReached);
        v.Field("m_displayPopupOnXDaysOnwards", m_displayPopupOnXDaysOnwards);
        v.Field("m_displayPopupOnFailScreen", m_displayPopupOnFailScreen);
    }

    // Clears the triggered flag, loads the content index and counts the launch day.
    void Init();
    void IncreaseNumberOfBoot();
    void VerifiedOnXBoot();
    void IncreaseNumberOfFail() { m_numberOfFail.Set(m_numberOfFail.Get() + 1); }
    // The fail-screen rule; the current level comes from the run.
    void VerifiedOnFailScreen();
    void VerifiedOnXLevelReached();
    // The two level rules for a given current level number.
    void VerifiedOnFailScreenAt(int _level);
    void VerifiedOnXLevelReachedAt(int _level);
    void SetRandomCTAPopupContent(const std::string& _location);
    bool VerifiedOnXDaysOnwards() { return m_numberOfLaunch.Get() >= m_displayPopupOnXDaysOnwards; }
    void ResetEvent() { m_numberOfBoot.Set(0); }
    // The boot of this process, counted once however often the menu is loaded.
    void OnBoot();

    bool IsCTAPopupTriggered() const { return m_isCTAPopupTriggered; }
    const CTAContent& GetCurrentContent() const { return m_currentContent; }
    const std::string& GetCurrentLocation() const { return m_currentLocation; }
    const std::string& GetCTAIdentifier() const { return m_uniqueCTAIdentifier; }

    // Entries a popup cannot be made of (no text, no button text, a link the opener refuses).
    static std::vector<CTAContentProblem> CheckContents(const std::vector<CTAContent>& contents);

private:
    void DropUnusableContents();
    int CurrentLevel() const;
};

}  // namespace gecko
