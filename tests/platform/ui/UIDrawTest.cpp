/*
 * Steps an engine whose UI draws into a recording null device, then checks the records the frame
 * left behind. The fixture installs the UI system on the renderer, each test builds canvases and
 * elements through the inherited helpers, and Frame() turns the current state into a fresh
 * LastFrame(). Coloured panels arrive there as rects, images with a sprite as sprites and label
 * runs as texts, each in drawing order. Element positions are y-up canvas units on the 1080x1920
 * reference screen, while recorded positions are y-down device pixels. A change to a component
 * shows only after another Frame().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "UITestSupport.h"

namespace gecko {
namespace {

using uitest::UITest;

// Each rect's colour red channel encodes which panel drew it.
std::vector<float> RectOrder(const NullRenderDevice& d) {
    // The first entry is the rect drawn first, so the one furthest back. Sprites and texts are
    // recorded in lists of their own and don't appear here.
    std::vector<float> out;
    for (const auto& r : d.LastFrame().rects) out.push_back(r.color.r);
    return out;
}

// The renderer is built from the engine and the device, so it must stay declared after the device;
// the engine comes from the base class and exists before both. Install runs in the constructor
// body, once all three are ready, and connects the UI to the renderer that Step() drives.
struct UIDraw : UITest {
    NullRenderDevice device;
    SceneRenderer renderer{engine, device};
    UIDraw() { UISystem::Install(engine, renderer); }
    void Frame() { engine.Step(1.f / 60.f); }
};

TEST_F(UIDraw, CanvasesDrawByOrderAndSubtreesParentsFirst) {
    // The canvas with order 5 is created first on purpose: its 0.9 panel must still come last,
    // which shows that the order value decides and not the order of creation.
    GameObject& top = Canvas("Top", 5);
    GameObject& bottom = Canvas("Bottom", 0);
    Panel(top, "T", {0, 0}, {10, 10}, {0.9f, 0, 0});
    // A holds A1 and A2, so a parents-first walk gives 0.1, 0.2, 0.3 before it reaches A's sibling
    // B at 0.4.
    Image& a = Panel(bottom, "A", {0, 0}, {100, 100}, {0.1f, 0, 0});
    Panel(a.gameObject(), "A1", {0, 0}, {50, 50}, {0.2f, 0, 0});
    Panel(a.gameObject(), "A2", {0, 0}, {50, 50}, {0.3f, 0, 0});
    Panel(bottom, "B", {0, 0}, {100, 100}, {0.4f, 0, 0});
    Frame();
    EXPECT_EQ(RectOrder(device), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.9f}));

    // Reordering siblings reorders the drawing; inactive subtrees and disabled graphics vanish.
    a.gameObject().transform().SetAsLastSibling();
    // A is now behind B in the sibling list and takes its children along: 0.4 comes first, then
    // 0.1, 0.2, 0.3. The other canvas is not affected.
    Frame();
    EXPECT_EQ(RectOrder(device), (std::vector<float>{0.4f, 0.1f, 0.2f, 0.3f, 0.9f}));
    // Deactivating A removes three rects, its own and those of its two children, and disabling the
    // image in the top canvas removes 0.9. Only B is left.
    a.gameObject().SetActive(false);
    top.GetComponentInChildren<Image>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(RectOrder(device), (std::vector<float>{0.4f}));

    // B itself is untouched here, so an empty frame proves that a disabled canvas component stops
    // its whole tree from drawing.
    bottom.GetComponent<gecko::Canvas>()->SetEnabled(false);
    Frame();
    EXPECT_TRUE(device.LastFrame().rects.empty());
}

TEST_F(UIDraw, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject& canvas = Canvas();
    GameObject& page = Box(canvas, "Page", {0, 0}, {500, 500});
    CanvasGroup& group = page.AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    GameObject& inner = Box(page, "Inner", {0, 0}, {100, 100});
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    // The panel's own alpha takes part in the product: 0.8 * 0.5 * 0.5 = 0.2.
    Panel(inner, "Dot", {0, 0}, {10, 10}, {1, 1, 1, 0.8f});
    Frame();
    ASSERT_EQ(device.LastFrame().rects.size(), 1u);
    EXPECT_FLOAT_EQ(device.LastFrame().rects[0].color.a, 0.2f);

    // The inner group still applies its own alpha but cuts off the groups above it, so 0.8 * 0.5 =
    // 0.4 remains.
    innerGroup.ignoreParentGroups = true;
    Frame();
    EXPECT_FLOAT_EQ(device.LastFrame().rects[0].color.a, 0.4f);

    // The parent link has to be restored as well, or the outer zero would not reach the dot. The
    // frame must then hold no rect at all, not one with zero alpha.
    group.alpha = 0.f;
    innerGroup.ignoreParentGroups = false;
    Frame();
    EXPECT_TRUE(device.LastFrame().rects.empty()) << "a group at alpha 0 hides its subtree";
}

TEST_F(UIDraw, ImagesDrawTheirSpriteTintedAndSwapForPressedAndDisabledButtons) {
    GameObject& canvas = Canvas();
    // The box spans y 1720 to 1820 measured from the bottom of a 1920 high screen, so its top edge
    // is device row 1920 - 1820 = 100 and its bottom edge row 200.
    Image& img = Panel(canvas, "Coin", {100, 1720}, {100, 100}, {1, 0, 0, 1});
    img.sprite = "hud_coin";
    Button& button = img.gameObject().AddComponent<Button>();
    button.pressedSprite = "hud_star";
    button.disabledSprite = "hud_shield";
    Frame();
    ASSERT_EQ(device.LastFrame().sprites.size(), 1u);
    const auto& s = device.LastFrame().sprites[0];
    EXPECT_EQ(device.TextureFile(s.id).stem(), "hud_coin");
    EXPECT_EQ(s.tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(s.corners[0], (Vector2{100, 100}));  // top-left
    EXPECT_EQ(s.corners[2], (Vector2{200, 200}));  // bottom-right

    // The handler is called directly, without any hit testing. The point is in the same y-up units
    // as the box and lies at its centre.
    button.OnPointerDown({150, 1770});
    Frame();
    EXPECT_EQ(device.TextureFile(device.LastFrame().sprites[0].id).stem(), "hud_star");
    // The press is released before the button is disabled, so the shield comes from the disabled
    // state alone and not from a press still being held.
    button.OnPointerUp({150, 1770});
    button.interactable = false;
    Frame();
    EXPECT_EQ(device.TextureFile(device.LastFrame().sprites[0].id).stem(), "hud_shield");
    button.interactable = true;
    Frame();
    EXPECT_EQ(device.TextureFile(device.LastFrame().sprites[0].id).stem(), "hud_coin");

    // A target image elsewhere in the button's tree swaps too.
    Image& icon = Panel(img.gameObject(), "Icon", {0, 0}, {10, 10});
    icon.sprite = "hud_coin";
    // From here the swap applies to the icon and no longer to the button's own image. The parent
    // draws first, so sprites[0] is the coin, which keeps its sprite although the button is
    // disabled, and sprites[1] is the icon showing the shield.
    button.SetTargetGraphic(&icon);
    button.interactable = false;
    Frame();
    ASSERT_EQ(device.LastFrame().sprites.size(), 2u);
    EXPECT_EQ(device.TextureFile(device.LastFrame().sprites[0].id).stem(), "hud_coin");
    EXPECT_EQ(device.TextureFile(device.LastFrame().sprites[1].id).stem(), "hud_shield");
}

TEST_F(UIDraw, MissingSpriteLogsOnceAndDrawsNothing) {
    // The capture must exist before the first frame, because that is when the missing sprite is
    // reported. Two frames are drawn so that a message repeated per frame would raise the count to
    // 2.
    LogCapture cap;
    GameObject& canvas = Canvas();
    Panel(canvas, "Broken", {0, 0}, {50, 50}).sprite = "no_such_sprite";
    Frame();
    Frame();
    EXPECT_TRUE(device.LastFrame().sprites.empty());
    EXPECT_EQ(cap.Count("no_such_sprite"), 1);
}

TEST_F(UIDraw, LabelsAlignInTheirRectangleAndApplyColourTags) {
    GameObject& canvas = Canvas();
    // The bar reaches from y 1820 to 1920, so its top edge is device row 0, and its width of 1080
    // puts the centre at x = 540.
    Label& centred = Box(canvas, "Level", {0, 1820}, {1080, 100}).AddComponent<Label>();
    centred.text = "Level 3 of 10";
    centred.fontSize = 48;
    centred.alignment = TextAlign::Center;
    // This box ends at 880 + 200 = 1080, the right edge that the line must touch. Its tag splits
    // the text into two runs, which together with the centred label make three text records.
    Label& right = Box(canvas, "Coins", {880, 1820}, {200, 100}).AddComponent<Label>();
    right.text = "<color=#FFD700>12</color> coins";
    right.fontSize = 40;
    right.alignment = TextAlign::Right;
    right.verticalAlignment = VerticalAlign::Top;
    Frame();
    const auto& texts = device.LastFrame().texts;
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Level 3 of 10");
    EXPECT_EQ(texts[0].align, TextAlign::Center);
    EXPECT_FLOAT_EQ(texts[0].position.x, 540.f);
    Vector2 h = device.MeasureText("Level 3 of 10", 48);
    EXPECT_FLOAT_EQ(texts[0].position.y, (100.f - h.y) / 2.f) << "vertically centred in the bar";

    // Two runs: laid end to end, the line ending at the right edge, coloured by the tag.
    EXPECT_EQ(texts[1].text, "12");
    // The hex digits FF, D7 and 00 are 255, 215 and 0, each divided by 255.
    EXPECT_EQ(texts[1].color, (Color{1.f, 215.f / 255.f, 0.f, 1.f}));
    // The blank after the closing tag belongs to the second run. Were it dropped, the two runs
    // would touch and the line would be narrower than measured below.
    EXPECT_EQ(texts[2].text, " coins");
    EXPECT_EQ(texts[2].color, Color::White());
    float w1 = device.MeasureText("12", 40).x, w2 = device.MeasureText(" coins", 40).x;
    EXPECT_FLOAT_EQ(texts[1].position.x, 1080.f - w1 - w2);
    EXPECT_FLOAT_EQ(texts[2].position.x, 1080.f - w2);
    EXPECT_FLOAT_EQ(texts[1].position.y, 0.f);
    EXPECT_EQ(right.PlainText(), "12 coins");

    // Without rich text the tags are shown as written.
    right.richText = false;
    // With the tags taken literally there is nothing to split, so the whole string is a single
    // record.
    Frame();
    EXPECT_TRUE(device.LastFrameHasText("<color=#FFD700>12</color> coins"));
}

TEST_F(UIDraw, LabelsShrinkToFitAndFollowTheCanvasScale) {
    GameObject& canvas = Canvas();
    Label& l = Box(canvas, "Name", {0, 0}, {120, 100}).AddComponent<Label>();
    l.text = "A rather long name";
    l.fontSize = 40;
    l.autoShrink = true;
    Frame();
    ASSERT_EQ(device.LastFrame().texts.size(), 1u);
    int px = device.LastFrame().texts[0].fontPixelSize;
    EXPECT_LT(px, 40);
    // The extra unit leaves room for rounding between the fitted size and the measured width.
    EXPECT_LE(device.MeasureText(l.text, px).x, 120.f + 1.f);

    EXPECT_FALSE(device.LastFrame().texts[0].effect.Any());  // plain unless asked

    // The outline is part of the one text record and follows the canvas scale with the text.
    NullRenderDevice half({540, 960});
    // Shrinking is switched off so that the size follows from the scale alone: on a 540x960 device
    // the factor is 0.5, which turns 40 into 20, the outline of 4 into 2 and the shadow offset of
    // 6 into 3. This second device is not tied to the fixture's renderer, so the frame is opened,
    // drawn and closed by hand.
    l.autoShrink = false;
    l.effect.outline = 4;
    l.effect.shadowOffset = {0.f, 6.f};
    half.BeginFrame(Color::Black());
    UISystem::Draw(engine, half, nullptr);
    half.EndFrame();
    ASSERT_EQ(half.LastFrame().texts.size(), 1u);
    EXPECT_EQ(half.LastFrame().texts[0].fontPixelSize, 20);
    EXPECT_EQ(half.LastFrame().texts[0].effect.outline, 2);
    EXPECT_FLOAT_EQ(half.LastFrame().texts[0].effect.shadowOffset.y, 3.f);
}

TEST_F(UIDraw, SlicedImagesKeepTheirCornersWhateverTheirSize) {
    GameObject& canvas = Canvas();
    Image& panel = Panel(canvas, "Card", {0, 0}, {900, 1200});
    panel.sprite = "ui_panel";  // 256 x 256
    panel.border = {64.f, 64.f, 64.f, 64.f};
    Frame();
    const auto& sprites = device.LastFrame().sprites;
    // The pieces are recorded row by row from the top left: 0, 2, 6 and 8 are the corners and 4 is
    // the centre.
    ASSERT_EQ(sprites.size(), 9u);
    // Each corner is drawn at its own 64 canvas units, from the sprite's own corner.
    for (size_t i : {0u, 2u, 6u, 8u}) {
        EXPECT_FLOAT_EQ(sprites[i].corners[2].x - sprites[i].corners[0].x, 64.f) << i;
        EXPECT_FLOAT_EQ(sprites[i].corners[2].y - sprites[i].corners[0].y, 64.f) << i;
        // The check is fatal because the source of sprites[0] is dereferenced after the loop.
        ASSERT_TRUE(sprites[i].source.has_value());
    }
    const PixelSize tex = device.TextureSize(sprites[0].id);
    // The border is given in units of a 256 wide sprite, so the source strip is 64/256, a quarter,
    // of whatever width the loaded texture has.
    EXPECT_FLOAT_EQ(sprites[0].source->width, 64.f * float(tex.width) / 256.f);
    // The centre takes the rest, from the sprite's middle.
    EXPECT_FLOAT_EQ(sprites[4].corners[2].x - sprites[4].corners[0].x, 900.f - 128.f);
    EXPECT_FLOAT_EQ(sprites[4].corners[2].y - sprites[4].corners[0].y, 1200.f - 128.f);
    // The nine pieces cover the rectangle exactly: first top-left, last bottom-right.
    EXPECT_EQ(sprites[0].corners[0], (Vector2{0.f, 720.f}));
    EXPECT_EQ(sprites[8].corners[2], (Vector2{900.f, 1920.f}));

    // Smaller than two corners: they shrink together and still meet.
    panel.gameObject().GetComponent<RectTransform>()->sizeDelta = {100.f, 1200.f};
    Frame();
    const auto& small = device.LastFrame().sprites;
    // Two 64 unit borders need 128 but only 100 is there, so each gets 50 and the middle column
    // has no width. Leaving that column out still gives two columns of three rows, hence at least
    // 6.
    ASSERT_GE(small.size(), 6u);
    EXPECT_FLOAT_EQ(small[0].corners[2].x - small[0].corners[0].x, 50.f);
}

TEST_F(UIDraw, WrappedLabelsBreakBetweenWordsAndShrinkNoFurtherThanTheFloor) {
    GameObject& canvas = Canvas();
    Label& l = Box(canvas, "Message", {0, 0}, {400, 200}).AddComponent<Label>();
    l.text = "The gecko has crossed the whole forest today";
    l.fontSize = 40;
    l.wordWrap = true;
    Frame();
    const auto& lines = device.LastFrame().texts;
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const auto& t : lines) {
        EXPECT_LE(device.MeasureText(t.text, t.fontPixelSize).x, 400.f) << t.text;
        EXPECT_EQ(t.fontPixelSize, 40);
        EXPECT_NE(t.text.front(), ' ');
        // Joining with one blank restores the original only if each break swallowed exactly one
        // blank and no word was split or lost.
        joined += (joined.empty() ? "" : " ") + t.text;
    }
    EXPECT_EQ(joined, l.text) << "every word kept, in order, broken only at blanks";

    // Too tall for the box: it shrinks until it fits...
    l.autoShrink = true;
    l.minFontSize = 20;
    l.gameObject().GetComponent<RectTransform>()->sizeDelta = {400.f, 120.f};
    Frame();
    float total = 0.f;
    for (const auto& t : device.LastFrame().texts) total += device.MeasureText(t.text, t.fontPixelSize).y;
    EXPECT_LE(total, 120.f);
    EXPECT_GE(device.LastFrame().texts[0].fontPixelSize, 20);
    EXPECT_LT(device.LastFrame().texts[0].fontPixelSize, 40);
    // ...but never under its floor, even when it then overflows.
    l.minFontSize = 36;
    // The text can't fit 40 units of height at any permitted size, so the result has to be exactly
    // the floor of 36.
    l.gameObject().GetComponent<RectTransform>()->sizeDelta = {400.f, 40.f};
    Frame();
    EXPECT_EQ(device.LastFrame().texts[0].fontPixelSize, 36);

    // Breaks typed for another box are blanks; an empty line still parts two paragraphs.
    l.softLineBreaks = true;
    // Shrinking is off here, so only the handling of breaks shapes the result. The single break
    // becomes a blank, the double one starts a new paragraph, and the empty line itself leaves no
    // text record.
    l.shrinkBeforeWrap = false;
    l.autoShrink = false;
    l.text = "How do geckos climb\nup glass?\n\nThey grip it";
    l.gameObject().GetComponent<RectTransform>()->sizeDelta = {1000.f, 400.f};
    Frame();
    std::vector<std::string> drawn;
    for (const auto& t : device.LastFrame().texts) drawn.push_back(t.text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"How do geckos climb up glass?", "They grip it"}));
    l.autoShrink = true;

    // A button's label: one shrunk line while the floor allows it, two lines past that.
    l.shrinkBeforeWrap = true;
    l.minFontSize = 20;
    struct Case {
        const char* text;
        bool wraps;
    };
    // The first text fits 240 units on one line at some size of 20 or more; the second does not,
    // so it has to wrap. In both cases the floor and the width must still hold.
    for (const Case& c : {Case{"Endless mode runs", false}, Case{"Plus longues courses du monde entier", true}}) {
        l.text = c.text;
        l.gameObject().GetComponent<RectTransform>()->sizeDelta = {240.f, 120.f};
        Frame();
        EXPECT_EQ(device.LastFrame().texts.size() > 1, c.wraps) << c.text;
        for (const auto& t : device.LastFrame().texts) {
            EXPECT_GE(t.fontPixelSize, 20) << c.text;
            EXPECT_LE(device.MeasureText(t.text, t.fontPixelSize).x, 240.f) << t.text;
        }
    }
}

}  // namespace
}  // namespace gecko
