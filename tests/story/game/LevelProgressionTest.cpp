/*
 * Plays stretches of the story by hopping the gecko from node to node, then checks what the
 * progress leaves behind: stored preferences, analytics events, sound requests and raised
 * channels. Tests that need another starting point store the stage and level before Load, because
 * loading reads them. Those that hop also disarm the enemies after Load, so that no collision
 * interrupts the route.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "hazards/EnemyController.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/EconomyManager.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/game/StoryTestScene.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// The progression is under test here, not the timing: switch every enemy's trigger off.
void Disarm(StoryScene& s) {
    // Acts on the enemies found at the moment of the call, so it has to run after Load.
    for (EnemyController* e : s.env.engine.FindObjectsOfType<EnemyController>(true))
        if (e->m_sphereCollider) e->m_sphereCollider->enabled = false;
}

// A plain read cannot tell a missing key from a stored default; where that matters, a test has to
// ask HasKey.
int Pref(const char* key) { return PreferenceStore::Current().GetInt(key); }

// Reduces each matching event to tier/level text and passes over attribution entries. The list
// keeps the log's order, so comparing it whole also checks how many events were sent.
std::vector<std::string> MatchEvents(const std::string& reason) {
    std::vector<std::string> out;
    for (const auto& e : GameStateManager::AnalyticsManager()->m_loggedEvents)
        if (!e.attribution && e.kind == "MATCH" && e.Value("end_reason") == reason)
            out.push_back(e.Value("game_tier") + "/" + e.Value("game_level"));
    return out;
}

// Records the order in which channels are raised.
struct ChannelLog {
    std::vector<std::string> raised;
    // Owns the listeners while the channels hold raw pointers to them. The unique_ptr keeps each
    // listener at the same address when the vector grows.
    std::vector<std::pair<GameEvent*, std::unique_ptr<VoidResponseEvent>>> hooks;
    void Watch(GameEvent* e, std::string name) {
        auto r = std::make_unique<VoidResponseEvent>();
        // The callback captures this, so the log must stay where it is once Watch has been called.
        r->AddListener([this, name] { raised.push_back(name); });
        e->RegisterListener(r.get());
        hooks.emplace_back(e, std::move(r));
    }
    // Runs before hooks is destroyed, so the channels let go of the listeners before they are
    // freed. The log must be declared after the scene, so that the channels still exist here.
    ~ChannelLog() {
        for (auto& [e, r] : hooks) e->UnregisterListener(r.get());
    }
};

}  // namespace

TEST(LevelProgression, ReachingTheNextLevelStartPersistsItOutsideStageOne) {
    StoryScene scene;
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    PreferenceStore::Current().SetInt("LEVEL_INDEX", 2);
    scene.Load();
    Disarm(scene);
    LevelsManager* lm = GameStateManager::LevelsManager();
    ChannelLog log;
    log.Watch(lm->m_onGameplayUIUpdated, "ui");
    log.Watch(lm->m_onNewLevelReached, "level");
    // 2004 lies within level 2, so this hop counts as an ordinary node and leaves the level as it
    // was.
    ASSERT_TRUE(scene.HopTo(2004));
    EXPECT_EQ(scene.Level()->GetCurrentLevel(), 2);
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_PLAYER_MAKES_IT_TO_THE_NEXT_NODE"), 1);
    // 2005 begins level 3: the stored index moves from 2 to 3, while the win event still names
    // level 2.
    ASSERT_TRUE(scene.HopTo(2005));
    EXPECT_EQ(scene.Level()->GetCurrentLevel(), 3);
    EXPECT_EQ(Pref("LEVEL_INDEX"), 3);
    EXPECT_EQ(MatchEvents("win"), std::vector<std::string>{"stage2/2_stage2_2005"})
        << "the level just finished, at the node it ended on";
    // Checks order and count together: over both hops each channel is raised once, ui first.
    EXPECT_EQ(log.raised, (std::vector<std::string>{"ui", "level"}));
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_PLAYER_MAKES_IT_TO_THE_NEXT_LEVEL"), 1);
    EXPECT_EQ(scene.Node(2005)->m_rippleEffect->TimesPlayed(), 1);
    // A stage restarts from the persisted level on the next load.
    EXPECT_EQ(Pref("STAGE_INDEX"), 2);
}

TEST(LevelProgression, StageOneLevelsAreNeverPersistedAndTheStageGoesOnIntoTheNext) {
    StoryScene scene;
    scene.Load();
    Disarm(scene);
    // The route passes by 1005 and 1010, the two nodes expected to be switched off below.
    for (int n : {1002, 1003, 1004, 1006, 1007, 1008, 1009, 1011}) ASSERT_TRUE(scene.HopTo(n)) << n;
    EXPECT_EQ(scene.Level()->GetCurrentLevel(), 3);
    EXPECT_FALSE(PreferenceStore::Current().HasKey("LEVEL_INDEX"));
    EXPECT_TRUE(scene.Node(1005)->IsNodeDisabled()) << "the unchosen branch of the first fork";
    EXPECT_TRUE(scene.Node(1010)->IsNodeDisabled());
    ASSERT_TRUE(scene.HopTo(1012));
    // The stage-completed channel is bound straight to loading the next stage.
    EXPECT_EQ(Pref("STAGE_INDEX"), 2);
    // The key that was absent during stage one is written now, as 1, so the new stage begins at
    // its first level.
    EXPECT_EQ(Pref("LEVEL_INDEX"), 1);
    EXPECT_EQ(Pref("IS_FIRST_CUTSCENE_PLAYED"), 1);
    EXPECT_EQ(Pref("ENDLESS_MODE_STAGE_1"), 1);
    EXPECT_EQ(scene.Level()->GetCurrentStage(), 2);
    EXPECT_EQ(scene.Level()->GetCurrentLevel(), 1);
    ASSERT_NE(scene.Player()->GetPreviousTarget(), nullptr);
    // No hop leads here: the stage change itself puts the gecko on 2001 and makes it the previous
    // target.
    EXPECT_EQ(scene.Player()->GetPreviousTarget()->GetNodeIndex(), 2001);
    EXPECT_EQ(scene.Player()->transform().Position(), scene.Node(2001)->transform().Position());
    EXPECT_FALSE(scene.Node(1012)->gameObject().ActiveSelf()) << "the finished stage's last node is parked";
    EXPECT_EQ(GameStateManager::LevelsManager()->m_numberOfLevels, 3);
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_STAGE_COMPLETE"), 1);
}

TEST(LevelProgression, FinishingTheLastStageCompletesTheGame) {
    StoryScene scene;
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    scene.Load();
    Disarm(scene);
    for (int n : {2002, 2003, 2004, 2005, 2006, 2007}) ASSERT_TRUE(scene.HopTo(n)) << n;
    // The stored stage returns to 0 while the running controller counts on to 3, so the two differ
    // once the game is complete.
    EXPECT_EQ(Pref("STAGE_INDEX"), 0);
    EXPECT_EQ(Pref("GAME_COMPLETE"), 1);
    EXPECT_EQ(Pref("LEVEL_INDEX"), 1);
    EXPECT_EQ(scene.Level()->GetCurrentStage(), 3);
    EXPECT_EQ(Pref("ENDLESS_MODE_STAGE_2"), 0) << "no endless stage opens after the last story stage";
    // A tap on the last node the gecko stands on does not complete the stage again.
    scene.Tap(false);
    scene.env.Frames(10);
    EXPECT_EQ(scene.Level()->GetCurrentStage(), 3);
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_STAGE_COMPLETE"), 1);
}

TEST(LevelProgression, FinishingAMiddleStageWhoseNextStageIsMissingIsLogged) {
    StoryScene scene;
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    scene.Load();
    Disarm(scene);
    // With a count of 4, stage 2 is no longer the last, so finishing it stores 3 instead of
    // completing the game.
    GameStateManager::LevelsManager()->m_numberOfStages = 4;  // as if two more stages were announced
    LogCapture cap;
    for (int n : {2002, 2003, 2004, 2005, 2006, 2007}) ASSERT_TRUE(scene.HopTo(n)) << n;
    EXPECT_EQ(Pref("STAGE_INDEX"), 3);
    EXPECT_EQ(Pref("LEVEL_INDEX"), 1);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "no stage 3"));
    scene.env.Frames(30);  // and the game goes on
}

TEST(LevelProgression, QuittingMidStorySendsOneDisconnect) {
    StoryScene scene;
    scene.Load();
    Disarm(scene);
    ASSERT_TRUE(scene.HopTo(1002));
    scene.env.engine.Quit();
    // The single event names level 1 and the node last reached, 1002.
    EXPECT_EQ(MatchEvents("disconnect"), std::vector<std::string>{"stage1/1_stage1_1002"});
}

TEST(LevelProgression, ShieldsAreTheUpgradeLives) {
    StoryScene scene;
    scene.Load();
    LevelController* lc = scene.Level();
    // Takes away whatever shields the loaded scene granted, so the counts below start from 0.
    lc->UpdateRemainingShields(-lc->GetRemainingShields());
    EXPECT_FALSE(lc->UsedShield());
    lc->UpdateRemainingShields(2);
    // UsedShield both asks and spends: with none left it returned false, and here it returns true
    // and takes 2 down to 1.
    EXPECT_TRUE(lc->UsedShield());
    EXPECT_EQ(lc->GetRemainingShields(), 1);
}
