#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "foundation/SingletonAsset.h"
#include "platform/core/Component.h"

namespace gecko {

class LevelsManager;
class ApplicationManager;
class EnemiesManager;
class CutscenesManager;
class EnvironmentArtManager;
class CameraManager;
class PlayerManager;
class DataPersistentManager;
class CollectiblesManager;
class EconomyManager;
class UpgradeManager;
class SoundManager;
class CTAPopupManager;
class TutoPopupManager;
class LocalizationManager;
class AnalyticsManager;
class FeedbackManager;
class EndlessModeScoreManager;
class EndlessModeManager;
class EndlessModeStageManager;
class SkinsManager;

// The registry of manager assets. It owns none of them; it points at assets the build holds.
// It knows the managers only by name: the scene builders (src/app) create them, register
// the links through which lower subsystems reach higher ones, and set the start-up sequence.
class GameStateManager : public SingletonAsset<GameStateManager> {
public:
    static constexpr const char* kTypeName = "GameStateManager";

    GameEvent* m_onGameOver = nullptr;
    GameEvent* m_onEndlessModeGameOver = nullptr;
    gecko::LevelsManager* m_levelsManager = nullptr;
    gecko::ApplicationManager* m_applicationManager = nullptr;
    gecko::EnemiesManager* m_enemiesManager = nullptr;
    gecko::CutscenesManager* m_cutscenesManager = nullptr;
    gecko::EnvironmentArtManager* m_environmentArtManager = nullptr;
    gecko::CameraManager* m_cameraManager = nullptr;
    gecko::PlayerManager* m_playerManager = nullptr;
    gecko::DataPersistentManager* m_dataPersistentManager = nullptr;
    gecko::CollectiblesManager* m_collectiblesManager = nullptr;
    gecko::EconomyManager* m_economyManager = nullptr;
    gecko::UpgradeManager* m_upgradeManager = nullptr;
    gecko::SoundManager* m_soundManager = nullptr;
    gecko::CTAPopupManager* m_CTAPopupManager = nullptr;
    gecko::TutoPopupManager* m_TutoPopupManager = nullptr;
    gecko::LocalizationManager* m_localizationManager = nullptr;
    gecko::AnalyticsManager* m_analyticsManager = nullptr;
    gecko::FeedbackManager* m_feedbackManager = nullptr;
    gecko::EndlessModeScoreManager* m_endlessModeScoreManager = nullptr;
    gecko::EndlessModeManager* m_endlessModeManager = nullptr;
    gecko::EndlessModeStageManager* m_endlessModeStageManager = nullptr;
    gecko::SkinsManager* m_skinsManager = nullptr;

    // Sound effect requests by name (PlaySfx); the sound service listens.
    StringEvent* m_onSfxRequested = nullptr;
    // The seams upward (foundation/Seams.h): the links lower layers ask through and the
    // channels they raise, with the higher layers' subscriptions; by seam id, empty until the
    // scene builders register them, and gone with the registry.
    std::vector<std::shared_ptr<void>> m_seams;
    // The managers' start-up steps in their fixed order, set by the scene builders.
    std::function<void(GameStateManager&)> m_startUpSequence;

    // Runs the start-up sequence; safe to repeat at every scene load.
    void Init();
    // Deletes every key of the preference store.
    void DeleteData();

    static gecko::LevelsManager* LevelsManager();
    static gecko::ApplicationManager* ApplicationManager();
    static gecko::EnemiesManager* EnemiesManager();
    static gecko::CutscenesManager* CutscenesManager();
    static gecko::EnvironmentArtManager* EnvironmentArtManager();
    static gecko::CameraManager* CameraManager();
    static gecko::PlayerManager* PlayerManager();
    static gecko::DataPersistentManager* DataPersistentManager();
    static gecko::CollectiblesManager* CollectiblesManager();
    static gecko::EconomyManager* EconomyManager();
    static gecko::UpgradeManager* UpgradeManager();
    static gecko::SoundManager* SoundManager();
    static gecko::CTAPopupManager* CTAPopupManager();
    static gecko::TutoPopupManager* TutoPopupManager();
    static gecko::LocalizationManager* LocalizationManager();
    static gecko::AnalyticsManager* AnalyticsManager();
    static gecko::FeedbackManager* FeedbackManager();
    static gecko::EndlessModeScoreManager* EndlessModeScoreManager();
    static gecko::EndlessModeManager* EndlessModeManager();
    static gecko::EndlessModeStageManager* EndlessModeStageManager();
    static gecko::SkinsManager* SkinsManager();
};

// Start-up behaviour placed in every scene: frame pacing, then the registry's start-up sequence.
class SingletonReference : public Behaviour {
public:
    GameStateManager* m_gamestateManager = nullptr;
    void Awake() override;
};

}  // namespace gecko
