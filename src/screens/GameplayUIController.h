#pragma once

#include "foundation/GameEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/LocalizationManager.h"

namespace gecko {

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
    int m_currentSkinNotification = 0;

    void UpdateGameplayUI();
    // The game-complete screen's button: forget the story progress and go to the menu.
    void GameCompleteBtn();

    void OnEventRaised(Void) override { UpdateGameplayUI(); }
    void OnLanguageChanged() override { UpdateGameplayUI(); }
    void OnEnable() override;
    void Start() override { UpdateGameplayUI(); }
    void OnDisable() override;
    const char* TypeName() const override { return "GameplayUIController"; }

private:
    GameEvent* m_listening = nullptr;
};

}  // namespace gecko
