#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/ResponseEvent.h"

namespace gecko {

class Button;
class FeedbackSequence;
class RectTransform;

// The overlays of one scene (pause, settings, skins, upgrades, credits, level fail, game
// complete, stage complete, quiz, endless-mode panel, leaderboard) and the play screen's top
// bar. The scene builders make the overlays and their show and hide sequences; this decides
// which sequence plays, switches the mode-specific parts of the top bar, carries the request
// to open the endless panel across the scene change, plays the heart effect and opens links.
class UIController : public Singleton<UIController>, public IGameEventListener<Void> {
public:
    static constexpr const char* kTypeName = "UIController";
    static constexpr float SLIDE_DURATION = 0.18f;
    static constexpr const char* MAIN_MENU = "Main_Game_Menu_Screen";
    static constexpr const char* GAMEPLAY_SCENE = "GameplayScene";
    static constexpr const char* DISPLAY_ENDLESS_MODE_MENU_KEY = "displayEndlessModeMenu";

    Ref<FeedbackSequence> m_showPauseFeedback, m_hidePauseFeedback;
    Ref<FeedbackSequence> m_showSettingFeedback, m_hideSettingFeedback;
    Ref<FeedbackSequence> m_showSkinFeedback, m_hideSkinFeedback;
    Ref<FeedbackSequence> m_showUpgradeFeedback, m_hideUpgradeFeedback;
    Ref<FeedbackSequence> m_showCreditFeedback, m_hideCreditFeedback;
    Ref<FeedbackSequence> m_showQuizFeedback, m_hideQuizFeedback;
    Ref<FeedbackSequence> m_showLevelFailFeedback;
    Ref<FeedbackSequence> m_showLevelFailInFailedScreenFeedback;
    Ref<FeedbackSequence> m_hideUpgradeInFailedScreenFeedback;
    Ref<FeedbackSequence> m_hideUpgradeInStageCompleteFeedback;
    Ref<FeedbackSequence> m_showLevelFailedAfterQuizFeedback;
    Ref<FeedbackSequence> m_showEndlessModeFeedback, m_hideEndlessModeFeedback;
    Ref<FeedbackSequence> m_showLeaderboardPanelFeedback, m_hideLeaderboardPanelFeedback;
    Ref<FeedbackSequence> m_showGameplayLeaderboardPanelFeedback, m_hideGameplayLeaderboardPanelFeedback;
    Ref<FeedbackSequence> m_powerChargeAnimFeedback;

    Ref<GameObject> m_levelFailOverlay, m_gameCompleteOverlay, m_stageCompleteOverlay, m_quizOverlay;
    Ref<GameObject> m_pauseOverlay, m_settingsOverlay, m_creditOverlay, m_buyUpgradeOverlay;
    Ref<GameObject> m_endlessModeOverlay, m_leaderboardPanel, m_normalModeOverlay;
    Ref<GameObject> m_endlessModeNotUnlockedOverlay;

    Ref<GameObject> m_topUI, m_EnergyBox, m_BuyUpgradeButtonBox, m_PowerChargeBox, m_LevelInfoBox, m_LifeBox;
    Ref<Button> m_shopButton;
    Ref<GameObject> m_levelInfoContainerEndlessMode, m_shieldContainerEndlessMode, m_endlessModeUI;
    Ref<GameObject> m_levelInfoContainerNormalMode, m_shieldContainerNormalMode, m_scoreBox, m_starUI;
    Ref<GameObject> m_geckoPlayer;
    Ref<GameObject> m_heartIcon, m_lifeIcon, m_powerChargeIcon;
    Ref<RectTransform> m_canvasRectTransform, m_leaderboardContent;

    std::map<int, bool> m_quizOverlayShownForLevel;

    // The scene's binding for the moment the endless-mode bar comes on with the loaded leaderboard.
    std::function<void()> m_onEndlessModeUIEnabled;
    // Whether the network is reachable; unset counts as reachable.
    std::function<bool()> m_isNetworkReachable;
    // Each overlay's back control, pressed by Back() for the top one shown.
    std::vector<Ref<Button>> m_backButtons;

    void ShowPauseOverlay();
    void HidePauseOverlay();
    // The pause screen's resume and close buttons: the game runs again as the overlay goes.
    void Resume();
    void ShowSettingOverlay();
    void HideSettingOverlay();
    void ShowSkinOverlay();
    void HideSkinOverlay();
    void ShowCreditOverlay();
    void HideCreditOverlay();
    void ShowUpgradeOverlay();
    void HideUpgradeOverlay();
    void ShowLevelFailOverlay();
    void HideLevelFailOverlay();
    void HideLevelFailContent();
    void ShowGameCompleteOverlay();
    void HideGameCompleteOverlay();
    void ShowQuizOverlay();
    void HideQuizOverlay(bool isCorrectAnswer);
    void ShowUI();
    void HideUI();
    void EnableShopButton();
    void DisableShopButton();
    void DisableAllTopUIForFTUE();
    void ActivateAllTopUIForFTUE();
    void EnableAllEndlessModeUI(bool isConnectedToInternet);
    void DisableAllEndlessModeUI();
    void ShowEndlessModePanel();
    void HideEndlessModePanel();
    void DisplayEndlessModePanel();
    void ShowEndlessModeNotUnlockedOverlay();
    void HideEndlessModeNotUnlockedOverlay();
    void ShowLeaderboardPanel();
    void ShowGameplayLeaderboardPanel();
    void HideLeaderboardPanel();
    void HideGameplayLeaderboardPanel();
    void LoadMainMenu();
    // The HUD power-charge press: spends a charge through the gecko, with its sound.
    void OnPowerChargeButtonClick();
    void LoosingLifeEffect();
    void OpenSupportLink();
    void OpenSylvarinLink();
    void OpenMoreGamesLink();
    void OpenPrivacyPolicyLink();

    // Escape and the platform's back request: closes the top overlay that has a back control.
    // False when none is shown.
    bool Back();
    // The pause button: stops the play and shows the pause overlay, unless a result screen or
    // the pause overlay is up.
    void RequestPause();
    // The application's pause request (Escape in play, focus lost; time is already stopped).
    void OnPauseRequested();
    // The overlay on top (highest sorting order among the active ones), or null.
    GameObject* TopOverlay() const;
    bool IsShopButtonInteractable() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnEventRaised(Void) override { LoosingLifeEffect(); }
    const char* TypeName() const override { return kTypeName; }

    static UIController* FindInScene();

private:
    bool InGameplayScene() const;
    bool CanPause() const;
    bool NetworkReachable() const;
    void LeaderboardWait();
    GameEvent* m_lifeDecreased = nullptr;
};

}  // namespace gecko
