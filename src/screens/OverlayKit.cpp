/*
 * Assembles menu widgets as small trees of game objects: a builder creates an element, places its
 * rectangle and adds components. BuildOverlay joins such pieces into a panel with a ribbon, a
 * content box and an optional close button, and leaves it inactive; the show and hide sequences
 * then animate it through the pointers in the returned Overlay. AddText is AddPlainText plus
 * translation. AddClickSound and AddButtonPress wire the clicks, and the ButtonPress component
 * doubles as the mark of a button already served.
 */
#include "platform/core/EngineFinders.h"
#include "screens/OverlayKit.h"
#include "screens/ButtonPress.h"

#include <algorithm>

#include "foundation/SoundRequests.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "screens/LayoutKit.h"
#include "services/LocalizedText.h"

namespace gecko::OverlayKit {

namespace {

constexpr Vector2 kRibbonSize{760.f, 180.f};
constexpr float kRibbonOverhang = 70.f;  // the ribbon sits over the panel's top edge
// 70 - 60 + 90 = 100 units: the ribbon's centre lies 10 above the panel's top edge, plus half its
// height. BuildOverlay repeats the -60 when it places the ribbon, so the two must change together.
constexpr float kRibbonAbove = kRibbonOverhang - 60.f + kRibbonSize.y * 0.5f;  // above the card's top
// 134 units, a little over the smallest tap target. The ribbon's width is worked out from this and
// the inset.
constexpr float kCloseSize = LayoutKit::kMinTarget + 8.f;
constexpr float kCloseInset = 18.f;  // inside the card's corner, clear of its rim

const char* ButtonSprite(ButtonStyle s) {
    switch (s) {
        case ButtonStyle::Primary: return "ui_button_primary";
        case ButtonStyle::Secondary: return "ui_button_secondary";
        case ButtonStyle::Disabled: return "ui_button_disabled";
    }
    // Reached only by a value outside the enumerators, which then looks secondary.
    return "ui_button_secondary";
}

}  // namespace

// Labels break lines at '\n' only: long texts are broken between words, about columns
// characters (code points) a line.
std::string WrapWords(const std::string& text, size_t columns) {
    // out holds the finished lines, line the one being filled, word the one being read. With
    // columns 10, "one two three four" gives "one two", since "three" would make 7 + 1 + 5 = 13,
    // and then "three four", exactly 10.
    std::string out, line, word;
    size_t lineLen = 0, wordLen = 0;
    auto flushWord = [&] {
        // Repeated blanks arrive here with an empty word, so they collapse into one.
        if (word.empty()) return;
        // The 1 is the joining blank. An empty line skips the test, so a word longer than columns
        // is kept whole on its own line.
        if (lineLen > 0 && lineLen + 1 + wordLen > columns) {
            out += line + "\n";
            line.clear();
            lineLen = 0;
        }
        if (lineLen > 0) {
            line += ' ';
            ++lineLen;
        }
        line += word;
        lineLen += wordLen;
        word.clear();
        wordLen = 0;
    };
    for (char ch : text) {
        if (ch == ' ' || ch == '\n') {
            flushWord();
            if (ch == '\n') {
                // Written even when line is empty, so a blank line between paragraphs survives.
                out += line + "\n";
                line.clear();
                lineLen = 0;
            }
            continue;
        }
        word += ch;
        // UTF-8 continuation bytes look like 10xxxxxx; leaving them out makes a two-byte letter
        // count once.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++wordLen;  // count code points
    }
    // The last word has no separator after it and would be lost without this flush. No line break
    // is added at the end.
    flushWord();
    return out + line;
}

Label& AddPlainText(Engine& engine, Transform& parent, const std::string& name, int fontSize, Vector2 anchor,
                    Vector2 pos, Vector2 size, TextAlign align, Color color) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    // The pivot is the middle of the box, so pos gives the label's centre relative to the anchor.
    obj.GetComponent<RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
    Label& l = obj.AddComponent<Label>();
    l.fontSize = fontSize;
    l.alignment = align;
    l.color = color;
    l.autoShrink = true;
    l.raycastTarget = false;
    return l;
}

Label& AddText(Engine& engine, Transform& parent, const std::string& name, const std::string& key, int fontSize,
               Vector2 anchor, Vector2 pos, Vector2 size, TextAlign align, Color color) {
    Label& l = AddPlainText(engine, parent, name, fontSize, anchor, pos, size, align, color);
    l.text = key;
    l.gameObject().AddComponent<LocalizedText>().m_key = key;
    return l;
}

// The key is stored on the component as well as shown, so a later refresh from m_key gives the
// same text. A null label is ignored.
void SetTextKey(Label* label, const std::string& key) {
    if (!label) return;
    if (LocalizedText* lt = label->gameObject().GetComponent<LocalizedText>()) {
        lt->m_key = key;
        lt->SetLocalizedValue(key);
    } else {
        label->SetText(key);
    }
}

Button& AddTextButton(Engine& engine, Transform& parent, const std::string& name, const std::string& labelKey,
                      ButtonStyle style, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    obj.GetComponent<RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
    Image& img = obj.AddComponent<Image>();
    img.sprite = ButtonSprite(style);
    LayoutKit::NineSlice(img);
    Button& b = obj.AddComponent<Button>();
    if (style == ButtonStyle::Primary) b.pressedSprite = "ui_button_primary_pressed";
    b.disabledSprite = "ui_button_disabled";
    // The lip is the bottom 7 % of the face: centre the label above it.
    const float lip = size.y * 11.f / 160.f;
    // The label follows the button's size (groups resize buttons).
    Label& l = AddText(engine, obj.transform(), "Text", labelKey, static_cast<int>(std::min(size.y * 0.34f, 52.f)),
                       {0.5f, 0.5f}, {0.f, lip * 0.5f}, {size.x - 48.f, size.y - lip}, TextAlign::Center,
                       style == ButtonStyle::Primary ? kLightText : kPanelText);
    // The box passed to AddText is replaced here. Once stretched, sizeDelta counts from the
    // button's own size: at 160 high the lip is 11, so the label is 149 high and raised 5.5, which
    // leaves the 11 free at the bottom.
    RectTransform& lr = *l.gameObject().GetComponent<RectTransform>();
    lr.Stretch();
    lr.anchoredPosition = {0.f, lip * 0.5f};
    lr.sizeDelta = {-48.f, -lip};
    // One line shrunk to the button's width; two lines only if the floor cannot hold one.
    LayoutKit::WrapText(l);
    l.shrinkBeforeWrap = true;
    if (style == ButtonStyle::Primary) l.effect = TextEffect::OnScenery(l.fontSize);
    AddClickSound(b);
    return b;
}

void AddClickSound(Button& b) {
    // Each call adds one more sound listener; only the press is guarded against repeats, so call
    // this once per button.
    b.onClick.AddListener(b, [] { PlaySfx("SFX_GENERIC_CLICK"); });
    AddButtonPress(b);
}

void AddButtonPress(Button& b) {
    if (b.gameObject().GetComponent<ButtonPress>()) return;
    auto& press = b.gameObject().AddComponent<ButtonPress>();
    // The press listener holds a Ref and looks it up on each click, so a click after the component
    // is gone does nothing.
    press.m_button = &b;
    // A click from code (a key, the bot) dips it as a tap would.
    b.onClick.AddListener(press, [p = Ref<ButtonPress>(&press)] {
        if (ButtonPress* bp = p.Get()) bp->Pulse();
    });
}

// A missing ButtonPress stands for a missing click sound too. A button given only AddButtonPress
// is therefore skipped and keeps its own sound.
void GiveEveryButtonItsPress(Engine& engine) {
    for (Button* b : engine.FindObjectsOfType<Button>(true))
        if (!b->gameObject().GetComponent<ButtonPress>()) AddClickSound(*b);
}

Button& AddIconButton(Engine& engine, Transform& parent, const std::string& name, const std::string& icon,
                      Vector2 anchor, Vector2 pos, float size) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    obj.GetComponent<RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, {size, size});
    Image& img = obj.AddComponent<Image>();
    img.sprite = "ui_icon_" + icon;
    img.preserveAspect = true;
    Button& b = obj.AddComponent<Button>();
    AddClickSound(b);
    return b;
}

Overlay BuildOverlay(Engine& engine, const std::string& name, const std::string& titleKey, int sortingOrder,
                     const OverlayStyle& style) {
    // Pairs with EndConstruction at the end; a return added in between would leave the
    // construction open. The root is switched off before the pair closes.
    engine.BeginConstruction();
    Overlay o;
    GameObject& root = UISystem::CreateCanvas(engine, name, sortingOrder);
    o.root = &root;
    Image& dim = root.AddComponent<Image>();
    dim.sprite = "ui_backdrop";
    // Without a backdrop the image is made transparent, not left out, so the root still carries
    // it.
    if (!style.backdrop) dim.color = Color{1.f, 1.f, 1.f, 0.f};

    GameObject& panel = UISystem::CreateElement(engine, "Panel", &root.transform());
    panel.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, style.panelSize);
    Image& panelImg = panel.AddComponent<Image>();
    panelImg.sprite = "ui_panel";
    LayoutKit::NineSlice(panelImg);
    o.panel = &panel;

    GameObject& content = UISystem::CreateElement(engine, "Content", &panel.transform());
    RectTransform& contentRect = *content.GetComponent<RectTransform>();
    contentRect.Stretch();
    // Below the ribbon (and the close button when there is one), inside the rim.
    const float top = style.closeSprite.empty() && !style.cornerButton ? 130.f : 175.f, bottom = 55.f;
    // Turns the two margins into a shift and a shrink. With a corner button on a 1100 high panel,
    // the content is 1100 - 230 = 870 high and sits 60 below centre, running from 55 above the
    // bottom to 175 below the top. CardFit reads its margins from this rectangle.
    contentRect.anchoredPosition = {0.f, -(top - bottom) * 0.5f};
    contentRect.sizeDelta = {-120.f, -(top + bottom)};
    o.content = &contentRect;
    if (style.stack) {
        LayoutKit::VerticalLayout& stack = content.AddComponent<LayoutKit::VerticalLayout>();
        // Stacked children keep their own widths and are centred.
        stack.stretchWidth = false;
    }
    LayoutKit::CardFit& fit = panel.AddComponent<LayoutKit::CardFit>();
    fit.content = &contentRect;
    fit.overhangTop = kRibbonAbove;
    // A card that does not stack takes its full panel height as the minimum, so CardFit does not
    // shrink it to its content.
    fit.minHeight = style.stack ? style.minHeight : style.panelSize.y;

    GameObject& ribbon = UISystem::CreateElement(engine, "Ribbon", &panel.transform());
    // Clear of the close button: its tails end before the button starts.
    const float ribbonWidth = style.closeSprite.empty() && !style.cornerButton
                                  ? kRibbonSize.x
                                  : std::min(kRibbonSize.x, style.panelSize.x - 2.f * (kCloseSize + kCloseInset + 4.f));
    // The default 920 wide panel with a corner button gives 920 - 2 * 156 = 608. The ribbon is
    // centred, so it ends 156 from the right edge, 4 short of the button, which starts at 152.
    ribbon.GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.5f, 0.5f}, {0.f, kRibbonOverhang - 60.f},
                                                {ribbonWidth, kRibbonSize.y});
    Image& ribbonImg = ribbon.AddComponent<Image>();
    ribbonImg.sprite = "ui_ribbon";
    ribbonImg.raycastTarget = false;
    LayoutKit::NineSlice(ribbonImg);
    Label& title = AddText(engine, ribbon.transform(), "Title", titleKey, 64, {0.5f, 0.5f}, {0.f, 12.f},
                           {ribbonWidth - 200.f, 110.f}, TextAlign::Center, kLightText);
    title.minFontSize = LayoutKit::kMinFontSize;
    title.effect = TextEffect::OnScenery(title.fontSize);

    // With an empty closeSprite, o.close stays null, so callers must check it. The button gets
    // only its sound and press here; hiding the overlay is up to the caller's own listener.
    if (!style.closeSprite.empty()) {
        const float s = kCloseSize;
        GameObject& close = UISystem::CreateElement(engine, "CloseButton", &panel.transform());
        close.GetComponent<RectTransform>()->Place({1.f, 1.f}, {0.5f, 0.5f}, {-kCloseInset - s * 0.5f, -kCloseInset - s * 0.5f},
                                                   {s, s});
        Image& img = close.AddComponent<Image>();
        img.sprite = style.closeSprite;
        img.preserveAspect = true;
        o.close = &close.AddComponent<Button>();
        AddClickSound(*o.close);
    }
    // The content is still empty at this point, so widgets a screen adds later need another layout
    // pass.
    LayoutKit::LayoutNow(root);
    root.SetActive(false);
    engine.EndConstruction();
    return o;
}

FeedbackSequence& AddShowSequence(GameObject& host, const Overlay& overlay, float duration) {
    FeedbackSequence& seq = host.AddComponent<FeedbackSequence>();
    // The root goes active first, so the panel is visible while it slides from 2000 units above to
    // its place.
    seq.AddStep<ActivateStep>().target = overlay.root;
    MoveStep& move = seq.AddStep<MoveStep>();
    move.target = overlay.panel;
    move.from = {0.f, kSlideDistance, 0.f};
    move.to = {};
    move.duration = duration;
    return seq;
}

FeedbackSequence& AddHideSequence(GameObject& host, const Overlay& overlay, float duration) {
    FeedbackSequence& seq = host.AddComponent<FeedbackSequence>();
    MoveStep& move = seq.AddStep<MoveStep>();
    move.target = overlay.panel;
    move.from = {};
    move.to = {0.f, -kSlideDistance, 0.f};
    move.duration = duration;
    // Waits as long as the slide takes, so the root is switched off only after the panel has left.
    seq.AddStep<WaitStep>().duration = duration;
    seq.AddStep<ActivateStep>().target = overlay.root;
    // Relies on the ActivateStep being the last step added; a step put between these two lines
    // would make the cast wrong.
    static_cast<ActivateStep&>(*seq.steps.back()).active = false;
    return seq;
}

}  // namespace gecko::OverlayKit
