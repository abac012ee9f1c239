/*
 * Gives static access to the registered managers and runs the start-up sequence set on the
 * registry. SingletonReference sets the frame pacing and then calls Init, which does nothing when
 * no sequence is set. The accessors look up the registry on each call, so they return null while
 * there is no registry or the field is unset, and callers have to check.
 */
#include "foundation/GameStateManager.h"

#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {

void GameStateManager::Init() {
    if (m_startUpSequence) m_startUpSequence(*this);
}

void GameStateManager::DeleteData() { PreferenceStore::Current().DeleteAll(); }

// Each accessor has the same name as the type it returns and hides it inside the class, hence the
// gecko:: prefix. SoundManager(), for example, returns m_soundManager or null.
#define GECKO_ACCESSOR(Type, field)                     \
    gecko::Type* GameStateManager::Type() {             \
        GameStateManager* g = Instance();               \
        return g ? g->field : nullptr;                  \
    }
GECKO_ACCESSOR(LevelsManager, m_levelsManager)
GECKO_ACCESSOR(ApplicationManager, m_applicationManager)
GECKO_ACCESSOR(EnemiesManager, m_enemiesManager)
GECKO_ACCESSOR(CutscenesManager, m_cutscenesManager)
GECKO_ACCESSOR(EnvironmentArtManager, m_environmentArtManager)
GECKO_ACCESSOR(CameraManager, m_cameraManager)
GECKO_ACCESSOR(PlayerManager, m_playerManager)
GECKO_ACCESSOR(DataPersistentManager, m_dataPersistentManager)
GECKO_ACCESSOR(CollectiblesManager, m_collectiblesManager)
GECKO_ACCESSOR(EconomyManager, m_economyManager)
GECKO_ACCESSOR(UpgradeManager, m_upgradeManager)
GECKO_ACCESSOR(SoundManager, m_soundManager)
GECKO_ACCESSOR(CTAPopupManager, m_CTAPopupManager)
GECKO_ACCESSOR(TutoPopupManager, m_TutoPopupManager)
GECKO_ACCESSOR(LocalizationManager, m_localizationManager)
GECKO_ACCESSOR(AnalyticsManager, m_analyticsManager)
GECKO_ACCESSOR(FeedbackManager, m_feedbackManager)
GECKO_ACCESSOR(EndlessModeScoreManager, m_endlessModeScoreManager)
GECKO_ACCESSOR(EndlessModeManager, m_endlessModeManager)
GECKO_ACCESSOR(EndlessModeStageManager, m_endlessModeStageManager)
GECKO_ACCESSOR(SkinsManager, m_skinsManager)
#undef GECKO_ACCESSOR

void SingletonReference::Awake() {
    Engine& e = Engine::Current();
    // The pacing is set even when no registry is assigned; 60 frames per second is about 16.7 ms a
    // frame.
    e.SetVSyncCount(0);
    e.SetTargetFrameRate(60);
    if (m_gamestateManager) m_gamestateManager->Init();
}

}  // namespace gecko
