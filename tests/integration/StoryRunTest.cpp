/*
 * Plays the fixture story headless from boot to its end and judges the result by the stored
 * preferences, the state dump and the log. Each app gets a temporary data folder of its own, so no
 * progress leaks from one run to the next. Bot-driven tests boot the app, step it frame by frame
 * and poll the preferences until a stage or the story is done. Script-driven ones let Run carry
 * the whole game and look at its exit code and what it left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameApp.h"
#include "app/StateDump.h"
#include "progression/EconomyManager.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

std::filesystem::path Fixtures() { return std::filesystem::path(GECKO_TEST_FIXTURES) / "story"; }

// The options keep only the folder's path, so the TempDir has to outlive the app started with
// them.
AppOptions Headless(const TempDir& data) {
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.resources = Fixtures().string();
    o.dataDir = data.Path().string();
    return o;
}

int Pref(const char* key) { return PreferenceStore::Current().GetInt(key); }

}  // namespace

TEST(StoryRun, TheBotPlaysTheFixtureStoryToItsEnd) {
    TempDir data;
    AppOptions o = Headless(data);
    o.autoplay = true;
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    // Stage 1 (three levels, two forks, bugs): shields never drop on stage 1.
    int frames = 0;
    // Stepping single frames stops the loop on the very frame the stage changes. The cap of 60 *
    // 120 = 7200 frames turns a stuck bot into a failed check, not an endless loop.
    while (Pref("STAGE_INDEX") != 2 && frames < 60 * 120) {
        app.RunFrames(1);
        ++frames;
    }
    ASSERT_EQ(Pref("STAGE_INDEX"), 2) << "stage 1 finished within two minutes of play";
    EXPECT_EQ(Pref("LEVEL_INDEX"), 1);
    EXPECT_EQ(Pref("IS_FIRST_CUTSCENE_PLAYED"), 1);
    EXPECT_EQ(Pref("REMAINING_LIFE"), 3);
    double coins = 0;
    ASSERT_TRUE(EconomyManager::ParseStored(PreferenceStore::Current().GetString("Money"), coins));
    EXPECT_GE(coins, 105.0) << "at least the ant on the trunk";
    // Stage 2 on into the end of the story.
    while (Pref("GAME_COMPLETE") != 1 && frames < 60 * 300) {
        // The count carries on from stage 1, so 60 * 300 = 18000 frames is the allowance for both
        // stages together.
        app.RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(Pref("GAME_COMPLETE"), 1);
    EXPECT_EQ(Pref("STAGE_INDEX"), 0);
    EXPECT_EQ(Pref("LEVEL_INDEX"), 1);
    auto state = CollectState(app);
    EXPECT_FALSE(state["gameOver"].get<bool>());
    EXPECT_GT(state["coins"].get<double>(), coins) << "the stage-2 bugs pay too";
    EXPECT_GT(app.Bot()->TapCount(), 10);
    app.Shutdown();
}

TEST(StoryRun, ScriptedRunsReproduceExactly) {
    TempDir scriptDir;
    std::string script = "[";
    // Taps fall on frames 30, 75, 120 and so on up to 30 + 39 * 45 = 1785, inside the 2000 frames
    // run.
    for (int i = 0; i < 40; ++i) script += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(30 + i * 45) +
                                           R"(, "x": )" + (i % 3 == 0 ? "200" : "880") + R"(, "y": 900})";
    script += "]";
    WriteFile(scriptDir.Path() / "taps.json", script);
    std::string dumps[2];
    for (std::string& dump : dumps) {
        // A new folder per pass keeps the first run's saves out of the second. It is gone when the
        // pass ends, so the dump is read before that.
        TempDir data;
        AppOptions o = Headless(data);
        o.script = (scriptDir.Path() / "taps.json").string();
        o.frames = 2000;
        o.dumpState = (data.Path() / "state.json").string();
        GameApp app(o);
        EXPECT_EQ(app.Run(), 0);
        dump = ReadFile(o.dumpState);
    }
    // Two missing dumps would compare equal, hence this check first.
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_NE(dumps[0].find("\"nodes\""), std::string::npos);
    EXPECT_NE(dumps[0].find("\"shields\""), std::string::npos);
}

TEST(StoryRun, ABadTapScriptIsLoggedAndStopsTheRun) {
    TempDir data;
    WriteFile(data.Path() / "bad.json", R"([{"frame": "soon"}])");
    AppOptions o = Headless(data);
    o.script = (data.Path() / "bad.json").string();
    o.frames = 30;
    LogCapture cap;
    GameApp app(o);
    EXPECT_EQ(app.Run(), kExitBadInput);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "bad.json"));
}

TEST(StoryRun, TheBotWaitsForGapsInsteadOfRunningIntoEnemies) {
    // Stage 2 of the fixtures: an orbit and two crossing sweepers, and shields that a hit would cost.
    TempDir data;
    AppOptions o = Headless(data);
    o.autoplay = true;
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    // The stage is stored before the scene is loaded, so that play begins on stage 2.
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    app.GetEngine().LoadScene("GameplayScene");
    int frames = 0;
    while (Pref("GAME_COMPLETE") != 1 && frames < 60 * 120) {
        app.RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(Pref("GAME_COMPLETE"), 1);
    EXPECT_EQ(Pref("REMAINING_LIFE"), 3) << "no hit on the way";
    app.Shutdown();
}

// A stored level past the stage's levels has no start node: the stage is replayed from level 1
// and the bot gets on with it, instead of the gecko waiting on the first node for good.
TEST(StoryRun, AStoredLevelPastTheStageStartsItsFirstLevel) {
    // One value below the first level, one just past the stage's three, and one far beyond.
    for (int stored : {0, 4, 99}) {
        TempDir data;
        AppOptions o = Headless(data);
        o.autoplay = true;
        o.prefs.push_back({"LEVEL_INDEX", stored});
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        app.RunFrames(2);
        // Checked before the stage is played through, because finishing stage 1 also leaves the
        // level at 1.
        EXPECT_EQ(Pref("LEVEL_INDEX"), 1) << "stored " << stored;
        int frames = 0;
        while (Pref("STAGE_INDEX") != 2 && frames < 60 * 120) {
            app.RunFrames(1);
            ++frames;
        }
        EXPECT_EQ(Pref("STAGE_INDEX"), 2) << "stored " << stored << ": stage 1 finished";
    }
}
