/*
 * Three rules, on boots, failures and the level reached, share one path: when a rule holds,
 * SetRandomCTAPopupContent takes the next content and raises the display event. Init has to run
 * before OnBoot, since it filters the contents, repairs the stored record and counts the launch
 * day that the boot rule reads. The counters and the list position are persistent, so the rules
 * carry on across restarts, while the chosen content, its location and its identifier stay in
 * memory for listeners to read.
 */
#include "engagement/CTAPopupManager.h"

#include "engagement/LaunchCalendar.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "services/AnalyticsManager.h"
#include "story/LevelController.h"

namespace gecko {

// One entry can yield several problems. DropUnusableContents parses the index back out of the
// field path, as in "/m_CTAContents/2/m_buttonText", so the two must change together. The name and
// the picture are not checked.
std::vector<CTAContentProblem> CTAPopupManager::CheckContents(const std::vector<CTAContent>& contents) {
    std::vector<CTAContentProblem> out;
    for (size_t i = 0; i < contents.size(); ++i) {
        const CTAContent& c = contents[i];
        const std::string at = "/m_CTAContents/" + std::to_string(i) + "/";
        if (c.m_description.empty()) out.push_back({at + "m_description", "missing: the popup would have no text"});
        if (c.m_buttonText.empty()) out.push_back({at + "m_buttonText", "missing: the popup's button would be blank"});
        std::string reason;
        if (c.m_externalLink.empty())
            out.push_back({at + "m_externalLink", "missing: the popup would lead nowhere"});
        else if (!IsSafeOutsideAddress(c.m_externalLink, &reason))
            out.push_back({at + "m_externalLink", "the link opener refuses it: " + reason});
    }
    return out;
}

void CTAPopupManager::DropUnusableContents() {
    std::vector<CTAContentProblem> problems = CheckContents(m_CTAContents);
    if (problems.empty()) return;
    std::vector<bool> bad(m_CTAContents.size(), false);
    for (const CTAContentProblem& p : problems) {
        Log::Error(std::string(CONFIG_FILE) + ": " + p.field + ": " + p.message + "; that popup is skipped");
        // stoul stops at the first character that is no digit, so "2/m_buttonText" gives 2.
        const size_t index = std::stoul(p.field.substr(std::string("/m_CTAContents/").size()));
        if (index < bad.size()) bad[index] = true;
    }
    std::vector<CTAContent> kept;
    for (size_t i = 0; i < m_CTAContents.size(); ++i)
        if (!bad[i]) kept.push_back(m_CTAContents[i]);
    m_CTAContents = std::move(kept);
}

void CTAPopupManager::Init() {
    DropUnusableContents();
    m_isCTAPopupTriggered = false;
    const std::string today = LaunchCalendar::Today();
    const std::string unreadable = LaunchCalendar::UnreadableStoredLaunch(
        LAST_LAUNCH, {NUMBER_OF_BOOT_KEY, NUMBER_OF_LAUNCH, NUMBER_OF_FAIL, CTA_CONTENT_INDEX}, {}, today);
    if (!unreadable.empty()) {
        // Counted afresh rather than trusted: a broken count must not bring a popup at every boot.
        Log::Warning("CTAPopupManager: stored " + unreadable + "; counted as a first launch");
        m_numberOfBoot.Set(0);
        m_numberOfFail.Set(0);
        m_CTAContentIndex.Set(0);
        m_lastLaunch.Set("");
    }
    // Read only after the repair above, so that a broken index is not carried into this run.
    m_currentPopupIndex = m_CTAContentIndex.Get();
    // An empty date means a first launch or a repaired record, and both start at 1. A second
    // launch on the same date leaves the count alone.
    if (m_lastLaunch.Get().empty()) {
        m_numberOfLaunch.Set(1);
    } else if (m_lastLaunch.Get() != today) {
        m_numberOfLaunch.Set(m_numberOfLaunch.Get() + 1);
    }
    m_lastLaunch.Set(today);
}

void CTAPopupManager::OnBoot() {
    if (m_bootCounted) return;
    m_bootCounted = true;
    IncreaseNumberOfBoot();
    VerifiedOnXBoot();
}

// Boots before the required launch day are not counted at all. With the defaults (day 2, 3 boots)
// the popup comes at the third boot counted from the second launch day on.
void CTAPopupManager::IncreaseNumberOfBoot() {
    if (VerifiedOnXDaysOnwards()) m_numberOfBoot.Set(m_numberOfBoot.Get() + 1);
}

void CTAPopupManager::VerifiedOnXBoot() {
    if (!VerifiedOnXDaysOnwards() || m_numberOfBoot.Get() < m_displayPopupOnXBoot) return;
    m_numberOfBoot.Set(0);
    SetRandomCTAPopupContent(LOCATION_STARTUP);
}

int CTAPopupManager::CurrentLevel() const {
    LevelController* lc = LevelController::Instance();
    return lc ? lc->GetCurrentLevel() : 0;
}

void CTAPopupManager::VerifiedOnFailScreen() { VerifiedOnFailScreenAt(CurrentLevel()); }

void CTAPopupManager::VerifiedOnXLevelReached() { VerifiedOnXLevelReachedAt(CurrentLevel()); }

// Failures at lower levels still add up, because the count is reset only once both tests pass.
// Unlike the other two rules, this one does not wait for a launch day.
void CTAPopupManager::VerifiedOnFailScreenAt(int _level) {
    if (!m_displayPopupOnFailScreen || _level < m_displayPopupOnXLevelReached) return;
    if (m_numberOfFail.Get() < m_displayOnXFail) return;
    m_numberOfFail.Set(0);
    SetRandomCTAPopupContent(LOCATION_RESULTS);
}

// The level must match exactly, so levels beyond it bring no popup from this rule.
void CTAPopupManager::VerifiedOnXLevelReachedAt(int _level) {
    if (VerifiedOnXDaysOnwards() && _level == m_displayPopupOnXLevelReached)
        SetRandomCTAPopupContent(LOCATION_RESULTS);
}

void CTAPopupManager::SetRandomCTAPopupContent(const std::string& _location) {
    if (m_CTAContents.empty()) {
        Log::Warning(std::string(CONFIG_FILE) + ": /m_CTAContents: no usable popup; none is shown");
        return;
    }
    // An index stored past the end (the list got shorter) starts the turn again.
    if (m_currentPopupIndex < 0 || m_currentPopupIndex >= static_cast<int>(m_CTAContents.size()))
        m_currentPopupIndex = 0;
    m_isCTAPopupTriggered = true;
    m_currentContent = m_CTAContents[static_cast<size_t>(m_currentPopupIndex)];
    // The turn wraps at the end: with 3 contents, showing index 2 stores (2 + 1) % 3 = 0 for the
    // next popup.
    m_currentPopupIndex = (m_currentPopupIndex + 1) % static_cast<int>(m_CTAContents.size());
    m_CTAContentIndex.Set(m_currentPopupIndex);
    m_uniqueCTAIdentifier = UniqueIdentifier("CTA_");
    if (AnalyticsManager* a = GameStateManager::AnalyticsManager())
        a->TriggerCTAEvent(m_uniqueCTAIdentifier, "cta_shown", m_currentContent.m_externalLink, _location);
    m_currentLocation = _location;
    // Raised last, so that listeners find the content, identifier and location of this popup
    // already set.
    if (m_onDisplayCTAPopup) m_onDisplayCTAPopup->Raise();
}

}  // namespace gecko
