#pragma once

#include <string>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"

namespace gecko {

// Per-platform settings of the prompts (designer values); nothing depends on the flags.
struct PlatformSetting {
    std::string m_label;
    std::string m_platform;  // the operating system's family ("Android", "iOS", "Linux", ...)
    bool m_useNativePreRatingScreen = false;
    bool m_useNativeRatingScreen = false;
    bool m_useNativeReviewScreen = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_label", m_label);
        v.Field("m_platform", m_platform);
        v.Field("m_useNativePreRatingScreen", m_useNativePreRatingScreen);
        v.Field("m_useNativeRatingScreen", m_useNativeRatingScreen);
        v.Field("m_useNativeReviewScreen", m_useNativeReviewScreen);
    }
};

// The rating prompt (after a number of boots) and the review prompt (after a number of completed
// stages); once the player went to the store page from one, it rests for some launch days.
class FeedbackManager : public Asset {
public:
    static constexpr const char* kTypeName = "FeedbackManager";
    static constexpr const char* NUMBER_OF_BOOT_KEY = "FEEDBACK_NUMBER_OF_BOOT";
    static constexpr const char* NUMBER_OF_LAUNCH = "FEEDBACK_NUMBER_OF_LAUNCH";
    static constexpr const char* NUMBER_OF_ROUNDS = "FEEDBACK_NUMBER_OF_ROUNDS";
    static constexpr const char* LAST_LAUNCH = "FEEDBACK_LAST_LAUNCH";
    static constexpr const char* RATING_ROTATION_DAYS = "FEEDBACK_RATING_ROTATION_DAYS";
    static constexpr const char* ON_RATING_ROTATION_DAYS = "FEEDBACK_ON_RATING_ROTATION_DAYS";
    static constexpr const char* REVIEW_ROTATION_DAYS = "FEEDBACK_REVIEW_ROTATION_DAYS";
    static constexpr const char* ON_REVIEW_ROTATION_DAYS = "FEEDBACK_ON_REVIEW_ROTATION_DAYS";

    std::vector<PlatformSetting> m_platformsSetting;
    GameEvent* m_onRatingScreenShown = nullptr;
    GameEvent* m_onReviewScreenShown = nullptr;
    GameEvent* m_onContentPanelShown = nullptr;
    GameEvent* m_onInitFeedbackTracker = nullptr;
    std::string m_feedbackMail;
    std::string m_storePageLink;   // the app's page in the store (its review flow on the desktop)
    std::string m_webSearchLink;   // the search page; links to it get "+" for blanks
    int m_rotationDays = 3;
    int m_displayPopupOnXRounds = 2;
    int m_displayPopupOnXBoot = 3;

    PersistentInt m_numberOfRatingRotationDays{RATING_ROTATION_DAYS, 0};
    PersistentBool m_onRatingRotationDays{ON_RATING_ROTATION_DAYS, false};
    PersistentInt m_numberOfReviewRotationDays{REVIEW_ROTATION_DAYS, 0};
    PersistentBool m_onReviewRotationDays{ON_REVIEW_ROTATION_DAYS, false};
    PersistentInt m_numberOfBoot{NUMBER_OF_BOOT_KEY, 0};
    PersistentInt m_numberOfLaunch{NUMBER_OF_LAUNCH, 0};
    PersistentInt m_numberOfRounds{NUMBER_OF_ROUNDS, 0};
    PersistentString m_lastLaunch{LAST_LAUNCH, ""};
    bool m_bootCounted = false;  // this process has counted its boot

    template <class V>
    void Reflect(V& v) {
        v.Field("m_platformsSetting", m_platformsSetting);
        v.Field("m_feedbackMail", m_feedbackMail);
        v.Field("m_storePageLink", m_storePageLink);
        v.Field("m_webSearchLink", m_webSearchLink);
        v.Field("m_rotationDays", m_rotationDays);
        v.Field("m_displayPopupOnXRounds", m_displayPopupOnXRounds);
        v.Field("m_displayPopupOnXBoot", m_displayPopupOnXBoot);
    }

    void Init() { InitLastLaunch(); }
    void InitLastLaunch();
    void IncreaseNumberOfBoot();
    // The boot of this process, counted once however often the menu is loaded.
    void OnBoot();
    // Rating rule; true when the rating prompt was raised.
    bool VerifiedOnXBoot();
    void IncreaseNumberOfRounds() { m_numberOfRounds.Set(m_numberOfRounds.Get() + 1); }
    void VerifiedOnXRounds();
    bool VerifiedOnRotationDays(int _count, bool _isEnabled) const { return _isEnabled && _count < m_rotationDays; }
    void HasCompletedRotationDays(PersistentInt& _days, PersistentBool& _enabled);
    void InitNumberOfBoots() { m_numberOfBoot.Set(0); }
    void InitNumberOfRounds() { m_numberOfRounds.Set(0); }
    void InitTracking() {
        InitNumberOfBoots();
        InitNumberOfRounds();
    }
    void EnableRatingRotationDay() { m_onRatingRotationDays.Set(true); }
    void EnableReviewRotationDay() { m_onReviewRotationDays.Set(true); }
    // Resetting all progress ends both rest periods; the counters stay.
    void ResetRotationDays();
    const PlatformSetting* GetPlatformSetting(const std::string& _platform) const;
    const std::string& GetFeedbackMail() const { return m_feedbackMail; }
    // Addresses the game would open unsafely are cleared (that link then stays shut); each as
    // "<pointer>: <why>". The mail address must be one plain recipient: it is pasted into a mailto: link.
    std::vector<std::string> KeepSafeValues();
};

}  // namespace gecko
