/*
 * Checks what the analytics triggers hand to the analytics and attribution services, by installing
 * one recorder as both and comparing what it stored. The fixture builds the game environment,
 * plugs the recorder in and sets the wallet to 250, so the expected amounts are known before a
 * trigger runs. The direct tests call a trigger and read the recorder at once. The start-up tests
 * put the setup component into a scene and step frames until the country look-up has answered or
 * failed. Events pile up in the recorder, so a check that counts them has to clear it or start
 * from an empty one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsServices.h"
#include "platform/core/Log.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "platform/storage/DataFolder.h"
#include "progression/EconomyManager.h"
#include "progression/UpgradeManager.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsServiceSetup.h"
#include "support/game/GameTestEnv.h"
#include "support/TinyCollector.h"

namespace gecko {
namespace {

using test::GameTestEnv;
using test::TinyCollector;

// Both services, recording what they were handed.
struct Recorder : AnalyticsService, AttributionService {
    // One LogEvent call. The parameters keep their types, so a test can tell the text "3" from the
    // integer 3.
    struct Logged {
        std::string kind, name;
        std::vector<EventParameter> parameters;
    };
    // One TrackEvent call. Names and values alternate in a single list of strings, so types are
    // not visible on this side.
    struct Tracked {
        std::string kind, name;
        std::vector<std::string> keysAndValues;
    };
    std::vector<Logged> logged;
    std::vector<Tracked> tracked;
    // Succeeds at once, so the start-up tests do not depend on a real service being present.
    bool CheckDependencies(std::string& status) override {
        status = "Available";
        return true;
    }
    void LogEvent(const std::string& kind, const std::string& name, const std::vector<EventParameter>& p) override {
        logged.push_back({kind, name, p});
    }
    void TrackEvent(const std::string& kind, const std::string& name, const std::vector<std::string>& kv) override {
        tracked.push_back({kind, name, kv});
    }
};

// Members are built in the order they are declared: the environment has to exist before the
// manager is looked up through GameStateManager for the reference.
struct AnalyticsFixture : ::testing::Test {
    GameTestEnv env;
    Recorder rec;
    AnalyticsManager& a = *GameStateManager::AnalyticsManager();
    void SetUp() override {
        // The same object goes in twice, once for each interface: LogEvent fills one list and
        // TrackEvent the other, which lets a test see which service an event reached.
        a.SetServices(&rec, &rec);
        // This amount comes back later as "wallet_coin:double=250" and, as text, in the post-match
        // wallet.
        GameStateManager::EconomyManager()->SetMoney(250);
    }
};

// "name:type=value" for each parameter, in order.
std::vector<std::string> Shape(const std::vector<EventParameter>& params) {
    // One list of strings compares names, types, values, order and count in a single check. A
    // double parameter currency_amount holding 2.5 becomes "currency_amount:double=2.5".
    std::vector<std::string> out;
    for (const EventParameter& p : params) out.push_back(p.name + ":" + TypeName(p.type) + "=" + p.ValueText());
    return out;
}

// Each row fires one trigger and states the event it must produce. The expected texts also pin the
// formatting: "Green Gecko" and "Tap to jump" arrive with underscores, while the rating's "Results
// screen" keeps its blank. The story row's level joins three arguments, so level 3, stage2 and 5
// give "3_stage2_5".
TEST_F(AnalyticsFixture, EveryTriggerSendsItsParametersInOrderWithTheirTypes) {
    // Differs from the wallet's 250 on purpose of the endless row: 140 in the event shows that the
    // post-match figure was sent and not the current balance.
    a.m_walletPostMatch = "140";
    const struct Case {
        const char* what;
        std::function<void()> trigger;
        const char* kind;
        const char* name;  // the authored event name
        std::vector<std::string> shape;
        // Whether the attribution service must get a copy too. The global, session and equipped
        // skin rows expect none.
        bool attribution;
    } cases[] = {
        {"global", [&] { a.TriggerGlobalEvent("e", 1, "d", 2, "s", 3, "u", "v"); }, "GLOBAL", "global",
         {"event_id:string=", "timestamp:string=", "activtiy_date:string=", "activtiy_hour:string=",
          "session_id:string=", "session_number:string=", "user_id:string=", "schema_version:string="},
         false},
        {"session", [&] { a.TriggerSessionEvent(); }, "SESSION", "session",
         {"session_length:integer=0", "wallet_coin:double=250"}, false},
        {"purchase", [&] { a.TriggerVirtualCurrencyPurchaseEvent(150, "Skins", "Green Gecko"); },
         "VIRTUAL_CURRENCY_PURCHASE", "virtual_currency_purchase",
         {"currency_name:string=Energy", "currency_amount:double=150", "product_family:string=Skins",
          "product_id:string=Green_Gecko"},
         true},
        {"empty product", [&] { a.TriggerVirtualCurrencyPurchaseEvent(2.5, "Upgrades", ""); },
         "VIRTUAL_CURRENCY_PURCHASE", "virtual_currency_purchase",
         {"currency_name:string=Energy", "currency_amount:double=2.5", "product_family:string=Upgrades",
          "product_id:string="},
         true},
        {"story loss", [&] { a.TriggerMatchEvent("loss", a.GetCurrentStage(2), "3", "5"); }, "MATCH", "match",
         {"game_mode:string=story", "end_reason:string=loss", "game_tier:string=stage2",
          "game_level:string=3_stage2_5"},
         true},
        {"endless", [&] { a.TriggerEndlessMatchEvent("42", a.GetCurrentStage(1), "17", a.GetWalletPostMatch()); },
         "MATCH", "match",
         {"game_mode:string=endless", "score:string=42", "distance:string=17", "wallet_post_match:string=140",
          "game_tier:string=stage1"},
         true},
        {"ftue", [&] { a.TriggerFTUEEvent("v2", 3, "Tap to jump"); }, "FTUE", "ftue",
         {"ftue_version:string=v2", "ftue_step:integer=3", "ftue_step_description:string=Tap_to_jump"}, true},
        {"cta", [&] { a.TriggerCTAEvent("CTA_x", "cta_link_opened", "https://a.example", a.GetResultScreen()); },
         "CTA_DONATION", "cta_donation",
         {"cta_id:string=CTA_x", "cta_event:string=cta_link_opened", "cta_link:string=https://a.example",
          "cta_location:string=results_screen"},
         true},
        {"rating", [&] { a.TriggerFeedbackEvent("RATING_x", "Results screen", "rating", "rating_shown"); },
         "RATING", "rating",
         {"rating_id:string=RATING_x", "location:string=Results screen", "event_name:string=rating",
          "event_type:string=rating_shown"},
         true},
        {"equipped skin", [&] { a.TriggerEquipedSkinEvent("Green", "1", "2", "3", "4"); },
         "VIRTUAL_CURRENCY_PURCHASE", "virtual_currency_purchase",
         {"Skin_name:string=Green", "size:string=1", "speed:string=2", "energy_multiplier:string=3",
          "node_speed:string=4"},
         false},
    };
    for (const Case& c : cases) {
        // The rows share one recorder. Without clearing both lists, the count of one below would
        // include the events of earlier rows.
        rec.logged.clear();
        rec.tracked.clear();
        c.trigger();
        // An ASSERT, because the next lines read element 0. A failure here ends the whole test, so
        // the later rows do not run.
        ASSERT_EQ(rec.logged.size(), 1u) << c.what;
        EXPECT_EQ(rec.logged[0].kind, c.kind) << c.what;
        EXPECT_EQ(rec.logged[0].name, c.name) << c.what;
        EXPECT_EQ(Shape(rec.logged[0].parameters), c.shape) << c.what;
        ASSERT_EQ(rec.tracked.size(), c.attribution ? 1u : 0u) << c.what;
        if (!c.attribution) continue;
        // The attribution copy: same name, same keys and values, alternating, same order.
        std::vector<std::string> kv;
        // The expected copy is rebuilt from the logged event, so the two services are compared
        // with each other: four parameters must give eight strings, name before value.
        for (const EventParameter& p : rec.logged[0].parameters) {
            kv.push_back(p.name);
            kv.push_back(p.ValueText());
        }
        EXPECT_EQ(rec.tracked[0].name, c.name) << c.what;
        EXPECT_EQ(rec.tracked[0].keysAndValues, kv) << c.what;
    }
}

// Two separate reasons to stay silent: first no network, then the player's refusal to share. Each
// is lifted again before the test goes on, so that one cannot hide the other.
TEST_F(AnalyticsFixture, NoNetworkSendsNothingAndSharingOffSendsNothing) {
    NullDeviceInfo offline;
    offline.SetNetworkReachable(false);
    // The engine is given a pointer to a local object, which has to be taken out again before the
    // test ends.
    env.engine.SetDevice(&offline);
    // Buying an upgrade offline still completes the purchase.
    UpgradeManager* upgrades = GameStateManager::UpgradeManager();
    // The list is checked for content after Init because front() on an empty list is undefined.
    upgrades->Init();
    ASSERT_FALSE(upgrades->GetListOfUpgrades().empty());
    // Taken by value, so the price stays the one read before the purchase, whatever buying does to
    // the list.
    const Upgrade first = upgrades->GetListOfUpgrades().front();
    // One coin more than the price: a balance of exactly 1 afterwards shows that the price was
    // taken, and taken once.
    GameStateManager::EconomyManager()->SetMoney(first.m_price + 1);
    upgrades->BuyUpgrade(first, true);
    EXPECT_EQ(GameStateManager::EconomyManager()->Money(), 1.0) << "the coins were taken";
    a.TriggerVirtualCurrencyPurchaseEvent(50, "Upgrades", "Speed");
    a.TriggerInitEvent();
    a.TriggerSessionEvent();
    // Covers the upgrade bought above as well as the three triggers called directly.
    EXPECT_TRUE(rec.logged.empty());
    EXPECT_TRUE(rec.tracked.empty());
    // Ends the offline part and drops the pointer to the local device. Left in place, it would
    // keep the last match event from being sent, and the sharing checks would prove nothing.
    env.engine.SetDevice(nullptr);

    a.SetSharingStatistics(false);
    a.TriggerMatchEvent("win", "stage1", "1", "1003");
    EXPECT_TRUE(rec.logged.empty());
    EXPECT_EQ(PreferenceStore::Current().GetInt(AnalyticsManager::SHARE_STATISTICS_KEY), 0) << "the choice is kept";
    a.SetSharingStatistics(true);
    a.TriggerMatchEvent("win", "stage1", "1", "1003");
    // One event and not two: the match reported while sharing was off is dropped, not held back
    // for later.
    EXPECT_EQ(rec.logged.size(), 1u);
}

// Looks at the layout of the identifiers and at the match log, which is only text kept in the
// manager.
TEST_F(AnalyticsFixture, IdentifiersAndTheArrivalLog) {
    a.GenerateUniqueReviewIdentifier();
    a.GenerateUniqueRatingIdentifier();
    const std::string review = a.GetUniqueReviewIdentifier(), rating = a.GetUniqueRatingIdentifier();
    // Prefix, GUID and digits: 6 + 36 + 14 = 56 characters. The rating's prefix ends in an
    // underscore, so that identifier has 57.
    ASSERT_EQ(review.size(), 6u + 36u + 14u);
    EXPECT_EQ(review.substr(0, 6), "REVIEW");
    // The first group of a GUID has 8 characters, so its dash stands at index 14. A separator
    // after the prefix would move it to 15.
    EXPECT_EQ(review[6 + 8], '-') << "the GUID follows the prefix directly";
    ASSERT_EQ(rating.size(), 7u + 36u + 14u);
    EXPECT_EQ(rating.substr(0, 7), "RATING_");
    // Skips the prefix and the GUID, 43 characters, and leaves the 14 that must all be digits.
    for (char c : rating.substr(7 + 36)) EXPECT_TRUE(c >= '0' && c <= '9');
    a.GenerateUniqueRatingIdentifier();
    EXPECT_NE(a.GetUniqueRatingIdentifier(), rating);

    // Each call appends one line made of the level, the stage and the last argument. The result
    // "win" does not appear in it, and the blank before the line break is part of the format.
    a.LogMatchEvent("win", "stage2", "3", "5");
    a.LogMatchEvent("win", "stage2", "3", "6");
    EXPECT_EQ(a.m_matchEventLog, "3_stage2_5 \n3_stage2_6 \n");
    EXPECT_TRUE(rec.logged.empty()) << "the arrival log sends nothing";
    // Takes the wallet as it is now and keeps it as text, here the fixture's 250.
    a.InitWalletPostMatch();
    EXPECT_EQ(a.GetWalletPostMatch(), "250");
}

// The device identifier lives in a file under the data folder. The test reads it, reads it again,
// then damages the file to see a new one made.
TEST_F(AnalyticsFixture, DeviceFactsComeFromTheDeviceAndTheIdIsRandomAndKept) {
    const std::string id = DeviceInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), id) << "made once, then read back";
    const auto file = DataFolder::Root() / DeviceInfo::DEVICE_UNIQUE_IDENTIFIER_FILE;
    ASSERT_TRUE(std::filesystem::exists(file));
    // Replaces the stored identifier by text of the wrong form. The next call must neither return
    // these 7 characters nor remember the old identifier, so it has to look at the file again.
    test::WriteFile(file, "garbage");
    const std::string fresh = DeviceInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(fresh.size(), 36u);
    EXPECT_NE(fresh, id);

    const DeviceInfo& d = DeviceInfo::Current();
    EXPECT_GT(d.SystemMemoryMB(), 0);
    EXPECT_GE(d.ProcessorCount(), 1);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // name starts with "(UTC".
    EXPECT_EQ(d.TimeZoneName().rfind("(UTC", 0), 0u) << d.TimeZoneName();
    EXPECT_FALSE(d.OperatingSystemText().empty());
    // The last pair is the fallback: a code with no known language gives "Unknown", not an empty
    // name.
    const std::pair<const char*, const char*> languages[] = {{"en", "English"}, {"fr", "French"}, {"xx", "Unknown"}};
    for (const auto& [code, name] : languages) EXPECT_EQ(LanguageNameOf(code), name) << code;
    const std::pair<const char*, const char*> platforms[] = {
        {"Linux", "LinuxPlayer"}, {"Android", "Android"}, {"iOS", "IPhonePlayer"}, {"Windows", "WindowsPlayer"}};
    for (const auto& [sdl, name] : platforms) EXPECT_EQ(PlatformNameOf(sdl), name) << sdl;
}

// The setup behaviour as a scene holds it: start-up check, country look-up, INIT then CLIENT_INIT.
struct SetupRun {
    AnalyticsFixture& f;
    // Only creates the object. The look-up advances while frames run, so a caller has to follow
    // this with RunUntil.
    void Start() {
        GameObject& o = f.env.engine.CreateObject("AnalyticsServiceSetup");
        o.AddComponent<AnalyticsServiceSetup>();
    }
    // Steps frames until the condition holds and returns false when they run out. The sleep is
    // real time, which the HTTP answer needs however fast the frames are: 2000 frames allow at
    // least 4 seconds. The condition is tested after a frame, so at least one always runs.
    bool RunUntil(const std::function<bool()>& done, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            f.env.Frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

// The successful path from the HTTP answer to the two start-up events, with the country taken from
// the collector's default reply.
TEST_F(AnalyticsFixture, TheCountryLookUpSendsInitThenClientInit) {
    TinyCollector geo;
    a.m_geolocationAddress = geo.Url();
    // Something has to be in the match log beforehand, or the check further down that start-up
    // emptied it would pass by itself.
    a.m_matchEventLog = "1_stage1_1002 \n";
    LogCapture cap;
    SetupRun run{*this};
    run.Start();
    // Waits for the second event, since the lines below read elements 0 and 1.
    ASSERT_TRUE(run.RunUntil([&] { return rec.logged.size() >= 2; }));
    EXPECT_TRUE(a.IsAnalyticsServiceInit());
    EXPECT_EQ(a.m_countryCode, "FR");
    EXPECT_EQ(rec.logged[0].kind, "INIT");
    EXPECT_EQ(Shape(rec.logged[0].parameters),
              (std::vector<std::string>{"country:string=FR", "platform:string=LinuxPlayer", "wallet_coin:double=250"}));
    EXPECT_EQ(rec.logged[1].kind, "CLIENT_INIT");
    std::vector<std::string> names;
    // The values depend on the machine, so mostly names, order and type are checked. Numbers such
    // as RAM and cores are sent as strings here.
    for (const EventParameter& p : rec.logged[1].parameters) {
        names.push_back(p.name);
        EXPECT_EQ(p.type, EventParameter::Type::String) << p.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"bundle_id", "client_game_version", "device_name", "device_language",
                                               "device_ram", "device_cores", "device_type", "os_version", "timezone",
                                               "analytics_sdk_version"}));
    // Indexes follow the list of names above: 3 is device_language and 5 is device_cores. stoi
    // throws on text that is no number, which also fails the test.
    EXPECT_EQ(rec.logged[1].parameters[3].text, "English");
    EXPECT_GT(std::stoi(rec.logged[1].parameters[5].text), 0);
    EXPECT_TRUE(rec.tracked.empty()) << "start-up events stay off the attribution service";
    EXPECT_TRUE(a.m_matchEventLog.empty());
    EXPECT_TRUE(cap.Contains(LogLevel::Info, "Current Country: FR"));
    EXPECT_TRUE(cap.Contains(LogLevel::Info, "Two-Letter Country Code: FR"));
}

// Whatever goes wrong with the look-up, the outcome must be one log line and no INIT or
// CLIENT_INIT.
TEST_F(AnalyticsFixture, AFailedLookUpIsLoggedAndSendsNoStartUpEvent) {
    TinyCollector geo;
    const struct {
        const char* what;
        std::string address;
        int status;
        std::string reply;
        const char* logged;
        LogLevel level;
    } cases[] = {
        // Nothing to ask is no failure: one information line, no error.
        {"no address", "", 200, "", "No geolocation address is set: the country look-up is skipped", LogLevel::Info},
        {"HTTP error", geo.Url(), 503, "{}", "Failed to get location information: HTTP 503", LogLevel::Error},
        {"no country", geo.Url(), 200, "<html>", "names no country", LogLevel::Error},
        {"nobody there", "http://127.0.0.1:9", 200, "", "Failed to get location information: ", LogLevel::Error},
    };
    for (const auto& c : cases) {
        // The reply must be in place before the component starts. It matters only to the two rows
        // whose address is the collector's.
        geo.AnswerCountry(c.status, c.reply);
        a.m_geolocationAddress = c.address;
        // A new capture for each row, so that a line logged by an earlier row cannot end this
        // row's wait.
        LogCapture cap;
        SetupRun run{*this};
        run.Start();
        ASSERT_TRUE(run.RunUntil([&] { return cap.Contains(c.level, c.logged); })) << c.what;
        // The condition never holds, so this simply runs five more frames, giving an event sent
        // after the log line time to show up. The false it returns is expected.
        run.RunUntil([] { return false; }, 5);
        if (c.level != LogLevel::Error) {
            EXPECT_FALSE(cap.Contains(LogLevel::Error, "location")) << c.what;
        }
        // The recorder is not cleared between rows, so an event from any row so far would fail
        // here.
        EXPECT_TRUE(rec.logged.empty()) << c.what;
        EXPECT_TRUE(a.m_countryCode.empty()) << c.what;
    }
}

}  // namespace
}  // namespace gecko
