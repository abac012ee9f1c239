/*
 * Works out where UI elements land on the screen by folding layouts from the top of the hierarchy
 * down to the element. LayoutOf gathers the ancestors, starts from RootLayout, swaps in
 * ContentLayout's rectangle for what hangs below the root, then applies ChildLayout level by
 * level. GetRect, WorldRect and ScreenRect run that whole walk again on each call and differ only
 * in how they convert the result. Nothing is cached here, so a moved parent or a new screen size
 * shows on the next call.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace gecko {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

UILayout ScreenLayout(const GameObject& obj) {
    Vector2 s = UISystem::ScreenSize(obj.GetEngine());
    return {{0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f, s.x, s.y}};
}
}  // namespace

UIRect UILayout::ScreenRectYUp() const {
    Vector2 a = origin + Mul(scale, local.Min());
    Vector2 b = origin + Mul(scale, local.Min() + local.Size());
    // A negative scale or size mirrors the element; the covered area is the same.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Flips the y axis by measuring from the top edge: on a screen 1000 high, a rectangle at y 100
// with height 50 gets a device y of 1000 - 150 = 850.
PixelRect UILayout::ToDevice(float screenHeight) const {
    UIRect r = ScreenRectYUp();
    return {r.x, screenHeight - r.YMax(), r.width, r.height};
}

UILayout RectTransform::RootLayout(const GameObject& root) {
    const Canvas* canvas = root.GetComponent<Canvas>();
    if (!canvas) return ScreenLayout(root);
    Vector2 screen = UISystem::ScreenSize(root.GetEngine());
    float sf = canvas->ScaleFactor(screen);
    Vector2 size = screen / sf;
    // A root canvas always covers the screen, centred, whatever its own rectangle says.
    return {screen * 0.5f, {sf, sf}, {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

// Only the local rectangle changes; origin and scale stay, so the safe rectangle has to be turned
// from screen pixels into units around that origin. With origin y 1200, scale 2 and a bottom inset
// of 100, the lower edge becomes (100 - 1200) / 2 = -550 instead of -600.
UILayout RectTransform::ContentLayout(const UILayout& rootLayout, const GameObject& root) {
    const Canvas* canvas = root.GetComponent<Canvas>();
    if (!canvas || !canvas->fitChildrenToSafeArea) return rootLayout;
    Engine& engine = root.GetEngine();
    if (!UISystem::SafeArea(engine).Any()) return rootLayout;
    const UIRect safe = UISystem::SafeRect(engine);
    // A zero scale is replaced by 1 to keep the divisions below finite.
    const float sx = rootLayout.scale.x != 0.f ? rootLayout.scale.x : 1.f;
    const float sy = rootLayout.scale.y != 0.f ? rootLayout.scale.y : 1.f;
    UILayout out = rootLayout;
    out.local = {(safe.x - rootLayout.origin.x) / sx, (safe.y - rootLayout.origin.y) / sy, safe.width / sx,
                 safe.height / sy};
    return out;
}

// In a 200x100 parent whose local corner is (-100, -50), anchors (0, 0) to (1, 0) with sizeDelta
// (-20, 30) give a size of 180x30; with pivot (0.5, 0) the pivot sits at (0, -50). The element's
// own scale is left out of its size and offset and goes into out.scale, which its descendants
// inherit.
UILayout RectTransform::ChildLayout(const UILayout& parent, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    const UIRect& pr = parent.local;
    Vector2 aMin = pr.Min() + Mul(rt->anchorMin, pr.Size());
    Vector2 aMax = pr.Min() + Mul(rt->anchorMax, pr.Size());
    Vector2 span = aMax - aMin;
    Vector2 size = span + rt->sizeDelta;
    Vector3 lp = child.transform().LocalPosition();
    Vector3 ls = child.transform().LocalScale();
    Vector2 pivotPos = aMin + Mul(span, rt->pivot) + rt->anchoredPosition + Vector2{lp.x, lp.y};
    UILayout out;
    out.origin = parent.origin + Mul(parent.scale, pivotPos);
    out.scale = Mul(parent.scale, {ls.x, ls.y});
    out.local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return out;
}

UILayout RectTransform::LayoutOf(const GameObject& obj) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &obj.transform(); t; t = t->Parent()) chain.push_back(&t->gameObject());
    // The topmost canvas is the root; without one the element is laid out on the whole screen.
    int root = -1;
    // The chain runs from the object upwards, so scanning from its end meets the topmost canvas
    // first.
    for (int i = static_cast<int>(chain.size()) - 1; i >= 0; --i)
        if (chain[static_cast<size_t>(i)]->GetComponent<Canvas>()) {
            root = i;
            break;
        }
    UILayout layout;
    int next;
    if (root >= 0) {
        const GameObject& rootObj = *chain[static_cast<size_t>(root)];
        layout = RootLayout(rootObj);
        // The root's own rectangle is the whole screen; what hangs under it keeps to the safe area.
        if (root == 0) return layout;
        layout = ContentLayout(layout, rootObj);
        next = root - 1;
    } else {
        layout = ScreenLayout(obj);
        // With no canvas the topmost object is itself placed as a child of the screen, so its own
        // anchors count.
        next = static_cast<int>(chain.size()) - 1;
    }
    for (int i = next; i >= 0; --i) layout = ChildLayout(layout, *chain[static_cast<size_t>(i)]);
    return layout;
}

UIRect RectTransform::GetRect() const {
    if (!HasGameObject()) return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
    return LayoutOf(gameObject()).local;
}

UIRect RectTransform::WorldRect() const {
    if (!HasGameObject()) return {};
    return LayoutOf(gameObject()).ScreenRectYUp();
}

PixelRect RectTransform::ScreenRect() const {
    if (!HasGameObject()) return {};
    return LayoutOf(gameObject()).ToDevice(UISystem::ScreenSize(gameObject().GetEngine()).y);
}

}  // namespace gecko
