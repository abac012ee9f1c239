/*
 * Runs the whole game and checks the analytics events it produces: the ones in its local log, the
 * ones an HTTP collector receives and the ones a settings switch holds back. The run tests boot
 * GameApp on a temporary data directory, advance frames and shut it down before they read the log,
 * because quitting writes events too. An event's id ties its logged line to its delivered copy.
 * Launches that share a data directory also share the log, the preferences and the spool of unsent
 * events, and the tests with two launches depend on that.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "integration/GameRun.h"
#include "platform/analytics/EventPipeline.h"
#include "platform/core/EngineFinders.h"
#include "platform/resources/Resources.h"
#include "screens/EndlessModeFailScreenUIController.h"
#include "services/AnalyticsManager.h"
#include "support/game/CountryWait.h"
#include "support/game/FixtureTaps.h"
#include "support/TestEnv.h"
#include "support/TinyCollector.h"

using namespace gecko;
using namespace gecko::test;
using nlohmann::json;

namespace {

// The fixture story with no shield left: uneven taps on both sides finish the three levels of
// stage 1 and the first of stage 2, then an enemy ends the run.
AppOptions LosingRun(const TempDir& data) {
    AppOptions o = UnevenFixtureRun(data);
    o.prefs.push_back({"REMAINING_LIFE", 0});
    return o;
}

// The log holds one JSON object per line in the order written. A damaged line makes the parser
// throw and fails the test, while an absent log gives an empty list.
std::vector<json> LoggedEvents(const TempDir& data) {
    std::vector<json> out;
    std::ifstream in(data.Path() / "analytics" / EventPipeline::kLogFileName);
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
}

// Keeps the parameters' order and dumps values as JSON, so text stays quoted: game_mode="story"
// for a string, but a bare 5 for a number. A comparison therefore also notices a changed type.
std::vector<std::string> Values(const json& e) {
    std::vector<std::string> out;
    for (const json& p : e["parameters"]) out.push_back(p["name"].get<std::string>() + "=" + p["value"].dump());
    return out;
}

}  // namespace

TEST(AnalyticsRun, AStoryRunLogsItsMatchEventsWithTheirAttributionCopies) {
    TempDir data;
    {
        // The inner scope destroys the game before the log is read.
        GameApp app(LosingRun(data));
        ASSERT_TRUE(app.Boot());
        app.RunFrames(1800);
        app.Shutdown();
    }
    const std::vector<json> events = LoggedEvents(data);
    std::vector<std::string> analyticsMatches;
    std::set<std::string> ids;
    for (size_t i = 0; i < events.size(); ++i) {
        const json& e = events[i];
        EXPECT_TRUE(ids.insert(e["id"].get<std::string>()).second) << "ids are unique";
        EXPECT_EQ(e["session"], events[0]["session"]);
        if (e["sink"] != "analytics" || e["kind"] != "MATCH") continue;
        // Positions 1 and 3 of a story match hold the end reason and the level, which gives
        // entries such as "win 1_stage1_1006".
        analyticsMatches.push_back(e["parameters"][1]["value"].get<std::string>() + " " +
                                   e["parameters"][3]["value"].get<std::string>());
        for (const json& p : e["parameters"]) EXPECT_EQ(p["type"], "string");
        // Its attribution copy follows: same name, keys and values in the same order.
        ASSERT_LT(i + 1, events.size());
        const json& copy = events[i + 1];
        EXPECT_EQ(copy["sink"], "attribution");
        EXPECT_EQ(copy["name"], e["name"]);
        EXPECT_EQ(Values(copy), Values(e));
    }
    // The order is part of the check. The final disconnect names the same level as the loss before
    // it and is written as the game quits.
    EXPECT_EQ(analyticsMatches, (std::vector<std::string>{"win 1_stage1_1006", "win 2_stage1_1008",
                                                          "win 3_stage1_1012", "win 1_stage2_2003",
                                                          "loss 2_stage2_2003", "disconnect 2_stage2_2003"}));
    // Points into the events vector, which stays unchanged for the rest of the test.
    const json* loss = nullptr;
    for (const json& e : events)
        if (e["sink"] == "analytics" && e["parameters"].size() > 1 && e["parameters"][1]["value"] == "loss") loss = &e;
    ASSERT_TRUE(loss);
    EXPECT_EQ(Values(*loss), (std::vector<std::string>{R"(game_mode="story")", R"(end_reason="loss")",
                                                       R"(game_tier="stage2")", R"(game_level="2_stage2_2003")"}));
    EXPECT_EQ((*loss)["name"], "match");
    // Only the first 36 characters count, the length of a UUID in text form, so a line end after
    // them in the file does no harm.
    EXPECT_EQ((*loss)["device"].get<std::string>(),
              ReadFile(data.Path() / "analytics" / "device_id").substr(0, 36));
}

// The first launch loses its collector partway and keeps playing, so later events pile up in the
// spool. A second launch on the same data directory delivers them, and the ids from both
// collectors are merged to compare with the log.
TEST(AnalyticsRun, TheCollectorGetsEveryEventOnceThoughItStopsMidRun) {
    TempDir data;
    std::set<std::string> received;
    int port = 0;
    {
        auto first = std::make_unique<TinyCollector>();
        port = first->Port();
        AppOptions o = LosingRun(data);
        o.analyticsUrl = first->Url();
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        AnalyticsManager* analytics = app.Registry()->m_analyticsManager;
        // The frames spent waiting for the country are counted so that they can be taken off the
        // run's total of 1800 below.
        const int frames = RunUntilCountryKnown(app);
        ASSERT_EQ(analytics->m_countryCode, "FR") << "the look-up asked the collector's /json";
        // Delivery runs alongside the frames, so the collector's list is complete only once the
        // client reports that it is idle.
        ASSERT_TRUE(app.Analytics()->Collector()->WaitUntilIdle(std::chrono::seconds(10)));
        const std::vector<json> early = first->Events();
        ASSERT_GE(early.size(), 4u);
        size_t init = 0;
        while (init < early.size() && early[init]["kind"] != "INIT") ++init;
        // Covers both a missing INIT, where the index equals the size, and an INIT with nothing
        // after it.
        ASSERT_LT(init + 1, early.size());
        EXPECT_EQ(early[init]["parameters"][0]["value"], "FR");
        EXPECT_EQ(early[init + 1]["kind"], "CLIENT_INIT") << "right after INIT";
        for (const json& e : early) received.insert(e["id"].get<std::string>());
        first.reset();  // the collector goes down in the middle of the run
        app.RunFrames(1800 - frames);
        app.Shutdown();
    }
    // Without this the test could pass with no event ever held back by the outage.
    ASSERT_LT(received.size(), LoggedEvents(data).size()) << "some events were left for later";
    {
        TinyCollector second(port);
        ASSERT_EQ(second.Port(), port);
        AppOptions o = LosingRun(data);
        o.analyticsUrl = second.Url();
        // With no taps to play, the second launch mainly serves to send what the first one left.
        o.script.clear();
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        app.RunFrames(30);
        ASSERT_TRUE(app.Analytics()->Collector()->WaitUntilIdle(std::chrono::seconds(20)));
        app.Shutdown();
        for (const json& e : second.Events()) received.insert(e["id"].get<std::string>());
        EXPECT_EQ(second.Duplicates(), 0);
    }
    // Every event reached the collector but those the second launch wrote as it quit, after its
    // last send: they wait in the spool for the third.
    const std::vector<json> all = LoggedEvents(data);
    std::set<std::string> logged;
    for (const json& e : all) {
        const std::string id = e["id"].get<std::string>();
        logged.insert(id);
        if (received.count(id)) continue;
        // The log is appended to across launches, so its first entry carries the first launch's
        // session. Whatever is still undelivered must belong to the second.
        EXPECT_NE(e["session"], all.front()["session"]) << "an event of the interrupted run was lost";
        // The kind is tested first, so the end reason at position 1 is looked up only for events
        // other than SESSION.
        EXPECT_TRUE(e["kind"] == "SESSION" || Values(e)[1] == R"(end_reason="disconnect")") << e.dump();
    }
    for (const std::string& id : received) EXPECT_TRUE(logged.count(id)) << "nothing the local log does not hold";
}

TEST(AnalyticsRun, TheSettingsSwitchStopsTheLogForThisRunAndTheNext) {
    TempDir data;
    // The menu's settings button, then the statistics switch (centres from the state dump).
    std::string taps;
    {
        // A separate game finds where the buttons are, so the script follows the real layout
        // instead of fixed coordinates.
        GameRun probe;
        const std::optional<ordered_json> settings = probe.FindButton("SettingsButton");
        ASSERT_TRUE(settings.has_value());
        // The switch is looked up only after the settings button was tapped and the screen has
        // settled; the scripted taps go in the same order.
        ASSERT_TRUE(probe.Tap("SettingsButton"));
        probe.Step(kSettle);
        const std::optional<ordered_json> sharing = probe.FindButton("StatisticsSwitch");
        ASSERT_TRUE(sharing.has_value());
        taps = "[" + ScriptTapAt(*settings, 5) + ", " + ScriptTapAt(*sharing, 30) + "]";
    }
    WriteFile(data.Path() / "taps.json", taps);
    AppOptions o;
    o.headless = true;
    o.dataDir = data.Path().string();
    o.script = (data.Path() / "taps.json").string();
    o.dumpState = (data.Path() / "dump.json").string();
    // Both launches share one data directory. The first turns sharing off through the taps; the
    // second must find it off without them, since replaying the script would press the switch
    // again.
    for (int launch = 0; launch < 2; ++launch) {
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        app.RunFrames(60);
        app.Shutdown();
        // Read after Shutdown, so the dump shows how this launch ended.
        const json dump = json::parse(ReadFile(data.Path() / "dump.json"));
        EXPECT_EQ(dump["analytics"]["sharing"], false) << launch;
        EXPECT_EQ(dump["preferences"]["SHARE_ANONYMOUS_STATISTICS"], 0) << launch;
        EXPECT_FALSE(std::filesystem::exists(data.Path() / "analytics" / EventPipeline::kLogFileName))
            << "not even the session event at quit, launch " << launch;
        o.script.clear();  // the second launch only remembers
    }
}

TEST(AnalyticsRun, TheCollectorOptionTakesOnlyWebAddresses) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {{"http://127.0.0.1:8080", true}, {"https://stats.example/", true}, {"ftp://stats.example", false},
                 {"stats.example", false}, {"http://a b", false}};
    // An empty result from ParseCommandLine means the game should go on; an exit code means the
    // option was turned down.
    for (const auto& c : cases) {
        std::string url = c.url;
        // argv takes pointers to writable characters, so the arguments are arrays and a string
        // copy instead of literals.
        char prog[] = "gecko", opt[] = "--analytics-url";
        char* argv[] = {prog, opt, url.data()};
        AppOptions o;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const std::optional<int> exit = ParseCommandLine(3, argv, o);
        // Both captures end before the expectations run, so that a failure message still reaches
        // the console.
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(!exit.has_value(), c.accepted) << c.url;
        if (c.accepted) {
            EXPECT_EQ(o.analyticsUrl, c.url);
        }
    }
}

// An endless run started from the command line skips the menu's stage picker, but its MATCH
// event still reports the balance the run was loaded with, not an empty text.
TEST(AnalyticsRun, AnEndlessRunFromTheCommandLineReportsTheBalanceItStartedWith) {
    TempDir data;
    {
        AppOptions o;
        o.headless = true;
        o.endless = 1;
        o.autoplay = true;
        o.dataDir = data.Path().string();
        o.prefs = {{"Money", 250}};
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        // Stops at the fail screen, or after 60 x 300 = 18000 frames, so a run that never ends
        // fails on the match count below instead of hanging.
        for (int i = 0; i < 60 * 300 && !app.GetEngine().FindObjectOfType<EndlessModeFailScreenUIController>(); ++i)
            app.RunFrames(1);
        app.Shutdown();
    }
    std::vector<std::string> matches;
    // Only the analytics sink counts, because the attribution copy would double each match. In an
    // endless match position 3 holds the wallet, where a story match has its level.
    for (const json& e : LoggedEvents(data))
        if (e["sink"] == "analytics" && e["kind"] == "MATCH") matches.push_back(Values(e)[3]);
    ASSERT_EQ(matches.size(), 1u) << "the run ends on its end-of-run screen";
    // The balance is sent as text, hence the quotes around 250.
    EXPECT_EQ(matches[0], "wallet_post_match=\"250\"");
}
