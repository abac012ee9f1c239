#pragma once

#include <string>

#include "platform/math/Vector.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

class Engine;
class Button;
class FeedbackSequence;
class GameObject;
class Label;
class RectTransform;
class Transform;

// Builders of the screens' widgets from the UI kit sprites (ui_*.svg): overlays with their frame,
// title ribbon and close button, text and icon buttons, translated labels. Every text they show
// is a localisation key the label translates (LocalizedText).
namespace OverlayKit {

inline constexpr Color kPanelText{0.27f, 0.18f, 0.10f, 1.f};  // dark bark on the cream panel
inline constexpr Color kLightText = Color::White();
inline constexpr float kSlideDistance = 2000.f;               // canvas units off screen

enum class ButtonStyle { Primary, Secondary, Disabled };

// An overlay: a root canvas named after the screen ("PauseOverlay") with the dim backdrop on it
// (it swallows taps), the panel as its first child, and inside the panel the title ribbon, a
// content rectangle for the screen's own widgets and, when asked, a close button.
struct Overlay {
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    RectTransform* content = nullptr;
    Button* close = nullptr;
};

struct OverlayStyle {
    // The card's width and, unless it stacks, its height (it still never outgrows the safe area).
    Vector2 panelSize{920.f, 1100.f};  // fits a 3:4 screen under a notch unscaled
    std::string closeSprite = "ui_icon_close";  // empty: no close button
    bool backdrop = true;
    // The content is a LayoutKit::VerticalLayout and the card as tall as it (from panelSize.y
    // down to minHeight when that is smaller).
    bool stack = false;
    float minHeight = 0.f;
    // The screen puts a button of its own in the card's top-right corner: the content starts
    // below it as it does below a close button.
    bool cornerButton = false;
};

// A card whose content the kit stacks: as tall as what it holds (and never under minHeight).
inline OverlayStyle Stacked(float width = 920.f, float minHeight = 0.f) {
    OverlayStyle st;
    st.panelSize = {width, minHeight};
    st.stack = true;
    st.minHeight = minHeight;
    return st;
}

// Built inactive; show it with the sequences below.
Overlay BuildOverlay(Engine& engine, const std::string& name, const std::string& titleKey, int sortingOrder,
                     const OverlayStyle& style = {});

// Labels break lines at '\n' only: long texts are broken between words, about columns
// characters (code points) a line.
std::string WrapWords(const std::string& text, size_t columns);

// A label whose text the code writes (no table key), anchored and sized as RectTransform::Place.
Label& AddPlainText(Engine& engine, Transform& parent, const std::string& name, int fontSize, Vector2 anchor,
                    Vector2 pos, Vector2 size, TextAlign align = TextAlign::Center, Color color = kPanelText);

// A label translated from key (LocalizedText), anchored and sized as RectTransform::Place.
Label& AddText(Engine& engine, Transform& parent, const std::string& name, const std::string& key, int fontSize,
               Vector2 anchor, Vector2 pos, Vector2 size, TextAlign align = TextAlign::Center,
               Color color = kPanelText);

// Shows another key's translation on a label made by AddText (and keeps following the language);
// a label without a translation component shows the text as given.
void SetTextKey(Label* label, const std::string& key);

// A wide button with a translated label, nine-sliced (the label shrinks to fit, never under the floor) (the label is its first Label child, what the dump reads).
Button& AddTextButton(Engine& engine, Transform& parent, const std::string& name, const std::string& labelKey,
                      ButtonStyle style, Vector2 anchor, Vector2 pos, Vector2 size = {480.f, 160.f});

// The UI click and the press (a dip of its scale) on every press of the button (the kit's
// buttons have both already).
void AddClickSound(Button& b);
// The press alone, for a button whose action plays its own sound; once per button.
void AddButtonPress(Button& b);
// Every button of the scene that has no press yet gets the press and the click: buttons made
// outside the kit feel like the kit's.
void GiveEveryButtonItsPress(Engine& engine);

// A round icon button (ui_icon_<icon>).
Button& AddIconButton(Engine& engine, Transform& parent, const std::string& name, const std::string& icon,
                      Vector2 anchor, Vector2 pos, float size = 140.f);

// Shows the overlay: activates its root and slides its panel in from above.
FeedbackSequence& AddShowSequence(GameObject& host, const Overlay& overlay, float duration);
// Hides it: slides the panel out downwards, then deactivates the root.
FeedbackSequence& AddHideSequence(GameObject& host, const Overlay& overlay, float duration);

}  // namespace OverlayKit
}  // namespace gecko
