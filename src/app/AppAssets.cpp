/*
 * Builds the game's manager assets and events in the engine's asset database and returns the
 * GameStateManager through which most of them are reached. A manager is created under its type
 * name, filled with designer values if it has any, and only then given its events and its place in
 * the registry. The steps that take the whole registry run last, so a new manager has to be
 * assigned before them.
 */
#include "app/AppAssets.h"

#include "app/EngagementContentCheck.h"
#include "app/GameLinks.h"
#include "app/GameplayAssets.h"

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/CutscenesManager.h"
#include "engagement/FeedbackManager.h"
#include "engagement/QuizSO.h"
#include "engagement/TutoPopupManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/CameraManager.h"
#include "foundation/DataPersistentManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "hazards/CollectiblesManager.h"
#include "hazards/EnemiesManager.h"
#include "platform/core/Engine.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "progression/UpgradeManager.h"
#include "screens/OutsideLinks.h"
#include "services/AnalyticsManager.h"
#include "services/LocalizationManager.h"
#include "services/SoundManager.h"
#include "story/LevelsManager.h"
#include "story/PlayerManager.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

namespace {
template <class T>
T& Make(AssetDatabase& db) {
    // T must provide kTypeName, which becomes the asset's name; lookups by type name depend on
    // that.
    return db.Create<T>(T::kTypeName);
}

// Assets whose designer values live in Config/.
template <class T>
T& MakeConfigured(AssetDatabase& db) {
    // The type name serves twice, as the asset's name and as the key of its designer values, so
    // renaming it affects both.
    T& a = Make<T>(db);
    LoadDesignerConfig(a, T::kTypeName);
    return a;
}
}  // namespace

// Designer values and cutscenes are loaded during this call, so a different content root has to be
// set on the engine first, as StoryRun does in the story bench.
GameStateManager* CreateGameAssets(Engine& engine) {
    AssetDatabase& db = engine.Assets();
    GameStateManager& g = db.Create<GameStateManager>("GameStateManager");

    g.m_onGameOver = &db.Create<GameEvent>("OnGameOver");
    g.m_onEndlessModeGameOver = &db.Create<GameEvent>("OnEndlessModeGameOver");

    // The events are attached after the designer values are loaded, and the registry gets the
    // manager once it is complete.
    LevelsManager& levels = MakeConfigured<LevelsManager>(db);
    levels.m_onGameplayUIUpdated = &db.Create<GameEvent>("OnGameplayUIUpdated");
    levels.m_onStageCompleted = &db.Create<GameEvent>("OnStageCompleted");
    levels.m_onGameCompleted = &db.Create<GameEvent>("OnGameCompleted");
    levels.m_onNewLevelReached = &db.Create<GameEvent>("OnNewLevelReached");
    g.m_levelsManager = &levels;

    g.m_applicationManager = &Make<ApplicationManager>(db);
    // Goes through the registry field, so the assignment above has to come first; the same holds
    // for the cutscene, popup and feedback managers below.
    g.m_applicationManager->m_onPauseRequested = &db.Create<GameEvent>("OnPauseRequested");
    g.m_applicationManager->m_onBackRequested = &db.Create<GameEvent>("OnBackRequested");
    g.m_enemiesManager = &MakeConfigured<EnemiesManager>(db);
    g.m_cutscenesManager = &MakeConfigured<CutscenesManager>(db);
    // A separate step after the designer values, so those are already in place when the cutscenes
    // load.
    g.m_cutscenesManager->LoadCutscenes();
    g.m_environmentArtManager = &MakeConfigured<EnvironmentArtManager>(db);
    g.m_cameraManager = &MakeConfigured<CameraManager>(db);
    g.m_playerManager = &MakeConfigured<PlayerManager>(db);
    g.m_dataPersistentManager = &Make<DataPersistentManager>(db);
    g.m_collectiblesManager = &MakeConfigured<CollectiblesManager>(db);
    g.m_economyManager = &MakeConfigured<EconomyManager>(db);
    g.m_upgradeManager = &MakeConfigured<UpgradeManager>(db);
    g.m_soundManager = &MakeConfigured<SoundManager>(db);
    g.m_CTAPopupManager = &MakeConfigured<CTAPopupManager>(db);
    g.m_TutoPopupManager = &MakeConfigured<TutoPopupManager>(db);
    g.m_CTAPopupManager->m_onDisplayCTAPopup = &db.Create<GameEvent>("OnDisplayCTAPopup");
    g.m_localizationManager = &Make<LocalizationManager>(db);
    g.m_analyticsManager = &MakeConfigured<AnalyticsManager>(db);
    g.m_feedbackManager = &MakeConfigured<FeedbackManager>(db);
    g.m_feedbackManager->m_onRatingScreenShown = &db.Create<GameEvent>("OnRatingScreenShown");
    g.m_feedbackManager->m_onReviewScreenShown = &db.Create<GameEvent>("OnReviewScreenShown");
    g.m_feedbackManager->m_onContentPanelShown = &db.Create<GameEvent>("OnContentPanelShown");
    g.m_feedbackManager->m_onInitFeedbackTracker = &db.Create<GameEvent>("OnInitFeedbackTracker");
    g.m_endlessModeScoreManager = &MakeConfigured<EndlessModeScoreManager>(db);
    g.m_endlessModeManager = &MakeConfigured<EndlessModeManager>(db);
    g.m_endlessModeStageManager = &MakeConfigured<EndlessModeStageManager>(db);
    g.m_skinsManager = &MakeConfigured<SkinsManager>(db);
    MakeConfigured<OutsideLinks>(db);  // found by type name; no registry field
    // The quiz asset is created and configured as an argument, before the content loader runs, and
    // by then the manager fields set above are filled.
    LoadEngagementContent(MakeConfigured<QuizSO>(db), g);  // found by type name; no registry field
    RegisterGameLinks(db, g);
    WireGameplayAssets(db, g);
    // The object was created in the database and is not a local, so the pointer stays usable after
    // the return.
    return &g;
}

}  // namespace gecko
