/*
 * Exercises the bookkeeping of an endless run: countdown scoring, distances, stage unlocks,
 * leaderboard submission, stored values and the unlock notification. Most tests create a
 * GameTestEnv, fetch the managers from GameStateManager, call them as the game would, then compare
 * getters, raised events and the preference store. Recorder collects what an event channel raises,
 * and FakeLeaderboard stands in for the online service. The managers keep plain pointers to both,
 * so the tests detach these locals before they go out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "endless/EventManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Records what a channel raised.
template <class T>
struct Recorder : IGameEventListener<T> {
    // Values are kept in the order raised, so a test can check the whole sequence or just the
    // latest one.
    std::vector<T> values;
    void OnEventRaised(T v) override { values.push_back(v); }
};

// A leaderboard that says it is logged in and keeps what it was sent.
struct FakeLeaderboard : EndlessLeaderboardLink {
    // Set to false by a test to make a submission be refused.
    bool loggedIn = true;
    bool loaded = false;
    std::vector<int> distances;
    bool IsLoggedIn() const override { return loggedIn; }
    bool IsLeaderboardDataLoaded() const override { return loaded; }
    void SendDistance(int d) override { distances.push_back(d); }
    void SaveScore(int) override {}
    void ShowDistanceAroundPlayer() override {}
    int GetNextBestDistance(int) const override { return 0; }
};

}  // namespace

// Each forward landing scores what the countdown shows: the sooner after the previous
// landing, the more. The countdown starts at the stage's maximum and drops one a step.
TEST(EndlessRun, QuickLandingsScoreMoreThanSlowOnes) {
    GameTestEnv env;
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    // The index counts from zero, so 1 selects stage 2, whose table entry gives the maximum of
    // 100.
    GameStateManager::EndlessModeStageManager()->SelectEndlessStage(1);
    sm->m_endlessModeScores = {{1, 50}, {2, 100}};
    // At a rate of 1 the countdown loses one point per full second.
    sm->m_scoreReductionRate = 1.f;
    Recorder<int> countdown;
    em->m_onCountdownUpdated->RegisterListener(&countdown);
    // Never started: its first frame would load a stage; only its countdown is used.
    GameObject& obj = env.engine.CreateObject("Level Controller");
    // Switched off before the controller is added, so that the controller is never on an active
    // object.
    obj.SetActive(false);
    LevelController& lc = obj.AddComponent<LevelController>();
    lc.SetCurrentStage(2);
    sm->Init();

    struct Landing {
        float wait;  // seconds since the previous landing
        int value;   // what it scores
    };
    // The value is 100 minus the whole seconds waited, and not below 0: 2.5 s gives 100 - 2 = 98,
    // 99.5 s gives 1, and 150 s stops at 0. The five landings add up to 289.
    const Landing landings[] = {{0.5f, 100}, {2.5f, 98}, {10.2f, 90}, {99.5f, 1}, {150.f, 0}};
    int total = 0;
    for (const Landing& l : landings) {
        // Restarting here makes each wait count from its own landing, not from the start of the
        // run.
        lc.BeginEndlessModeCountdown();
        env.Frames(static_cast<int>(l.wait * 60.f));
        // Calling back() on an empty vector is undefined, so the test stops here if no countdown
        // was raised.
        ASSERT_FALSE(countdown.values.empty());
        sm->AddScore(countdown.values.back());
        total += l.value;
        EXPECT_EQ(countdown.values.back(), l.value) << "landing " << l.wait << " s after the previous one";
        EXPECT_EQ(sm->GetScore(), total);
    }
    EXPECT_EQ(PreferenceStore::Current().GetInt("ENDLESS_MODE_SCORE"), total) << "the score is stored";
    // The recorder is destroyed before the environment, so it has to leave the channel first.
    em->m_onCountdownUpdated->UnregisterListener(&countdown);
}

TEST(EndlessRun, DistancesCountLandingsAndAHitResetsOnlyThePerfectOne) {
    GameTestEnv env;
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    Recorder<int> distances;
    em->m_onDistanceUpdated->RegisterListener(&distances);
    em->InitDistance();
    for (int i = 0; i < 5; ++i) em->IncreaseDistance();
    // Only the perfect distance returns to 0 here, and no distance event is raised: the recorded
    // sequence goes straight from 5 to 6. The one landing that follows makes the totals 6 and 1.
    em->InitPerfectDistance();
    em->IncreaseDistance();
    EXPECT_EQ(em->GetDistance(), 6);
    EXPECT_EQ(em->GetPerfectDistance(), 1);
    EXPECT_EQ(distances.values, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(PreferenceStore::Current().GetInt("DISTANCE_RECORD"), 6);
    // A new run clears both counters, whereas the record was already stored while the distance
    // grew.
    em->InitDistance();
    EXPECT_EQ(em->GetDistance(), 0);
    EXPECT_EQ(em->GetPerfectDistance(), 0);
    em->m_onDistanceUpdated->UnregisterListener(&distances);
}

TEST(EndlessRun, StagesUnlockOnceAndOnlyUnderTheAccessRules) {
    struct Case {
        bool access;
        bool storesFlag;    // the unlock is stored
        bool lockedBefore;  // stage 2 counts as locked before the unlock
    };
    // With the access rules off, stage 2 counts as unlocked from the start, so unlocking it stores
    // nothing, raises nothing and leaves the last unlocked stage at 0.
    const Case cases[] = {{true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        GameTestEnv env;
        EndlessModeManager* em = GameStateManager::EndlessModeManager();
        em->m_endlessModeAccess = c.access;
        Recorder<std::string> unlocked;
        em->m_onEndlessModeStageUnlocked->RegisterListener(&unlocked);
        EXPECT_EQ(!em->IsEndlessModeStageUnlocked(2), c.lockedBefore);
        em->SetEndlessModeStageUnlocked(2);
        // The repeated call must change nothing: the event list below still holds a single "2".
        em->SetEndlessModeStageUnlocked(2);
        EXPECT_TRUE(em->IsEndlessModeStageUnlocked(2));
        EXPECT_EQ(PreferenceStore::Current().GetInt("ENDLESS_MODE_STAGE_2"), c.storesFlag ? 1 : 0);
        EXPECT_EQ(em->GetLastStageUnlocked(), c.storesFlag ? 2 : 0);
        EXPECT_EQ(unlocked.values, c.storesFlag ? std::vector<std::string>{"2"} : std::vector<std::string>{})
            << "one event, for the first unlock only";
        em->m_onEndlessModeStageUnlocked->UnregisterListener(&unlocked);
    }
    // Unlocking and resetting all: no event, the last stage unlocked stays.
    GameTestEnv env;
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    em->m_endlessModeAccess = true;
    // Sets the last unlocked stage to 1, which shows below that neither unlocking all four stages
    // nor resetting them moves it.
    em->SetEndlessModeStageUnlocked(1);
    em->UnlockAllEndlessMode();
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(em->IsEndlessModeStageUnlocked(s));
    em->ResetEndlessMode();
    for (int s = 1; s <= 4; ++s) EXPECT_FALSE(em->IsEndlessModeStageUnlocked(s));
    EXPECT_EQ(em->GetLastStageUnlocked(), 1);
    // The cheat unlocks just the chosen stage: 3 opens while 2, reset above, stays locked.
    em->cheatUnlockStage = ENDLESS_MODE_STAGES::STAGE_3;
    em->UnlockStage();
    EXPECT_TRUE(em->IsEndlessModeStageUnlocked(3));
    EXPECT_FALSE(em->IsEndlessModeStageUnlocked(2));
}

// The stage's last and best distances change only through a logged-in submission.
TEST(EndlessRun, StageDistancesKeepTheLastAndTheBestOfLoggedInRuns) {
    struct Case {
        bool loggedIn;
        int storedBest;
        int distance;
        int last, best;  // stored afterwards
    };
    // The last distance is overwritten by each submitted run, the best only by a longer one: 12
    // against a stored 30 leaves 30, and 31 replaces it. Logged out, a run of 40 changes neither.
    // The final 0 also relies on each environment starting with an empty store, as the case before
    // it stored 31.
    const Case cases[] = {
        {true, 0, 12, 12, 12},
        {true, 30, 12, 12, 30},
        {true, 30, 31, 31, 31},
        {false, 30, 40, 0, 30},
    };
    for (const Case& c : cases) {
        GameTestEnv env;
        EndlessModeManager* em = GameStateManager::EndlessModeManager();
        FakeLeaderboard board;
        board.loggedIn = c.loggedIn;
        em->m_leaderboard = &board;
        // Index 2 is stage 3, which is why the keys and getters below use 3.
        GameStateManager::EndlessModeStageManager()->SelectEndlessStage(2);
        PreferenceStore::Current().SetInt("STAGE_3_BEST_DISTANCE", c.storedBest);
        em->InitDistance();
        for (int i = 0; i < c.distance; ++i) em->IncreaseDistance();
        em->UpdateDistanceLeaderboard();
        EXPECT_EQ(em->GetStageLastDistance(3), c.last) << c.distance;
        EXPECT_EQ(em->GetStageBestDistance(3), c.best) << c.distance;
        EXPECT_EQ(em->GetStageBestDistance(2), 0) << "other stages untouched";
        EXPECT_EQ(board.distances.size(), c.loggedIn ? 1u : 0u);
        // The board lives only for this iteration, so the manager must let go of it before the
        // next one.
        em->m_leaderboard = nullptr;
    }
}

// Stored values out of range (an old or hand-edited store) are logged and reset at start-up.
TEST(EndlessRun, StoredValuesOutOfRangeAreResetAtStartUp) {
    struct Case {
        std::string key;
        int stored;
        int after;
        bool logged;
    };
    // For the last unlocked stage, 4 is accepted while 7 and -1 fall back to 0. For distances the
    // negative values are reset, and an ordinary one such as 250 is kept without a log entry.
    const Case cases[] = {
        {"LAST_STAGE_UNLOCKED", 7, 0, true},     {"LAST_STAGE_UNLOCKED", -1, 0, true},
        {"LAST_STAGE_UNLOCKED", 4, 4, false},    {"STAGE_2_BEST_DISTANCE", -5, 0, true},
        {"STAGE_4_LAST_DISTANCE", -1, 0, true},  {"STAGE_1_BEST_DISTANCE", 250, 250, false},
        {"YOUR_BEST_DISTANCE", -3, 0, true},     {"DISTANCE_RECORD", -9, 0, true},
    };
    for (const Case& c : cases) {
        GameTestEnv env;
        PreferenceStore::Current().SetInt(c.key, c.stored);
        // Capturing starts after the bad value is written, so what is found comes from the check
        // itself. The log must name the key.
        LogCapture log;
        GameStateManager::EndlessModeManager()->CheckStoredValues();
        EXPECT_EQ(PreferenceStore::Current().GetInt(c.key), c.after) << c.key << " " << c.stored;
        EXPECT_EQ(log.Contains(c.key), c.logged) << c.key << " " << c.stored;
    }
}

// Entries are searched in table order, so stage 2 yields 80 and its later entry of 10 is ignored.
// The table need not be sorted by stage.
TEST(EndlessRun, MaxScoreComesFromTheFirstEntryOfTheStage) {
    EndlessModeScoreManager sm;
    sm.m_endlessModeScores = {{2, 80}, {1, 60}, {2, 10}};
    EXPECT_EQ(sm.GetMaxScore(2), 80);
    EXPECT_EQ(sm.GetMaxScore(1), 60);
    EXPECT_EQ(sm.GetMaxScore(4), 0) << "a stage missing from the table";
}

// Subscribing returns an id, which is the handle for leaving. The first subscriber hears one
// trigger and leaves, while the second hears both, hence 1 and 2. The final count of 1 is the
// second subscriber, whose id is not kept.
TEST(EndlessRun, TheUnlockedNotificationCallsEachSubscriberUntilItLeaves) {
    GameTestEnv env;
    EventManager::TriggerOnEndlessModeUnlocked();  // nobody yet: nothing happens
    int a = 0, b = 0;
    const int ida = EventManager::SubscribeOnEndlessModeUnlocked([&a] { ++a; });
    EventManager::SubscribeOnEndlessModeUnlocked([&b] { ++b; });
    EventManager::TriggerOnEndlessModeUnlocked();
    EventManager::UnsubscribeOnEndlessModeUnlocked(ida);
    EventManager::TriggerOnEndlessModeUnlocked();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(EventManager::SubscriberCount(), 1);
}
