#pragma once

#include <string>

#include "foundation/GameEventsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace gecko {

class Button;
class EffectsController;
class GameplayUIController;
class Label;
class LevelController;

// The play screen's top bar canvas: a dark translucent strip across the top with the stage
// on the left, the level in the middle, shields and coins on the right. In endless mode the
// story labels give way to the endless ones (stage, distance and score, shields). Keeps the
// coin count in step with the wallet; the other labels belong to GameplayUIController.
// Under the bar on the right sits the power-charge box: a button with the charges left; on the
// left the pause and shop buttons.
class GameplayTopBar : public Behaviour, public IGameEventListener<std::string> {
public:
    static constexpr float kBarHeight = 140.f;  // canvas units at 1080x1920
    static constexpr int kFontSize = 48;

    Ref<GameplayUIController> m_controller;
    Ref<GameObject> m_bar;
    Ref<GameObject> m_storyGroup;
    Ref<GameObject> m_endlessGroup;
    Ref<GameObject> m_coinBox;  // the coin counter (icon and amount): where collected coins fly to
    Ref<Label> m_coinsText;
    // The coin flights: the counter shows the coins still in the air only once they land.
    Ref<EffectsController> m_effects;
    Ref<GameObject> m_powerChargeBox;
    Ref<Button> m_powerChargeButton;  // its presses are bound by the scene builder
    Ref<Label> m_powerChargeText;
    // Under the bar on the left: pause, and the shop (the upgrades overlay).
    Ref<Button> m_pauseButton;
    Ref<Button> m_shopButton;
    // The coin flight's pieces, at the canvas's bottom-left so their offset is their place.
    Ref<GameObject> m_collectibleIcon;  // coin icon template, hidden
    Ref<GameObject> m_collectibleText;  // the flying number, hidden between flights

    // Shows the story or the endless labels as the endless switch says.
    void RefreshMode();
    // The wallet less the coins still flying to the counter.
    void RefreshCoins();
    void RefreshPowerCharges();

    void OnEventRaised(std::string text) override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    const char* TypeName() const override { return "GameplayTopBar"; }

private:
    // The power-charge count arrives on its own channel.
    class PowerChargeListener : public IGameEventListener<std::string> {
    public:
        explicit PowerChargeListener(GameplayTopBar& bar) : m_bar(bar) {}
        void OnEventRaised(std::string text) override;

    private:
        GameplayTopBar& m_bar;
    };

    StringEvent* m_listening = nullptr;
    StringEvent* m_powerChargeChannel = nullptr;
    PowerChargeListener m_powerChargeListener{*this};
};

// Builds the top bar canvas (object "GameplayTopBar", on the UI layer, drawn above the
// world and below canvases of a higher sorting order) with a GameplayUIController wired to
// its labels, and makes sure the scene has an event system. levelController may be empty:
// the controller then uses the scene's level controller.
GameplayTopBar& BuildGameplayTopBar(Engine& engine, LevelController* levelController = nullptr, int sortingOrder = 10);

}  // namespace gecko
