#pragma once

#include <string>

#include "foundation/GameEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace gecko {

class GameplayUIController;
class Label;
class LevelController;

// The play screen's top bar canvas: a dark translucent strip across the top with the stage
// on the left, the level in the middle, shields and coins on the right. In endless mode the
// story labels give way to the endless ones (stage, distance and score, shields). Keeps the
// coin count in step with the wallet; the other labels belong to GameplayUIController.
class GameplayTopBar : public Behaviour, public IGameEventListener<std::string> {
public:
    static constexpr float kBarHeight = 140.f;  // canvas units at 1080x1920
    static constexpr int kFontSize = 48;

    Ref<GameplayUIController> m_controller;
    Ref<GameObject> m_bar;
    Ref<GameObject> m_storyGroup;
    Ref<GameObject> m_endlessGroup;
    Ref<GameObject> m_coinBox;  // where collected coins fly to
    Ref<Label> m_coinsText;

    // Shows the story or the endless labels as the endless switch says.
    void RefreshMode();
    void RefreshCoins();

    void OnEventRaised(std::string text) override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    const char* TypeName() const override { return "GameplayTopBar"; }

private:
    StringEvent* m_listening = nullptr;
};

// Builds the top bar canvas (object "GameplayTopBar", on the UI layer, drawn above the
// world and below canvases of a higher sorting order) with a GameplayUIController wired to
// its labels, and makes sure the scene has an event system. levelController may be empty:
// the controller then uses the scene's level controller.
GameplayTopBar& BuildGameplayTopBar(Engine& engine, LevelController* levelController = nullptr, int sortingOrder = 10);

}  // namespace gecko
