/*
 * Checks what a scene load sets up and that the managers can be reached from the central registry.
 * The first test loads the same scene twice, changing time and panel state in between, to show
 * that startup runs on each load and not just once. The second goes through the static accessors
 * and the registry's two game-over events.
 */
#include <gtest/gtest.h>

#include "app/scenes/SceneBuilders.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "story/LevelsManager.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;

TEST(Startup, SceneLoadRerunsTheStartupSequence) {
    test::GameTestEnv env;
    env.engine.RegisterScene("S", 5, [](Engine& e) {
        // The player exists and has its tag before the startup object is added, and the levels
        // manager is later expected to hold this same player.
        auto& player = e.CreateObject("gecko");
        player.SetTag("Player");
        AddStartupObject(e);
    });
    env.engine.LoadScene("S");
    EXPECT_EQ(env.engine.VSyncCount(), 0);
    EXPECT_EQ(env.engine.TargetFrameRate(), 60);
    ASSERT_NE(GameStateManager::LevelsManager(), nullptr);
    EXPECT_EQ(GameStateManager::LevelsManager()->GetPlayer(), env.engine.FindWithTag("Player"));

    // A paused game with a panel open comes back running after the next load.
    GameStateManager::ApplicationManager()->PauseTime();
    GameStateManager::ApplicationManager()->SetIsUIPanelOpened(true);
    // The pause is checked after a frame, which confirms that the time scale really was 0 before
    // the second load brings it back to 1.
    env.Frames(1);
    EXPECT_EQ(Time::TimeScale(), 0.f);
    env.engine.LoadScene("S");
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_FALSE(GameStateManager::ApplicationManager()->IsUIPanelOpened());
}

TEST(Startup, EveryAccessorReachesItsManager) {
    test::GameTestEnv env;
    GameStateManager* g = GameStateManager::Instance();
    // The accessors must answer from the registry the environment built, or the comparisons with
    // its fields below would prove nothing.
    ASSERT_EQ(g, env.registry);
    // These two are compared with their fields, which would expose an accessor returning the wrong
    // manager. The list below only shows that its entries are not null.
    EXPECT_EQ(GameStateManager::LevelsManager(), g->m_levelsManager);
    EXPECT_EQ(GameStateManager::SkinsManager(), g->m_skinsManager);
    const void* all[] = {GameStateManager::LevelsManager(), GameStateManager::ApplicationManager(),
                         GameStateManager::EnemiesManager(), GameStateManager::CutscenesManager(),
                         GameStateManager::EnvironmentArtManager(), GameStateManager::CameraManager(),
                         GameStateManager::PlayerManager(), GameStateManager::DataPersistentManager(),
                         GameStateManager::CollectiblesManager(), GameStateManager::EconomyManager(),
                         GameStateManager::UpgradeManager(), GameStateManager::SoundManager(),
                         GameStateManager::CTAPopupManager(), GameStateManager::TutoPopupManager(),
                         GameStateManager::LocalizationManager(), GameStateManager::AnalyticsManager(),
                         GameStateManager::FeedbackManager(), GameStateManager::EndlessModeScoreManager(),
                         GameStateManager::EndlessModeManager(), GameStateManager::EndlessModeStageManager(),
                         GameStateManager::SkinsManager()};
    for (const void* p : all) EXPECT_NE(p, nullptr);
    EXPECT_NE(g->m_onGameOver, nullptr);
    EXPECT_NE(g->m_onEndlessModeGameOver, nullptr);
}

