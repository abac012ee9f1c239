#include "app/GameLinks.h"

#include <memory>

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeSceneLoader.h"
#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/FeedbackManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "progression/UpgradeManager.h"
#include "services/AnalyticsManager.h"
#include "services/LocalizationManager.h"
#include "services/SoundManager.h"
#include "story/LevelsManager.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

// A manager the registry lacks is skipped, so a partly filled registry still gets through the
// remaining steps.
void RunStartUpSequence(GameStateManager& _registry) {
    GameStateManager& g = _registry;
    if (g.m_levelsManager) g.m_levelsManager->Init();
    // Application start state, as ApplicationManager::Init would set it.
    Time::SetTimeScale(1.f);
    if (g.m_applicationManager) g.m_applicationManager->m_isUIPanelOpened = false;
    if (g.m_environmentArtManager) g.m_environmentArtManager->Init();
    if (g.m_upgradeManager) g.m_upgradeManager->Init();
    if (g.m_soundManager) g.m_soundManager->Init();
    if (g.m_economyManager) g.m_economyManager->InitStartMoney();
    if (g.m_CTAPopupManager) g.m_CTAPopupManager->Init();
    if (g.m_feedbackManager) g.m_feedbackManager->InitLastLaunch();
    if (g.m_endlessModeStageManager) g.m_endlessModeStageManager->Init();
    if (g.m_endlessModeManager) g.m_endlessModeManager->CheckStoredValues();
    if (g.m_skinsManager && g.m_endlessModeManager) {
        // Start-up catch-up of the endless distance skins from the stored per-stage bests.
        EndlessModeManager* endless = g.m_endlessModeManager;
        // Set ahead of m_skinsManager->Init(), so the source of the bests is in place when that
        // step runs, and after CheckStoredValues. The lambda captures a plain pointer: the endless
        // manager must live as long as the skins manager may call it.
        g.m_skinsManager->m_stageBestDistance = [endless](int _stage) { return endless->GetStageBestDistance(_stage); };
    }
    if (g.m_skinsManager) g.m_skinsManager->Init();
    // Texts last: loaded once per run, before any label's first frame.
    if (g.m_localizationManager) g.m_localizationManager->InitLocalizationConfigs();
}

void RegisterGameLinks(AssetDatabase& _db, GameStateManager& _registry) {
    // What the world, the hazards and the story ask of the layers above them.
    RegisterSeam<WorldPlayLink>(_registry, std::make_shared<GameWorldPlayLink>(_registry));
    RegisterSeam<WorldEndlessLink>(_registry, std::make_shared<GameWorldEndlessLink>(_registry));
    RegisterSeam<WorldSkinLink>(_registry, std::make_shared<GameWorldSkinLink>(_registry));
    RegisterSeam<WorldHudLink>(_registry, std::make_shared<GameWorldHudLink>());
    RegisterSeam<StoryEndlessLink>(_registry, std::make_shared<GameStoryEndlessLink>(_registry));
    RegisterSeam<StoryProgressionLink>(_registry, std::make_shared<GameStoryProgressionLink>(_registry));
    RegisterSeam<StoryHudLink>(_registry, std::make_shared<GameStoryHudLink>());
    // What they announce, and who listens.
    auto worldChannels = std::make_shared<WorldChannels>();
    auto storyChannels = std::make_shared<StoryChannels>();
    auto listeners = std::make_shared<GameChannelListeners>();
    SubscribeToWorld(*worldChannels, *listeners);
    SubscribeToStory(*storyChannels, _registry, *listeners);
    RegisterSeam<WorldChannels>(_registry, worldChannels);
    RegisterSeam<StoryChannels>(_registry, storyChannels);
    RegisterSeam<GameChannelListeners>(_registry, listeners);

    StringEvent& sfx = _db.Create<StringEvent>("OnSfxRequested");
    sfx.OnRaise = std::make_shared<ResponseEvent<std::string>>();
    sfx.OnRaise->AddListener([](const std::string& name) {
        if (SoundManager* s = GameStateManager::SoundManager()) s->PlayOneShot(name);
    });
    _registry.m_onSfxRequested = &sfx;

    if (UpgradeManager* upgrades = _registry.m_upgradeManager)
        upgrades->m_onUpgradeBought.AddListener([](const Upgrade& _upgrade) {
            if (AnalyticsManager* a = GameStateManager::AnalyticsManager())
                a->TriggerVirtualCurrencyPurchaseEvent(_upgrade.m_price, "Upgrades", _upgrade.m_name);
            if (SoundManager* s = GameStateManager::SoundManager()) s->PlayButtonClickSFX();
        });

    // An endless run starts through the scene loader, which waits for the leaderboard when logged in.
    if (EndlessModeStageManager* esm = _registry.m_endlessModeStageManager) {
        esm->m_startScene = [](const std::string& _scene) { EndlessModeSceneLoader::Ensure().StartScene(_scene); };
        // An endless MATCH reports the balance the run was loaded with.
        esm->m_initWalletPostMatch = [] {
            if (AnalyticsManager* a = GameStateManager::AnalyticsManager()) a->InitWalletPostMatch();
        };
    }

    _registry.m_startUpSequence = RunStartUpSequence;
}

}  // namespace gecko
