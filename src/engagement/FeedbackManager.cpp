/*
 * Two prompts follow the same pattern: a persistent counter reaches its threshold, an event is
 * raised and the counter starts again, unless that prompt is in its rest period. InitLastLaunch
 * moves the rest periods on by one for each new launch date, so it belongs before the rules are
 * asked. OnBoot only counts; VerifiedOnXBoot is the separate step that decides. KeepSafeValues
 * works on the configured addresses alone and touches no counter.
 */
#include "engagement/FeedbackManager.h"

#include <algorithm>
#include <cctype>

#include "engagement/LaunchCalendar.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/storage/PreferenceStore.h"
#include "services/AnalyticsManager.h"

namespace gecko {

namespace {
// local@domain with nothing a mail program would read as more headers or recipients.
bool IsPlainMailAddress(const std::string& _a) {
    // Exactly one @ with something on both sides: "a@b" passes, "@b", "a@" and "a@b@c" do not.
    const size_t at = _a.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == _a.size() || _a.find('@', at + 1) != std::string::npos) return false;
    // A list of allowed characters also shuts out %, so encoded separators cannot slip into the
    // mailto: link. The unsigned char matters, as isalnum is undefined for negative values.
    for (unsigned char c : _a)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '+' || c == '@')) return false;
    return true;
}
}  // namespace

std::vector<std::string> FeedbackManager::KeepSafeValues() {
    std::vector<std::string> out;
    // An empty link counts as not configured and is passed over without a message. The scheme is
    // compared without regard to case, and "https:" with nothing after it is refused.
    auto web = [&](std::string& link, const char* field, const char* consequence) {
        std::string reason;
        if (link.empty()) return;
        const bool https = link.size() > 6 && std::equal(link.begin(), link.begin() + 6, "https:", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (https && IsSafeOutsideAddress(link, &reason)) return;
        out.push_back(std::string(field) + ": \"" + link + "\" is not a safe https: address (" +
                      (https ? reason : std::string("only https: opens here")) + "); " + consequence);
        // Cleared only after the message has quoted the old value.
        link.clear();
    };
    web(m_storePageLink, "/m_storePageLink", "the store page is not opened");
    web(m_webSearchLink, "/m_webSearchLink", "search links get no special blanks");
    if (!m_feedbackMail.empty() && !IsPlainMailAddress(m_feedbackMail)) {
        out.push_back("/m_feedbackMail: \"" + m_feedbackMail +
                      "\" is not one plain mail address (name@domain, no ?, &, blanks or more recipients); no mail is written");
        m_feedbackMail.clear();
    }
    return out;
}


void FeedbackManager::InitLastLaunch() {
    const std::string today = LaunchCalendar::Today();
    const std::string unreadable = LaunchCalendar::UnreadableStoredLaunch(
        LAST_LAUNCH, {NUMBER_OF_BOOT_KEY, NUMBER_OF_LAUNCH, NUMBER_OF_ROUNDS, RATING_ROTATION_DAYS, REVIEW_ROTATION_DAYS},
        {ON_RATING_ROTATION_DAYS, ON_REVIEW_ROTATION_DAYS}, today);
    if (!unreadable.empty()) {
        // Counted afresh rather than trusted: a broken count must not bring a prompt at every boot.
        Log::Warning("FeedbackManager: stored " + unreadable + "; counted as a first launch");
        m_numberOfBoot.Set(0);
        m_numberOfRounds.Set(0);
        m_onRatingRotationDays.Set(false);
        m_onReviewRotationDays.Set(false);
        // The empty date sends the record through the first-launch branch below, which resets the
        // launch count and both rest counts.
        m_lastLaunch.Set("");
    }
    if (m_lastLaunch.Get().empty()) {
        m_lastLaunch.Set(today);
        m_numberOfLaunch.Set(1);
        m_numberOfRatingRotationDays.Set(0);
        m_numberOfReviewRotationDays.Set(0);
        return;
    }
    // A rest period counts launch dates, not elapsed days: with 3 rotation days it ends at the
    // third new date on which the game starts, however far apart those are.
    if (m_lastLaunch.Get() != today) {
        m_numberOfLaunch.Set(m_numberOfLaunch.Get() + 1);
        if (m_onRatingRotationDays.Get()) {
            m_numberOfRatingRotationDays.Set(m_numberOfRatingRotationDays.Get() + 1);
            HasCompletedRotationDays(m_numberOfRatingRotationDays, m_onRatingRotationDays);
        }
        if (m_onReviewRotationDays.Get()) {
            m_numberOfReviewRotationDays.Set(m_numberOfReviewRotationDays.Get() + 1);
            HasCompletedRotationDays(m_numberOfReviewRotationDays, m_onReviewRotationDays);
        }
    }
    m_lastLaunch.Set(today);
}

// Count and flag are cleared together, so the next rest period starts from 0 again.
void FeedbackManager::HasCompletedRotationDays(PersistentInt& _days, PersistentBool& _enabled) {
    if (_days.Get() < m_rotationDays) return;
    _days.Set(0);
    _enabled.Set(false);
}

void FeedbackManager::IncreaseNumberOfBoot() {
    if (!PreferenceStore::Current().HasKey(NUMBER_OF_BOOT_KEY)) m_numberOfBoot.Set(0);
    m_numberOfBoot.Set(m_numberOfBoot.Get() + 1);
}

void FeedbackManager::OnBoot() {
    if (m_bootCounted) return;
    m_bootCounted = true;
    IncreaseNumberOfBoot();
}

// While the prompt rests, the boot count is kept rather than reset, so a threshold reached in that
// time brings the prompt at the first check after the rest.
bool FeedbackManager::VerifiedOnXBoot() {
    if (VerifiedOnRotationDays(m_numberOfRatingRotationDays.Get(), m_onRatingRotationDays.Get())) return false;
    if (m_numberOfBoot.Get() < m_displayPopupOnXBoot) return false;
    // The new identifier is made before the event, so that whatever the event sets off already
    // runs under it.
    if (AnalyticsManager* a = GameStateManager::AnalyticsManager()) a->GenerateUniqueRatingIdentifier();
    if (m_onRatingScreenShown) m_onRatingScreenShown->Raise();
    m_numberOfBoot.Set(0);
    return true;
}

// The same rule as for the rating prompt, but on completed rounds and with its own rest period, so
// one prompt can rest while the other appears.
void FeedbackManager::VerifiedOnXRounds() {
    if (VerifiedOnRotationDays(m_numberOfReviewRotationDays.Get(), m_onReviewRotationDays.Get())) return;
    if (m_numberOfRounds.Get() < m_displayPopupOnXRounds) return;
    if (AnalyticsManager* a = GameStateManager::AnalyticsManager()) a->GenerateUniqueReviewIdentifier();
    if (m_onReviewScreenShown) m_onReviewScreenShown->Raise();
    m_numberOfRounds.Set(0);
}

void FeedbackManager::ResetRotationDays() {
    m_onRatingRotationDays.Set(false);
    m_numberOfRatingRotationDays.Set(0);
    m_onReviewRotationDays.Set(false);
    m_numberOfReviewRotationDays.Set(0);
}

// The name must match exactly, and the first match wins. The result points into
// m_platformsSetting, so it must not be kept across a change of that list; null means no entry.
const PlatformSetting* FeedbackManager::GetPlatformSetting(const std::string& _platform) const {
    for (const PlatformSetting& s : m_platformsSetting)
        if (s.m_platform == _platform) return &s;
    return nullptr;
}

}  // namespace gecko
