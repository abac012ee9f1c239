/*
 * Turns the active root canvases into a flat list of graphics in draw order and draws it. Collect
 * takes the roots from RootCanvases, and Visit descends each one, handing layout, alpha and hit
 * blocking from parent to child. Draw stores the device's size before collecting, because layouts
 * and the safe area are computed from the screen size kept in the engine's UI state. CreateCanvas
 * and CreateElement build objects with the rectangle this layout reads.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/EngineFinders.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIState.h"

namespace gecko {

namespace {
// Appends obj's graphics, then its children's, so children draw over their parent. alpha and
// blocks are passed by value, which keeps one branch's canvas groups from affecting its siblings.
// order stays that of the root, so a nested canvas's sortingOrder has no effect here.
void Visit(const GameObject& obj, const UILayout& layout, float alpha, bool blocks, int order, bool isRoot,
           float screenHeight, std::vector<UIElement>& out) {
    if (obj.IsDestroyed() || !obj.ActiveInHierarchy()) return;
    // A disabled nested canvas hides its whole subtree; the root was already checked by
    // RootCanvases.
    if (!isRoot)
        if (const Canvas* nested = obj.GetComponent<Canvas>(); nested && !nested->Enabled()) return;
    if (const CanvasGroup* g = obj.GetComponent<CanvasGroup>(); g && g->Enabled()) {
        float a = std::clamp(g->alpha, 0.f, 1.f);
        if (g->ignoreParentGroups) {
            alpha = a;
            blocks = g->blocksRaycasts;
        } else {
            alpha *= a;
            blocks = blocks && g->blocksRaycasts;
        }
    }
    PixelRect rect = layout.ToDevice(screenHeight);
    float scale = std::abs(layout.scale.y);
    for (Graphic* gr : obj.GetComponents<Graphic>())
        if (gr->Enabled()) out.push_back({gr, rect, alpha, scale, blocks, order});
    // Only the root's direct children are placed in the safe area; deeper levels follow from their
    // parents' rectangles.
    const UILayout inner = isRoot ? RectTransform::ContentLayout(layout, obj) : layout;
    for (Transform* ch : obj.transform().Children()) {
        const GameObject& child = ch->gameObject();
        Visit(child, RectTransform::ChildLayout(inner, child), alpha, blocks, order, false, screenHeight, out);
    }
}
}  // namespace

Vector2 UISystem::ScreenSize(Engine& engine) { return engine.UI().screenSize; }

void UISystem::SetSafeAreaSource(Engine& engine, const SafeAreaSource* source) { engine.UI().safeArea = source; }

SafeAreaInsets UISystem::SafeArea(Engine& engine) {
    const UIState& ui = engine.UI();
    if (!ui.safeArea) return {};
    return ui.safeArea->Insets({static_cast<int>(ui.screenSize.x), static_cast<int>(ui.screenSize.y)});
}

UIRect UISystem::SafeRect(Engine& engine) {
    const Vector2 s = ScreenSize(engine);
    const SafeAreaInsets in = SafeArea(engine);
    // Insets larger than the screen leave an empty strip in the middle, never a negative one.
    const float left = std::min(in.left, s.x), bottom = std::min(in.bottom, s.y);
    // On a screen 100 wide with left 70 and right 50, the width would be -20 and is held at 0.
    const float width = std::max(0.f, s.x - left - in.right), height = std::max(0.f, s.y - bottom - in.top);
    return {left, bottom, width, height};
}

void UISystem::SetScreenSize(Engine& engine, PixelSize size) {
    // A size with a zero or negative side is ignored and the last good one stays, so layouts never
    // divide up an empty screen.
    if (size.width > 0 && size.height > 0)
        engine.UI().screenSize = {static_cast<float>(size.width), static_cast<float>(size.height)};
}

std::vector<Canvas*> UISystem::RootCanvases(Engine& engine) {
    std::vector<Canvas*> out;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->IsActiveAndEnabled() && !c->gameObject().IsDestroyed() && c->IsRootCanvas()) out.push_back(c);
    // Stable, so canvases with equal sorting orders keep the order they were found in.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<UIElement> UISystem::Collect(Engine& engine) {
    std::vector<UIElement> out;
    for (Canvas* c : RootCanvases(engine)) {
        const GameObject& root = c->gameObject();
        Visit(root, RectTransform::RootLayout(root), 1.f, true, c->sortingOrder, true, ScreenSize(engine).y, out);
    }
    return out;
}

void UISystem::Draw(Engine& engine, RenderDevice& device, SpriteLibrary* sprites) {
    SetScreenSize(engine, device.ScreenSize());
    for (const UIElement& e : Collect(engine)) {
        // Skipped here and not in Collect, whose list must keep faded elements for hit testing.
        if (e.alpha <= 0.f) continue;
        e.graphic->DrawGraphic(device, sprites, e.rect, e.alpha, e.scale);
    }
}

void UISystem::Install(Engine& engine, SceneRenderer& renderer) {
    // The renderer owns the pass, and the engine outlives the renderer.
    renderer.AddOverlay([&engine, &renderer](RenderDevice& device) { Draw(engine, device, &renderer.Sprites()); });
}

GameObject& UISystem::CreateCanvas(Engine& engine, const std::string& name, int sortingOrder) {
    GameObject& obj = engine.CreateObject(name);
    obj.SetLayer(kUILayer);
    // RootLayout ignores this rectangle while the canvas is the topmost one; it counts once the
    // object is placed under another canvas.
    obj.AddComponent<RectTransform>().Stretch();
    obj.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return obj;
}

GameObject& UISystem::CreateElement(Engine& engine, const std::string& name, Transform* parent) {
    GameObject& obj = engine.CreateObject(name, parent);
    obj.SetLayer(kUILayer);
    obj.AddComponent<RectTransform>();
    return obj;
}

}  // namespace gecko
