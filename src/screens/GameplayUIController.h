#pragma once

#include <functional>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResponseEvent.h"
#include "services/LocalizationManager.h"

namespace gecko {

class CutsceneUIController;
class FeedbackSequence;
class GameObject;
class Label;
class LevelController;

// The play screen's top bar: writes the stage, level and shield labels (and, in endless
// mode, the endless ones) whenever the levels configuration raises its gameplay-UI-updated
// channel, and leads back to the menu once the whole game is complete.
class GameplayUIController : public Behaviour, public IGameEventListener<Void>, public LanguageListener {
public:
    static constexpr const char* MAIN_MENU = "Main_Game_Menu_Screen";

    Ref<LevelController> m_levelController;  // empty: the scene's level controller
    Ref<Label> m_currentStageText;
    Ref<Label> m_currentLevelText;
    Ref<Label> m_numberOfShieldsText;
    Ref<Label> m_endlessModeStageText;
    Ref<Label> m_endlessModeNumberOfShieldsText;
    Ref<Label> m_distanceText;  // endless distance; written by the endless run, not here
    Ref<Label> m_scoreText;     // endless score; written by the endless run, not here
    Ref<GameObject> m_endlessModeStageUnlockedPanel;
    Ref<GameObject> m_unlockedSkinNotification;
    Ref<FeedbackSequence> m_endlessModeTransitionFeedback;
    Ref<CutsceneUIController> m_cutscenePanel;
    int m_currentSkinNotification = 0;
    // The skin screen's presentation of one unlocked skin on the notice (the skins' own screen).
    std::function<void(int _skinId)> m_presentSkinNotification;
    static constexpr const char* ENDLESS_NOTICE_SHOWN_KEY = "isEndlessStageNotificationShown_";

    void UpdateGameplayUI();
    // The game-complete screen's button: forget the story progress and go to the menu.
    void GameCompleteBtn();

    // The stage end: the skins unlocked by it, the one-time endless notice, then the cutscene of
    // the next stage.
    void DisplayUnlockedSkinsNotification();
    void NextUnlockedSkinNotification();
    void DisplayCutsceneOrNot();
    void InitCutscene();
    void InitStageCutscene();
    void ActivateCutscenePanel();
    void ToggleCutscenePanel(bool _value);

    void OnEventRaised(Void) override { UpdateGameplayUI(); }
    void OnLanguageChanged() override { UpdateGameplayUI(); }
    void OnEnable() override;
    void Start() override { UpdateGameplayUI(); }
    void OnDisable() override;
    const char* TypeName() const override { return "GameplayUIController"; }

private:
    void AfterSkinNotifications();
    void StartCutscene(int _index);
    GameEvent* m_listening = nullptr;
    std::vector<int> m_skinNotifications;
};

}  // namespace gecko
