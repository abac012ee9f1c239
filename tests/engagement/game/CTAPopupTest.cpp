/*
 * Tests when the donation popup comes up, what it shows and how its link is opened.
 * CTAPopupManager keeps its counters and content index in PreferenceStore, so successive Launch
 * objects within one environment behave like separate starts of the game. The rules for boots,
 * failures and levels end in a chosen content, a location and a logged analytics event;
 * CTAPopupController then opens the link through the device layer. Several checks count those
 * logged events, which pile up for as long as the environment lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engagement/CTAPopupManager.h"
#include "engagement/LaunchCalendar.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "screens/CTAPopupController.h"
#include "services/AnalyticsManager.h"
#include "engagement/game/LaunchTestSupport.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

struct PinnedDay {
    explicit PinnedDay(const std::string& d) { LaunchCalendar::SetTodayForTests(d); }
    ~PinnedDay() { LaunchCalendar::SetTodayForTests(std::nullopt); }
};

using Launch = CTALaunch;

// Counts popups by their analytics trace, leaving out attribution events of the same kind. The
// total covers the whole environment, so compare it with an earlier count.
int Shown(const GameTestEnv& env) {
    int n = 0;
    for (const auto& e : env.registry->m_analyticsManager->m_loggedEvents)
        if (e.kind == "CTA_DONATION" && !e.attribution && e.Value("cta_event") == "cta_shown") ++n;
    return n;
}

}  // namespace

TEST(CTAPopup, StartUpPopupWaitsForTheLaunchDaysThenComesEveryFewBoots) {
    GameTestEnv env;
    struct Row {
        const char* day;
        int launchDays;  // NUMBER_OF_LAUNCH after the start
        int boots;       // NUMBER_OF_BOOT after the boot
        bool popup;
    };
    // Three launch days before boots count; a popup every second counted boot.
    const Row rows[] = {
        {"2026-03-01", 1, 0, false}, {"2026-03-01", 1, 0, false}, {"2026-03-02", 2, 0, false},
        {"2026-03-04", 3, 1, false}, {"2026-03-04", 3, 0, true},  {"2026-03-04", 3, 1, false},
        {"2026-03-05", 4, 0, true},
    };
    int expected = 0;
    for (const Row& r : rows) {
        Launch launch(r.day, 3, 2);
        launch.m.OnBoot();
        launch.m.OnBoot();  // the menu loaded again in the same process: no second boot
        // The bool adds 0 or 1, giving the running total that Shown must match, since the events
        // of earlier rows remain.
        expected += r.popup;
        SCOPED_TRACE(r.day);
        EXPECT_EQ(PreferenceStore::Current().GetInt(CTAPopupManager::NUMBER_OF_LAUNCH), r.launchDays);
        EXPECT_EQ(PreferenceStore::Current().GetInt(CTAPopupManager::NUMBER_OF_BOOT_KEY), r.boots);
        EXPECT_EQ(launch.m.IsCTAPopupTriggered(), r.popup);
        EXPECT_EQ(Shown(env), expected);
        if (r.popup) {
            EXPECT_EQ(launch.m.GetCurrentLocation(), "startup");
        }
    }
}

TEST(CTAPopup, ContentsComeInTurnAcrossLaunchesAndAnIndexPastTheEndStartsOver) {
    GameTestEnv env;
    // The stored index names the content to show next. Index 2 is the last entry, so showing it
    // wraps the index to 0.
    PreferenceStore::Current().SetInt(CTAPopupManager::CTA_CONTENT_INDEX, 2);
    {
        // The scope ends this launch before the index is overwritten for the next one.
        Launch launch("2026-03-01", 1, 1);
        launch.m.SetRandomCTAPopupContent("startup");
        EXPECT_EQ(launch.m.GetCurrentContent().m_name, "games");
        EXPECT_EQ(PreferenceStore::Current().GetInt(CTAPopupManager::CTA_CONTENT_INDEX), 0);
        const std::string& id = launch.m.GetCTAIdentifier();
        // The identifier is 54 characters: the prefix, a part of 36 and a tail of 14. The dash
        // checked below, at position 12, follows the first eight characters of the middle part.
        ASSERT_EQ(id.size(), 4u + 36u + 14u);
        EXPECT_EQ(id.substr(0, 4), "CTA_");
        EXPECT_EQ(id[4 + 8], '-');
    }
    PreferenceStore::Current().SetInt(CTAPopupManager::CTA_CONTENT_INDEX, 7);  // the list got shorter
    Launch launch("2026-03-01", 1, 1);
    launch.m.SetRandomCTAPopupContent("startup");
    EXPECT_EQ(launch.m.GetCurrentContent().m_name, "donate");
}

// A failure popup needs both enough failures and a high enough level. Two failures on level 2 meet
// the first rule only, so the count stays at 2; the third comes on level 3, shows the popup and
// clears the count. The failure rule is therefore "at least", not "exactly".
TEST(CTAPopup, FailScreenAndLevelRules) {
    GameTestEnv env;
    Launch launch("2026-03-01", 1, 5);
    CTAPopupManager& m = launch.m;
    m.m_displayPopupOnXLevelReached = 3;
    m.m_displayOnXFail = 2;
    // Below the level: counted, not shown.
    m.IncreaseNumberOfFail();
    m.VerifiedOnFailScreenAt(2);
    m.IncreaseNumberOfFail();
    m.VerifiedOnFailScreenAt(2);
    EXPECT_FALSE(m.IsCTAPopupTriggered());
    EXPECT_EQ(m.m_numberOfFail.Get(), 2);
    m.IncreaseNumberOfFail();
    m.VerifiedOnFailScreenAt(3);
    EXPECT_TRUE(m.IsCTAPopupTriggered());
    EXPECT_EQ(m.GetCurrentLocation(), "results_screen");
    EXPECT_EQ(m.m_numberOfFail.Get(), 0);

    // The level rule fires on the exact level only.
    const int before = Shown(env);
    m.VerifiedOnXLevelReachedAt(4);
    EXPECT_EQ(Shown(env), before);
    m.VerifiedOnXLevelReachedAt(3);
    EXPECT_EQ(Shown(env), before + 1);
}

// Init removes entries it can't show: one without a description and one whose link is plain http.
// The logged positions are those before removal, so the third entry is still reported as 2.
TEST(CTAPopup, EntriesThatCannotBeShownAreSkippedWithTheirField) {
    GameTestEnv env;
    CTAPopupManager m;
    m.m_CTAContents = {Content("donate"), Content("broken"), Content("plain")};
    m.m_CTAContents[1].m_description.clear();
    m.m_CTAContents[2].m_externalLink = "http://geckorun.example/";
    LogCapture log;
    m.Init();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/m_CTAContents/1/m_description"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/m_CTAContents/2/m_externalLink"));
    ASSERT_EQ(m.m_CTAContents.size(), 1u);
    // With nothing usable a due popup is logged and the flow goes on.
    m.m_CTAContents.clear();
    m.SetRandomCTAPopupContent("startup");
    EXPECT_FALSE(m.IsCTAPopupTriggered());
}

TEST(CTAPopup, ABurstOfTapsOpensTheLinkOnceThroughTheCheckedOpener) {
    GameTestEnv env;
    // The popup is not handed a manager, so the content has to be set on the registry's own.
    CTAPopupManager& m = *env.registry->m_CTAPopupManager;
    m.m_CTAContents = {Content("donate")};
    m.Init();
    m.SetRandomCTAPopupContent("results_screen");
    GameObject& obj = env.engine.CreateObject("Popup");
    auto& popup = obj.AddComponent<CTAPopupController>();
    env.Frames(1);
    popup.OpenCTAURL("https://geckorun.example/donate");
    popup.OpenCTAURL("https://geckorun.example/donate");
    // Sixty frames make a second, so this tap falls inside the two-second window; the 70 frames
    // further down bring the total to 130, past the 120 that end it.
    env.Frames(60);  // one second: still the same burst
    popup.OpenCTAURL("https://geckorun.example/donate");
    // The cast holds only because the test environment runs on NullDeviceInfo, which records
    // links.
    const auto& links = static_cast<const NullDeviceInfo&>(DeviceInfo::Current()).OpenedLinks();
    EXPECT_EQ(links.size(), 1u);
    // The ignored taps must not log an event either.
    EXPECT_EQ(env.registry->m_analyticsManager->CountEvents("CTA_DONATION"), 2) << "shown, then opened once";
    env.Frames(70);  // past the two seconds
    popup.OpenCTAURL("javascript:alert(1)");
    EXPECT_EQ(links.size(), 1u) << "the opener refuses what is not https: or mailto:";
    const AnalyticsManager::Event* last = env.registry->m_analyticsManager->LastEvent("CTA_DONATION");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Value("cta_event"), "cta_link_opened");
    EXPECT_EQ(last->Value("cta_location"), "results_screen");
}
