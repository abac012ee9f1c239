#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace gecko {

class CTAPopupController;
class CutsceneUIController;
class FeedbackController;
class GameMenuUIController;
class GameplayUIController;
class UIController;

// Stacking of the story and prompt screens, among the other overlays.
namespace StoryPromptOrder {
inline constexpr int kCutscene = 118;
inline constexpr int kCTAPopup = 145;
inline constexpr int kRatingDialog = 146;
inline constexpr int kFeedbackPrompt = 147;
}  // namespace StoryPromptOrder

// The cutscene panel, "CutscenePanel": one slide template (picture, text) and one dot template,
// the next and back buttons. Its closing sequence ends with onClosed.
CutsceneUIController& BuildCutscenePanel(Engine& engine, UIController& ui, std::function<void()> onClosed);

// The stage end's one-time notice that the finished stage's endless run is open,
// "EndlessStageUnlockedOverlay"; its button leads on to the next stage's cutscene.
GameObject& BuildEndlessUnlockedNotice(Engine& engine, UIController& ui, GameplayUIController& hud);

// The call-to-action popup, "CTAPopup"; menu is set on the main menu only.
CTAPopupController& BuildCTAPopup(Engine& engine, UIController& ui, GameMenuUIController* menu);

// The rating and review prompts: "RatingDialog" (the desktop's three-button question),
// "RatingContentPanel" (rate or review in the store) and "FeedbackPrompt" (send us feedback),
// answering the feedback manager's channels.
FeedbackController& BuildFeedbackScreens(Engine& engine, UIController& ui);

// The process's boot, counted by the popup and prompt managers once the menu has started.
void CountBootOnMenu(UIController& ui);

// The localisation keys these screens show, for the table check.
std::vector<std::string> StoryPromptLocalizationKeys();

}  // namespace gecko
