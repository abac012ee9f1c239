#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "screens/OverlayKit.h"

namespace gecko {

class Button;
class FeedbackSequence;
class GameEvent;
class GameplayTopBar;
class LevelController;
class Object;
class UIController;

// Stacking of the overlays (canvas sorting orders): a screen opened from another sits above it.
namespace OverlayOrder {
inline constexpr int kMenu = 20;
inline constexpr int kPause = 100;
inline constexpr int kQuiz = 105;
inline constexpr int kLevelFail = 110;
inline constexpr int kStageComplete = 112;
inline constexpr int kGameComplete = 115;
inline constexpr int kEndlessMode = 120;
inline constexpr int kShop = 130;
inline constexpr int kLeaderboard = 135;
inline constexpr int kSettings = 140;
inline constexpr int kCredits = 150;
inline constexpr int kNotUnlocked = 160;
}  // namespace OverlayOrder

// Binds a button's click to a call, dropped with owner (the designer's onClick list).
void OnClick(Button& button, const Object& owner, std::function<void()> call);
// Binds a button to an operation of a UIController.
void OnClickUI(Button& button, UIController& ui, void (UIController::*op)());

// An overlay with its show and hide sequences (on the UIController's object).
struct ScreenOverlay : OverlayKit::Overlay {
    FeedbackSequence* show = nullptr;
    FeedbackSequence* hide = nullptr;
};

// An overlay whose close button (when it has one) calls closeOp and is the screen's back
// control (Escape).
ScreenOverlay BuildScreen(Engine& engine, UIController& ui, const std::string& name, const std::string& titleKey,
                          int order, void (UIController::*closeOp)(), const OverlayKit::OverlayStyle& style = {});

// The overlays both scenes have. The settings and credits overlays hand their content to
// the settings panel builders.
ScreenOverlay BuildSettingsOverlay(Engine& engine, UIController& ui);
ScreenOverlay BuildCreditsOverlay(Engine& engine, UIController& ui);
ScreenOverlay BuildLeaderboardOverlay(Engine& engine, UIController& ui);
ScreenOverlay BuildNotUnlockedOverlay(Engine& engine, UIController& ui);

// The menu shop's Upgrades and Skins pages (the tabs BuildShopTabs made in the overlay's content).
void BuildShopPages(Engine& engine, const ScreenOverlay& shop);

// A listener of channel on the UIController's object.
void ListenUI(UIController& ui, GameEvent* channel, std::function<void(UIController&)> response);
// The application's pause and back requests (focus lost, Escape) answered by the scene's screens.
void ListenForAppRequests(UIController& ui);

// The play scene's overlays around its top bar.
void BuildGameplayScreens(Engine& engine, UIController& ui, GameplayTopBar& topBar);

// The localisation keys the scene builders put on screen, for the table check.
std::vector<std::string> SceneLocalizationKeys();

}  // namespace gecko
