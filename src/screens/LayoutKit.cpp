/*
 * Arranges UI children in stacks, rows and grids, and fits cards to the height available on the
 * screen. Each pass gathers the children afresh and turns positions measured from a group's top
 * left into anchors, pivots and sizes. Widths are set before heights are measured, because a
 * nested group can be measured properly only after it has been laid out at its width. LayoutNow
 * runs a whole tree, children before parents, and the groups then lay out their nested groups
 * again at the widths they assign.
 */
#include "screens/LayoutKit.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace gecko::LayoutKit {

namespace {

// Raw pointers for a single pass; rect is not null, since Placed drops children without one.
struct Item {
    GameObject* obj;
    RectTransform* rect;
};

// The children a group places: active, laid out, not opted out.
std::vector<Item> Placed(const GameObject& group) {
    std::vector<Item> out;
    for (Transform* t : group.transform().Children()) {
        GameObject& o = t->gameObject();
        // Tests the child's own switch only, so a group can be laid out while one of its ancestors
        // is inactive.
        if (!o.ActiveSelf()) continue;
        RectTransform* r = o.GetComponent<RectTransform>();
        if (!r) continue;
        if (const LayoutElement* e = o.GetComponent<LayoutElement>(); e && e->ignoreLayout) continue;
        out.push_back({&o, r});
    }
    return out;
}

// A child's height in a stack: what it asks for, its own group's content, or its own height.
float HeightOf(const Item& it) {
    // A negative preferredHeight means none is stated, while 0 is a real request for no height.
    if (const LayoutElement* e = it.obj->GetComponent<LayoutElement>(); e && e->preferredHeight >= 0.f)
        return e->preferredHeight;
    if (const VerticalLayout* v = it.obj->GetComponent<VerticalLayout>(); v && v->fitHeight) return v->PreferredHeight();
    if (const GridLayout* g = it.obj->GetComponent<GridLayout>(); g && g->fitHeight) return g->PreferredHeight();
    // sizeDelta.y is a full height only while the vertical anchors coincide, which is how PlaceTop
    // leaves them.
    return it.rect->sizeDelta.y;
}

float WidthOf(const Item& it) {
    if (const LayoutElement* e = it.obj->GetComponent<LayoutElement>(); e && e->preferredWidth >= 0.f)
        return e->preferredWidth;
    return it.rect->sizeDelta.x;
}

// Places a child by its top edge (y down from the group's top) and its centre across, keeping
// its pivot (scale juice and shakes stay about the same point).
void PlaceTop(RectTransform& r, float top, float height) {
    r.anchorMin.y = r.anchorMax.y = 1.f;
    r.sizeDelta.y = height;
    // The pivot's distance below the group's top: top 20, height 100 and pivot 0.5 give -70.
    r.anchoredPosition.y = -top - (1.f - r.pivot.y) * height;
}

void PlaceAcross(RectTransform& r, float left, float width, float groupWidth, bool stretch) {
    if (stretch) {
        r.anchorMin.x = 0.f;
        r.anchorMax.x = 1.f;
        // Between stretched anchors the size is a difference from the group's width: 360 in a
        // group of 400 is stored as -40.
        r.sizeDelta.x = width - groupWidth;
        r.anchoredPosition.x = left - r.pivot.x * r.sizeDelta.x;
    } else {
        r.anchorMin.x = r.anchorMax.x = 0.f;
        r.sizeDelta.x = width;
        r.anchoredPosition.x = left + r.pivot.x * width;
    }
}

// Lays out the groups of a child before its parent measures it.
void ApplyGroupsOf(GameObject& o) {
    if (VerticalLayout* v = o.GetComponent<VerticalLayout>()) v->Apply();
    if (HorizontalLayout* h = o.GetComponent<HorizontalLayout>()) h->Apply();
    if (GridLayout* g = o.GetComponent<GridLayout>()) g->Apply();
}

// The height a card's parent offers: the safe area when the parent is a screen's root.
float AvailableHeight(const GameObject& parent) {
    if (parent.GetComponent<Canvas>() && !parent.transform().Parent())
        return RectTransform::ContentLayout(RectTransform::RootLayout(parent), parent).local.height;
    return RectTransform::LayoutOf(parent).local.height;
}

}  // namespace

Image::Border BorderOf(const std::string& sprite) {
    // In the sprites' own pixels: the rounded corners and the rim, kept whole.
    if (sprite.rfind("ui_panel", 0) == 0) return {64.f, 64.f, 64.f, 64.f};
    if (sprite.rfind("ui_button_", 0) == 0) return {64.f, 40.f, 64.f, 40.f};
    if (sprite.rfind("ui_tab_", 0) == 0) return {48.f, 54.f, 48.f, 8.f};
    if (sprite == "ui_ribbon") return {132.f, 0.f, 132.f, 0.f};
    if (sprite.rfind("ui_meter_", 0) == 0) return {0.f, 28.f, 0.f, 28.f};  // upright: the round ends
    return {};
}

// Reads the sprite's name once, so it has to be called after the sprite is set and again if it
// changes. The aspect is released so that the slices can fill a rectangle of different
// proportions.
void NineSlice(Image& image) {
    image.border = BorderOf(image.sprite);
    image.preserveAspect = false;
}

// Counts full spacing, never the shrunk gap: padding 10 and 10, three children of 50 and spacing 8
// give 186. Apply relies on this to know how much is too much.
float VerticalLayout::PreferredHeight() const {
    const std::vector<Item> items = Placed(gameObject());
    float h = padding.top + padding.bottom;
    for (const Item& it : items) h += HeightOf(it);
    if (items.size() > 1) h += spacing * float(items.size() - 1);
    return h;
}

void VerticalLayout::Apply() {
    RectTransform* own = gameObject().GetComponent<RectTransform>();
    if (!own) return;
    const std::vector<Item> items = Placed(gameObject());
    const float width = own->GetRect().width;
    const float inner = std::max(0.f, width - padding.left - padding.right);
    for (const Item& it : items) {
        PlaceAcross(*it.rect, padding.left + (stretchWidth ? 0.f : (inner - WidthOf(it)) * 0.5f),
                    stretchWidth ? inner : WidthOf(it), width, stretchWidth);
        // Must follow the width and precede PreferredHeight below, which reads the nested groups'
        // content.
        ApplyGroupsOf(*it.obj);
    }
    const float preferred = PreferredHeight();
    float gap = spacing;
    // Only with coinciding anchors is sizeDelta.y the height itself. Otherwise the height is given
    // from outside and the gaps have to yield.
    if (fitHeight && own->anchorMin.y == own->anchorMax.y) {
        own->sizeDelta.y = preferred;
    } else if (const float height = own->GetRect().height; preferred > height && items.size() > 1) {
        // The excess is shared among the gaps: preferred 500 in 480 with three children and
        // spacing 20 gives 20 - 20 / 2 = 10. Below minSpacing the gaps stop shrinking and the
        // children run past the bottom.
        gap = std::max(minSpacing, spacing - (preferred - height) / float(items.size() - 1));
    }
    float y = padding.top;
    for (const Item& it : items) {
        const float h = HeightOf(it);
        PlaceTop(*it.rect, y, h);
        y += h + gap;
    }
}

void HorizontalLayout::Apply() {
    RectTransform* own = gameObject().GetComponent<RectTransform>();
    if (!own) return;
    const std::vector<Item> items = Placed(gameObject());
    // With no children the unsigned size() - 1 below would wrap round and the share would divide
    // by zero.
    if (items.empty()) return;
    const UIRect rect = own->GetRect();
    const float inner = std::max(0.f, rect.width - padding.left - padding.right);
    // Equal cells whatever the children ask for: 320 inside, spacing 10 and three children make
    // 100 each. A narrower child is centred in its cell.
    const float share = (inner - spacing * float(items.size() - 1)) / float(items.size());
    const float innerH = std::max(0.f, rect.height - padding.top - padding.bottom);
    float x = padding.left;
    for (const Item& it : items) {
        const float w = stretchWidth ? share : std::min(share, WidthOf(it));
        PlaceAcross(*it.rect, x + (share - w) * 0.5f, w, rect.width, false);
        const float h = stretchHeight ? innerH : std::min(innerH, HeightOf(it));
        PlaceTop(*it.rect, padding.top + (innerH - h) * 0.5f, h);
        ApplyGroupsOf(*it.obj);
        x += share + spacing;
    }
}

float GridLayout::PreferredHeight() const {
    const size_t n = Placed(gameObject()).size();
    const int cols = std::max(1, columns);
    // Rounds up so that a part-filled row counts: 7 items in 3 columns make (7 + 2) / 3 = 3 rows.
    const size_t rows = (n + size_t(cols) - 1) / size_t(cols);
    return padding.top + padding.bottom + float(rows) * cellSize.y +
           (rows > 1 ? float(rows - 1) * spacing.y : 0.f);
}

void GridLayout::Apply() {
    RectTransform* own = gameObject().GetComponent<RectTransform>();
    if (!own) return;
    const std::vector<Item> items = Placed(gameObject());
    // Zero or negative columns count as one, which keeps the division and remainder below valid.
    const int cols = std::max(1, columns);
    // The height depends on the item count alone, so it can be set before anything is placed.
    if (fitHeight && own->anchorMin.y == own->anchorMax.y) own->sizeDelta.y = PreferredHeight();
    const float width = own->GetRect().width;
    const float used = float(cols) * cellSize.x + float(cols - 1) * spacing.x;
    // Centres the full set of columns: width 400 without padding, three cells of 100 and spacing
    // 10 use 320 and start at 40. A last row with fewer items still starts at the left.
    const float left = padding.left + (width - padding.left - padding.right - used) * 0.5f;
    for (size_t i = 0; i < items.size(); ++i) {
        const size_t col = i % size_t(cols), row = i / size_t(cols);
        PlaceAcross(*items[i].rect, left + float(col) * (cellSize.x + spacing.x), cellSize.x, width, false);
        PlaceTop(*items[i].rect, padding.top + float(row) * (cellSize.y + spacing.y), cellSize.y);
        ApplyGroupsOf(*items[i].obj);
    }
}

void CardFit::Apply() {
    RectTransform* card = gameObject().GetComponent<RectTransform>();
    RectTransform* box = content.Get();
    if (!card || !box || !box->HasGameObject()) return;
    // Without a group the content is placed by hand: the card keeps minHeight, within the limit.
    VerticalLayout* group = box->gameObject().GetComponent<VerticalLayout>();
    if (group) group->Apply();  // its width is set; its children measured
    // The content is stretched in the card: what the card adds around it.
    const float chromeTop = -box->anchoredPosition.y - box->sizeDelta.y * 0.5f;
    // Both sums assume a pivot at half height. Insets of 30 above and 50 below are stored as size
    // -80 and position 10, giving back 30 and 50.
    const float chromeBottom = box->anchoredPosition.y - box->sizeDelta.y * 0.5f;
    const float preferred = group ? group->PreferredHeight() + chromeTop + chromeBottom : minHeight;
    const Transform* parent = transform().Parent();
    float limit = parent ? AvailableHeight(parent->gameObject()) - 2.f * kSafeMargin - overhangTop : preferred;
    // A maxHeight of 0 or less sets no cap.
    if (maxHeight > 0.f) limit = std::min(limit, maxHeight);
    float height = std::max(minHeight, preferred);
    float scale = 1.f;
    if (height > limit) {
        // Gaps shrink first; past their minimum the whole card shrinks.
        const size_t n = group ? Placed(box->gameObject()).size() : 0;
        const float tightest =
            preferred - (n > 1 ? float(n - 1) * std::max(0.f, group->spacing - group->minSpacing) : 0.f);
        // With limit 900, three children, spacing 40 and minSpacing 10, the gaps can give up 60.
        // Preferred 950 could tighten to 890, so the card takes 900 at full scale; preferred 1000
        // tightens only to 940, so it keeps 940 and is scaled by 900 / 940. The limit also wins
        // over minHeight.
        height = std::max(limit, std::min(height, tightest));
        if (tightest > limit && limit > 0.f) {
            height = tightest;
            scale = limit / tightest;
        }
    }
    card->sizeDelta.y = height;
    // Card and ribbon together centred in the safe area.
    card->anchoredPosition.y = -overhangTop * 0.5f;
    const Vector3 s = transform().LocalScale();
    // Written only on a change, and also back to 1 when a card that was shrunk fits again.
    if (s.x != scale || s.y != scale) transform().SetLocalScale({scale, scale, s.z});
    // The first pass worked with the card's old height; this one sets the gaps for the new one.
    if (group) group->Apply();
}

void InsetBleed::Apply() {
    RectTransform* r = gameObject().GetComponent<RectTransform>();
    if (!r) return;
    Engine& engine = gameObject().GetEngine();
    const float pixelsPerUnit = RectTransform::LayoutOf(gameObject()).scale.y;
    // The inset is in pixels and the rectangle in canvas units: 88 pixels at 2 per unit make 44. A
    // scale of zero is replaced by 1 to avoid dividing by it.
    const float inset = UISystem::SafeArea(engine).top / (pixelsPerUnit > 0.f ? pixelsPerUnit : 1.f);
    r->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    // With the pivot on its bottom edge and the anchors on the parent's top edge, the strip grows
    // upward, out of the parent.
    r->pivot = {0.5f, 0.f};
    r->anchoredPosition = {};
    r->sizeDelta = {0.f, inset};
}

// Inactive children are visited too, although the groups do not place them.
void LayoutNow(GameObject& obj) {
    for (Transform* t : obj.transform().Children()) LayoutNow(t->gameObject());
    ApplyGroupsOf(obj);
    if (CardFit* c = obj.GetComponent<CardFit>()) c->Apply();
    if (InsetBleed* b = obj.GetComponent<InsetBleed>()) b->Apply();
}

void WrapText(Label& label, int minFontSize) {
    label.wordWrap = true;
    label.autoShrink = true;
    label.softLineBreaks = true;
    label.minFontSize = minFontSize;
}

// Inside a group without a stretched size, this size is what HeightOf and WidthOf fall back on
// when no LayoutElement states one.
RectTransform& AddBox(GameObject& parent, const std::string& name, Vector2 size) {
    GameObject& obj = UISystem::CreateElement(parent.GetEngine(), name, &parent.transform());
    RectTransform& r = *obj.GetComponent<RectTransform>();
    r.Place({0.5f, 1.f}, {0.5f, 0.5f}, {}, size);
    return r;
}

}  // namespace gecko::LayoutKit
