#include "foundation/GameStateManager.h"

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/CutscenesManager.h"
#include "engagement/FeedbackManager.h"
#include "engagement/TutoPopupManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/CameraManager.h"
#include "foundation/DataPersistentManager.h"
#include "hazards/CollectiblesManager.h"
#include "hazards/EnemiesManager.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "progression/UpgradeManager.h"
#include "services/AnalyticsManager.h"
#include "services/LocalizationManager.h"
#include "services/SoundManager.h"
#include "story/LevelsManager.h"
#include "story/PlayerManager.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

void GameStateManager::Init() {
    if (m_levelsManager) m_levelsManager->Init();
    // Application start state, as ApplicationManager::Init would set it.
    Time::SetTimeScale(1.f);
    if (m_applicationManager) m_applicationManager->m_isUIPanelOpened = false;
    if (m_environmentArtManager) m_environmentArtManager->Init();
    if (m_upgradeManager) m_upgradeManager->Init();
    if (m_soundManager) m_soundManager->Init();
    if (m_economyManager) m_economyManager->InitStartMoney();
    if (m_CTAPopupManager) m_CTAPopupManager->Init();
    if (m_feedbackManager) m_feedbackManager->InitLastLaunch();
    if (m_endlessModeStageManager) m_endlessModeStageManager->Init();
    if (m_skinsManager) m_skinsManager->Init();
    // Texts last: loaded once per run, before any label's first frame.
    if (m_localizationManager) m_localizationManager->InitLocalizationConfigs();
}

void GameStateManager::DeleteData() { PreferenceStore::Instance().DeleteAll(); }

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
    e.SetVSyncCount(0);
    e.SetTargetFrameRate(60);
    if (m_gamestateManager) m_gamestateManager->Init();
}

}  // namespace gecko
