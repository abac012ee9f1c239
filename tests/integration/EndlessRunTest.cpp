/*
 * Plays the game inside the test process, a headless GameApp stepped by frames, so that live
 * screens can be compared with the collected state and the stored preferences. EndlessGame holds
 * the data folder and the app for one run; a test steps it until something appears or a frame
 * limit is reached, then reads texts, state and store side by side. The last test first damages a
 * copy of the content and then checks both the log and how far the bot still gets. Time is counted
 * in frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/StateDump.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "screens/EndlessModeFailScreenUIController.h"
#include "screens/EndlessModeUIController.h"
#include "support/TestEnv.h"

// Endless runs of the real game on the real content: started from the command line or from
// the menu's stage picker, played by the bot to the end-of-run screen.

using namespace gecko;
using namespace gecko::test;

namespace {

struct EndlessGame {
    // Declared before the app so that it is destroyed after it; the folder has to last as long as
    // the game may write to it.
    TempDir data;
    std::unique_ptr<GameApp> app;
    explicit EndlessGame(AppOptions o) {
        o.headless = true;
        o.dataDir = data.Path().string();
        app = std::make_unique<GameApp>(o);
        // An EXPECT, because a gtest ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(app->Boot());
        app->RunFrames(2);
    }
    // Shuts the game down before the members go, so this happens while the data folder is still
    // there, even when a failed assertion leaves the test early.
    ~EndlessGame() { app->Shutdown(); }
    Engine& engine() { return app->GetEngine(); }
};

// Gives null for a name that is not found. The picker test uses the result directly, so a renamed
// child there stops the test program instead of failing one check.
GameObject* Child(GameObject& parent, const std::string& name) {
    Transform* t = parent.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

TEST(EndlessRunGame, TheBotPlaysAnEndlessRunToItsEndOfRunScreen) {
    AppOptions o;
    o.endless = 2;
    o.autoplay = true;
    EndlessGame run(o);
    EndlessModeFailScreenUIController* end = nullptr;
    // At most 18000 frames, five minutes of play; the loop ends as soon as the screen exists.
    for (int i = 0; i < 60 * 300 && !end; ++i) {
        run.app->RunFrames(1);
        end = run.engine().FindObjectOfType<EndlessModeFailScreenUIController>();
    }
    ASSERT_NE(end, nullptr) << "the run ends on the end-of-run screen";
    // One more frame lets the new screen fill in its texts and store the best distance before they
    // are read.
    run.app->RunFrames(1);
    const nlohmann::ordered_json e = CollectState(*run.app)["endless"];
    const int distance = e["distance"];
    EXPECT_TRUE(e["enabled"]);
    EXPECT_EQ(e["stage"], 2);
    EXPECT_GT(distance, 0);
    EXPECT_GT(e["score"].get<int>(), distance) << "each landing scores its countdown";
    // Nodes are laid before the gecko reaches them, so the generator's count can never be behind
    // the distance.
    EXPECT_GE(e["generator"]["nodeCount"].get<int>(), distance) << "the course is ahead of the gecko";
    EXPECT_EQ(end->m_distanceText->PlainText(), "Distance: " + std::to_string(distance));
    EXPECT_EQ(end->m_stageText->PlainText(), "Stage 2");
    EXPECT_EQ(PreferenceStore::Current().GetInt("YOUR_BEST_DISTANCE"), distance) << "raised by the screen";
    // Retry starts the same stage again from zero.
    end->Retry();
    run.app->RunFrames(5);
    const nlohmann::ordered_json again = CollectState(*run.app)["endless"];
    EXPECT_EQ(again["stage"], 2);
    EXPECT_EQ(again["distance"], 0);
    // The old screen must be gone, or a search for the end of the next run would find it at once.
    EXPECT_EQ(run.engine().FindObjectOfType<EndlessModeFailScreenUIController>(), nullptr);
}

// The end-of-run screen shows the stage's best and celebrates only a run that beat it, and counts
// the coins of the bugs the run ate; a second run that does not go further gets no record.
TEST(EndlessRunGame, TheEndOfRunScreenCelebratesOnlyARecordAndCountsTheRunsCoins) {
    AppOptions o;
    o.endless = 1;
    o.autoplay = true;
    // Put back to 0 before each Retry below, so both runs start with the same value.
    o.prefs = {{"REMAINING_LIFE", 0}};
    EndlessGame run(o);
    // Steps the current run to its end screen and one frame beyond, or gives null after five
    // minutes of play. It can be called again after Retry, since the screen of the run before has
    // gone by then.
    auto endOfRun = [&run] {
        EndlessModeFailScreenUIController* end = nullptr;
        for (int i = 0; i < 60 * 300 && !end; ++i) {
            run.app->RunFrames(1);
            end = run.engine().FindObjectOfType<EndlessModeFailScreenUIController>();
        }
        if (end) run.app->RunFrames(1);
        return end;
    };
    // The list of paid bugs keeps growing across runs in the same app, so the sum starts at the
    // entry where the run began. If the first run left 7 entries, the second one's coins start at
    // index 7.
    auto coinsOf = [](const nlohmann::ordered_json& dump, size_t from) {
        int coins = 0;
        for (size_t i = from; i < dump["bugsPaid"].size(); ++i) coins += dump["bugsPaid"][i]["paid"].get<int>();
        return coins;
    };
    // A record that stood before the first run is beaten only by going further.
    struct Case {
        int recordBefore;
    };
    size_t bugsBefore = 0;
    int best = 0, allCoins = 0;
    // With no record, the first run sets one at whatever distance above 0 it reaches; the second
    // would have to pass 1000.
    const Case cases[] = {{0}, {1000}};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.recordBefore);
        EndlessModeFailScreenUIController* end = endOfRun();
        ASSERT_NE(end, nullptr);
        const nlohmann::ordered_json dump = CollectState(*run.app);
        const int distance = dump["endless"]["distance"];
        ASSERT_GT(distance, 0);
        // Worked out before best takes in the new distance, or no run could ever count as a
        // record. Say the first run reached 45 and the second 40 against a stored 1000: the bar is
        // max(45, 1000), so there is no record and the best stays 1000.
        const bool record = distance > std::max(best, c.recordBefore);
        best = std::max({best, c.recordBefore, distance});
        EXPECT_EQ(end->m_newRecord->ActiveSelf(), record);
        EXPECT_EQ(end->m_bestText->PlainText(), "Best: " + std::to_string(best));
        const int coins = coinsOf(dump, bugsBefore);
        allCoins += coins;
        EXPECT_EQ(end->m_coinsText->PlainText(), "Coins earned: " + std::to_string(coins));
        EXPECT_EQ(PreferenceStore::Current().GetInt("STAGE_1_RUN_RECORD"), best);
        // The end of this run's bugs is the start of the next one's.
        bugsBefore = dump["bugsPaid"].size();
        PreferenceStore::Current().SetInt("REMAINING_LIFE", 0);
        // The higher record has to be in the store before Retry, so that the next run is measured
        // against it. After the last row there is no next value to set.
        if (k + 1 < std::size(cases)) PreferenceStore::Current().SetInt("STAGE_1_RUN_RECORD", cases[k + 1].recordBefore);
        end->Retry();
        run.app->RunFrames(5);
    }
    EXPECT_GT(allCoins, 0) << "the bot ate bugs on its way, so the count was put to the test";
}

// The picker catches up stages finished in the story, greys the locked ones and starts a run
// of an unlocked one.
TEST(EndlessRunGame, ThePickerUnlocksStagesFinishedInTheStoryAndStartsTheChosenOne) {
    struct Case {
        int storyStage;
        bool gameComplete;
        int unlocked;  // stages 1..unlocked are open
    };
    // Being on story stage 3 means that 1 and 2 are finished, so two are open. Stage 4 has no
    // stage after it to show that it was finished, so GAME_COMPLETE opens it.
    const Case cases[] = {{1, false, 0}, {3, false, 2}, {4, true, 4}};
    for (const Case& c : cases) {
        AppOptions o;
        o.prefs.push_back({"STAGE_INDEX", c.storyStage});
        if (c.gameComplete) o.prefs.push_back({"GAME_COMPLETE", 1});
        EndlessGame run(o);
        // The panel is still closed in the menu, so the search has to include inactive objects.
        EndlessModeUIController* picker = run.engine().FindObjectOfType<EndlessModeUIController>(true);
        ASSERT_NE(picker, nullptr) << "the menu's endless panel holds the picker";
        // Opening the panel is what lets the picker catch up with the story; the checks follow two
        // frames later.
        picker->gameObject().SetActive(true);
        run.app->RunFrames(2);
        ASSERT_EQ(picker->m_stageButtons.size(), 4u);
        for (int stage = 1; stage <= 4; ++stage) {
            // Stages count from 1, the buttons from 0.
            GameObject& b = picker->m_stageButtons[static_cast<size_t>(stage - 1)]->gameObject();
            const bool open = stage <= c.unlocked;
            EXPECT_EQ(Child(b, "Clock")->ActiveSelf(), !open) << "stage " << stage << " from story " << c.storyStage;
            EXPECT_EQ(Child(b, "BestDistanceBox")->ActiveSelf(), open) << "stage " << stage;
            EXPECT_EQ(PreferenceStore::Current().GetInt("ENDLESS_MODE_STAGE_" + std::to_string(stage)), open ? 1 : 0);
        }
        // Tries the first locked stage, which must only bring up the message. The case with four
        // open stages has none left to try.
        if (c.unlocked < 4) {
            picker->StartEndlessMode(c.unlocked + 1);
            const std::string n = std::to_string(c.unlocked + 1);
            EXPECT_TRUE(picker->m_endlessModeFeedbackPanel->ActiveSelf());
            EXPECT_EQ(picker->m_endlessModeFeedbackText->PlainText(),
                      "Complete stage " + n + " to unlock this endless mode!");
            picker->CloseEndlessModeFeedbackPanel();
            EXPECT_FALSE(picker->m_endlessModeFeedbackPanel->ActiveSelf());
        }
        // Holds for the last two cases, in which stage 2 is open; the scene change gets three
        // frames.
        if (c.unlocked >= 2) {
            picker->StartEndlessMode(2);
            run.app->RunFrames(3);
            EXPECT_EQ(run.engine().ActiveScene().Name(), "GameplayScene");
            EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
            EXPECT_TRUE(esm->m_isEndlessModeEnabled);
            EXPECT_EQ(esm->GetCurrentStage(), 2);
        }
    }
}

// Once the leaderboard is in, the endless-mode bar (the progress meter) slides in from the
// right over a second and a half and rests in its corner.
TEST(EndlessRunGame, TheEndlessBarSlidesInOnceTheLeaderboardIsIn) {
    AppOptions o;
    o.endless = 1;
    EndlessGame run(o);
    RectTransform* rt = nullptr;
    // The bar is hidden until the board is loaded, so a search of active objects alone would miss
    // it.
    for (RectTransform* r : run.engine().FindObjectsOfType<RectTransform>(true))
        if (r->gameObject().Name() == "EndlessModeUI") rt = r;
    ASSERT_NE(rt, nullptr);
    GameObject* bar = &rt->gameObject();
    int frames = 0;
    // Stops on the first frame that shows the bar, since the positions below depend on how long it
    // has been sliding.
    for (; frames < 600 && !bar->ActiveInHierarchy(); ++frames) run.app->RunFrames(1);
    ASSERT_TRUE(bar->ActiveInHierarchy()) << "the embedded board loads within ten seconds";
    ASSERT_TRUE(CollectState(*run.app)["leaderboard"]["loaded"].get<bool>());
    // The slide may already have moved a little in that frame, hence 90 and not 100.
    EXPECT_GT(rt->anchoredPosition.x, 90.f) << "it comes on 100 units off to the right";
    // Forty-five frames are 0.75 s, half of the slide. Only the range is checked, so the shape of
    // the movement is left open.
    run.app->RunFrames(45);
    const float halfway = rt->anchoredPosition.x;
    EXPECT_GT(halfway, 0.f);
    EXPECT_LT(halfway, 100.f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 0.f);
    // Together with the 45 before, this makes 105 frames, past the 90 that 1.5 s take.
    run.app->RunFrames(60);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 0.f) << "and rests in its place after 1.5 s";
    Transform* meter = bar->transform().Find("EndlessModeProgressMeter");
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->gameObject().ActiveInHierarchy());
}

namespace {

// Bad JSON throws here and ends the test, as the content to be damaged has to be readable to begin
// with.
nlohmann::json ReadJson(const std::filesystem::path& p) { return nlohmann::json::parse(ReadFile(p)); }
void WriteJson(const std::filesystem::path& p, const nlohmann::json& j) { WriteFile(p, j.dump(1)); }

// The shipped content with each value that used to break play without a word.
void BreakContent(const std::filesystem::path& r) {
    nlohmann::json e = ReadJson(r / "Config/EnemiesManager.json");
    // Even rows get a radius below the accepted range and odd rows one above it, so both limits
    // are tried in one run.
    for (size_t i = 0; i < e["m_enemyLooks"].size(); ++i) e["m_enemyLooks"][i]["m_colliderRadius"] = i % 2 ? 50 : -1;
    WriteJson(r / "Config/EnemiesManager.json", e);
    nlohmann::json s = ReadJson(r / "Config/EndlessModeScoreManager.json");
    for (auto& row : s["m_endlessModeScores"]) row["m_maxScore"] = 0;
    WriteJson(r / "Config/EndlessModeScoreManager.json", s);
    nlohmann::json m = ReadJson(r / "Config/EndlessModeStageManager.json");
    m["m_setSize"] = 0;
    m["m_maxNodeCount"] = 0;
    WriteJson(r / "Config/EndlessModeStageManager.json", m);
    // Rows in reverse: each is still played by its stage number.
    nlohmann::json c = ReadJson(r / "EndlessMode/Complexity.json");
    std::reverse(c["complexities"].begin(), c["complexities"].end());
    WriteJson(r / "EndlessMode/Complexity.json", c);
    nlohmann::json n = ReadJson(r / "EndlessMode/NodeList.json");
    n["m_nodes"][1]["m_min"] = 3.0;
    WriteJson(r / "EndlessMode/NodeList.json", n);
    nlohmann::json st = ReadJson(r / "EndlessMode/Stages/EndlessStage1.json");
    // Puts the lower end of the score band above its upper end.
    st["m_difficulties"][0]["m_minMaxScore"] = {{"x", 29}, {"y", 0}};
    st["m_difficulties"][0]["m_collectibleProbability"] = 1e9;
    st["m_difficulties"][0]["m_maxCollectibles"] = -1;
    WriteJson(r / "EndlessMode/Stages/EndlessStage1.json", st);
    // Takes a whole stage away, to show that a missing file is reported and does not stop a run of
    // stage 1.
    std::filesystem::remove(r / "EndlessMode/Stages/EndlessStage4.json");
    // A layout whose only way leads from slot 1 straight to slot 2, too short for a chunk of the
    // course.
    WriteFile(r / "LevelArts/Endless/ForestFloor/ForestFloor_Stub.json",
              R"({"m_endLimit": {"x": 0, "y": 10, "z": 0}, "m_nodes": [{"m_index": 1, "m_nextNodes": [2]}, {"m_index": 2}]})");
    nlohmann::json sk = ReadJson(r / "Config/SkinsManager.json");
    sk["m_skinsSO"] = nlohmann::json::array();
    WriteJson(r / "Config/SkinsManager.json", sk);
    // This file and the next get addresses of a form the game does not accept, each of which has
    // to be refused with a line in the log.
    nlohmann::json f = ReadJson(r / "Config/FeedbackManager.json");
    f["m_storePageLink"] = "file:///etc/passwd";
    f["m_feedbackMail"] = "us@geckorun.example?cc=all@corp.example";
    WriteJson(r / "Config/FeedbackManager.json", f);
    WriteFile(r / "Config/LeaderboardSettings.json", R"x({"m_serverUrl": "javascript:alert(1)", "m_appKey": "k"})x");
}

}  // namespace

// Each broken value is logged once, naming file and field, and the bot's run still gets far,
// scores, speeds up in complexity and extends its course.
TEST(EndlessRunGame, BrokenValuesAreLoggedOnceAndTheRunPlaysOnSafeOnes) {
    TempDir content;
    std::filesystem::copy(Resources::DefaultRoot(), content.Path(), std::filesystem::copy_options::recursive);
    BreakContent(content.Path());
    // Set up before the game starts, so that lines logged while the content loads are caught too.
    LogCapture log;
    AppOptions o;
    o.endless = 1;
    o.autoplay = true;
    o.resources = content.Path().string();
    EndlessGame run(o);
    nlohmann::ordered_json e;
    // Each pass plays 30 frames, so the limit is 12000 * 30 = 360000 frames. Normally the loop
    // ends much sooner, at distance 30 or on the end-of-run screen, and the checks below tell
    // which it was.
    for (int i = 0; i < 60 * 200; ++i) {
        run.app->RunFrames(30);
        e = CollectState(*run.app)["endless"];
        if (e["distance"].get<int>() >= 30 || run.engine().FindObjectOfType<EndlessModeFailScreenUIController>()) break;
    }
    EXPECT_GE(e["distance"].get<int>(), 30) << "radius 50 ended runs at once, -1 at distance 1";
    EXPECT_GT(e["score"].get<int>(), e["distance"].get<int>()) << "a countdown start of 0 scored nothing";
    EXPECT_GE(e["generator"]["complexity"].get<int>(), 1) << "sets of 0 nodes never ended";
    EXPECT_GE(e["generator"]["chunkAdvances"].get<int>(), 3);
    // Several entries give only the start or the middle of a message, enough to name the file, the
    // field and the value. A count of exactly 1 proves two things: the value was reported, and the
    // report was not repeated as the run went on.
    for (const char* line : {
             "Config/EnemiesManager.json: /m_enemyLooks/0/m_colliderRadius: collider radius -1 is not above 0 and at most 1; using 0.28",
             "Config/EnemiesManager.json: /m_enemyLooks/1/m_colliderRadius: collider radius 50",
             "Config/EndlessModeScoreManager.json: /m_endlessModeScores/0/m_maxScore: countdown start 0",
             "Config/EndlessModeStageManager.json: /m_setSize: 0 is not 1 to 1000",
             "Config/EndlessModeStageManager.json: /m_maxNodeCount: 0 is not 1 to 100000",
             "EndlessMode/NodeList.json: /m_nodes/1/m_min: speed 3 at 0 % is above",
             "EndlessMode/Stages/EndlessStage1.json: /m_difficulties/0/m_minMaxScore: the band from 29 to 0 is inverted",
             "EndlessMode/Stages/EndlessStage1.json: /m_difficulties/0/m_collectibleProbability: chance 1e+09",
             "EndlessMode/Stages/EndlessStage1.json: /m_difficulties/0/m_maxCollectibles: -1 pickups",
             "EndlessMode/Stages/: no endless stage of stage type 3 (EndlessStage4.json)",
             "ForestFloor_Stub.json: /m_nodes: a way from slot 1 to the end slot passes 2 slots",
             "Config/SkinsManager.json: /m_skinsSO: the skin list is empty",
             "Config/FeedbackManager.json: /m_storePageLink: \"file:///etc/passwd\" is not a safe https: address",
             "Config/FeedbackManager.json: /m_feedbackMail: \"us@geckorun.example?cc=all@corp.example\"",
             "Config/LeaderboardSettings.json: /m_serverUrl: \"javascript:alert(1)\" is not an http: or https: server address",
         })
        EXPECT_EQ(log.Count(line), 1) << line;
    EXPECT_EQ(log.Count("Complexity.json"), 0) << "reversed rows are found by their numbers";
    // With its server address refused, the leaderboard falls back to the embedded service.
    EXPECT_EQ(CollectState(*run.app)["leaderboard"]["service"], "embedded");
}
