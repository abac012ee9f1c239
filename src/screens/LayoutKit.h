#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/Image.h"

namespace gecko {

class GameObject;
class Label;
class RectTransform;
class Transform;

// The layout kit the screens share: nine-slice sprites, layout groups that place their children
// (a vertical stack, a row, a grid), cards that size to their content and stay inside the safe
// area, and text that wraps between words. Sizes are canvas units (1080 wide).
namespace LayoutKit {

inline constexpr float kMinTarget = 126.f;  // 48 dp: the smaller side of anything tapped
inline constexpr int kMinFontSize = 28;     // text never shrinks below this
inline constexpr float kGap = 24.f;         // between widgets of a group
inline constexpr float kSafeMargin = 24.f;  // between a card and the safe area's edge

struct Padding {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    static constexpr Padding All(float p) { return {p, p, p, p}; }
};

// The corners of a kit sprite (ui_panel, ui_button_*, ui_tab_*, ui_ribbon); none for others.
Image::Border BorderOf(const std::string& sprite);
// Draws the image nine-sliced with its sprite's corners (a no-op for sprites without corners).
void NineSlice(Image& image);

// What a layout group reads of a child: its preferred size, or to leave it where it is.
class LayoutElement : public Cloneable<LayoutElement, Behaviour> {
public:
    float preferredWidth = -1.f;   // < 0: the child's own width
    float preferredHeight = -1.f;  // < 0: the child's own height (or its group's content height)
    bool ignoreLayout = false;     // placed by hand (a badge, a close button)
    const char* TypeName() const override { return "LayoutElement"; }
};

// Stacks its active children from the top, each centred across (or stretched to) its width.
// With fitHeight its own height follows its content. Gaps shrink toward minSpacing when the
// children do not fit its height.
class VerticalLayout : public Cloneable<VerticalLayout, Behaviour> {
public:
    Padding padding;
    float spacing = kGap;
    float minSpacing = 8.f;
    bool stretchWidth = true;
    bool fitHeight = false;

    // Height its children want, with padding and full gaps.
    float PreferredHeight() const;
    // Places the children now (and lays out child groups first).
    void Apply();
    void LateUpdate() override { Apply(); }
    const char* TypeName() const override { return "VerticalLayout"; }
};

// Puts its active children side by side, sharing its width equally (gaps between), each
// centred in its share at its own size (or stretched with stretchHeight).
class HorizontalLayout : public Cloneable<HorizontalLayout, Behaviour> {
public:
    Padding padding;
    float spacing = kGap;
    bool stretchWidth = true;  // each child as wide as its share
    bool stretchHeight = false;

    void Apply();
    void LateUpdate() override { Apply(); }
    const char* TypeName() const override { return "HorizontalLayout"; }
};

// Cells of one size in rows of `columns`, the grid centred across its width; with fitHeight its
// height follows its rows.
class GridLayout : public Cloneable<GridLayout, Behaviour> {
public:
    Vector2 cellSize{200.f, 200.f};
    Vector2 spacing{kGap, kGap};
    int columns = 2;
    bool fitHeight = true;
    Padding padding;

    float PreferredHeight() const;
    void Apply();
    void LateUpdate() override { Apply(); }
    const char* TypeName() const override { return "GridLayout"; }
};

// A card (an overlay's panel) as tall as its content group plus the margins around the content
// (read from the content's stretched rectangle: ribbon and rims), between minHeight and the
// safe height of its screen less the margins: a taller content has its gaps shrunk, then the
// card is scaled down, so every button stays on the safe screen.
class CardFit : public Cloneable<CardFit, Behaviour> {
public:
    Ref<RectTransform> content;  // stretched inside the card, holding a VerticalLayout
    float overhangTop = 0.f;     // what sticks out above the card (the ribbon)
    float minHeight = 0.f;
    float maxHeight = 0.f;       // 0: only the safe height limits it

    void Apply();
    void LateUpdate() override { Apply(); }
    const char* TypeName() const override { return "CardFit"; }
};

// A strip along the top edge of its parent that grows up through the safe area's top inset, so
// a bar's background continues under the notch (its parent sits inside the safe area).
class InsetBleed : public Cloneable<InsetBleed, Behaviour> {
public:
    void Apply();
    void LateUpdate() override { Apply(); }
    const char* TypeName() const override { return "InsetBleed"; }
};

// Lays out every group and card under obj now, deepest first (a scene builder calls it once the
// screen is built, so the first frame is already in place).
void LayoutNow(GameObject& obj);

// Makes a label wrap between words inside its box and shrink no further than the floor; breaks
// typed for an older fixed box are read as blanks (an empty line still parts paragraphs).
void WrapText(Label& label, int minFontSize = kMinFontSize);

// A plain child rectangle under parent for a group to place (size in canvas units).
RectTransform& AddBox(GameObject& parent, const std::string& name, Vector2 size);

}  // namespace LayoutKit
}  // namespace gecko
