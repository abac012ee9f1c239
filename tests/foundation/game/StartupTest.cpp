#include <gtest/gtest.h>

#include "app/scenes/SceneBuilders.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "story/LevelsManager.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;

namespace {
struct Probe : Singleton<Probe> {
    static constexpr const char* kTypeName = "Probe";
};
struct OtherAsset : SingletonAsset<OtherAsset> {
    static constexpr const char* kTypeName = "OtherAsset";
};
}  // namespace

TEST(Startup, SceneLoadRerunsTheStartupSequence) {
    test::GameTestEnv env;
    env.engine.RegisterScene("S", 5, [](Engine& e) {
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
    env.Frames(1);
    EXPECT_EQ(Time::TimeScale(), 0.f);
    env.engine.LoadScene("S");
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_FALSE(GameStateManager::ApplicationManager()->IsUIPanelOpened());
}

TEST(Startup, EveryAccessorReachesItsManager) {
    test::GameTestEnv env;
    GameStateManager* g = GameStateManager::Instance();
    ASSERT_EQ(g, env.registry);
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

TEST(Startup, SingletonFindsOrCreatesOneObjectAndRefusesAfterQuit) {
    Engine engine;
    Probe* a = Probe::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().Name(), "Probe (Singleton)");
    EXPECT_EQ(Probe::Instance(), a);
    EXPECT_EQ(engine.ObjectCount(), 1);
    // Survives a scene load, being created on demand.
    engine.RegisterScene("S", 0, [](Engine&) {});
    engine.LoadScene("S");
    EXPECT_EQ(Probe::Instance(), a);

    LogCapture cap;
    engine.Quit();
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "[Singleton] Instance 'Probe' already destroyed. Returning null."));
}

TEST(Startup, SingletonInTheSceneIsFoundNotCreated) {
    Engine engine;
    Probe& placed = engine.CreateObject("placed").AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), &placed);
    EXPECT_EQ(engine.ObjectCount(), 1);
}

TEST(Startup, SingletonAssetNeedsExactlyOne) {
    Engine engine;
    LogCapture cap;
    EXPECT_EQ(OtherAsset::Instance(), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "SingletonAsset: results length is 0 of OtherAsset"));
    engine.Assets().Create<OtherAsset>("a");
    engine.Assets().Create<OtherAsset>("b");
    cap.Clear();
    EXPECT_EQ(OtherAsset::Instance(), nullptr);
    EXPECT_EQ(OtherAsset::Instance(), nullptr);
    EXPECT_EQ(cap.Count("SingletonAsset: results length is greater than 1 of OtherAsset"), 2);
}
