/*
 * Hit-tests a screen point against the element list that UISystem also draws from, so the order of
 * hits follows the order of drawing. The topmost and layer queries both run the full raycast and
 * read its result. The pointer query first scales the input position to the UI screen, then asks
 * the layer query.
 */
#include "platform/ui/UIRaycaster.h"

#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"

namespace gecko {

std::vector<UIRaycastResult> UIRaycaster::Raycast(Engine& engine, Vector2 p) {
    std::vector<UIRaycastResult> hits;
    std::vector<UIElement> elements = UISystem::Collect(engine);
    float top = UISystem::ScreenSize(engine).y - p.y;  // device rows count from the top
    // Walking the draw order backwards puts the last drawn hit first; TopmostHit relies on this
    // when it takes the front.
    for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
        const UIElement& e = elements[static_cast<size_t>(i)];
        if (!e.graphic->raycastTarget || !e.blocksRaycasts) continue;
        const PixelRect& r = e.rect;
        if (p.x < r.x || p.x > r.x + r.width || top < r.y || top > r.y + r.height) continue;
        hits.push_back({&e.graphic->gameObject(), e.graphic, e.sortingOrder, i});
    }
    return hits;
}

GameObject* UIRaycaster::TopmostHit(Engine& engine, Vector2 p) {
    std::vector<UIRaycastResult> hits = Raycast(engine, p);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool UIRaycaster::IsOverLayer(Engine& engine, Vector2 p, int layer) {
    for (const UIRaycastResult& h : Raycast(engine, p))
        if (h.gameObject->Layer() == layer) return true;
    return false;
}

Vector2 UIRaycaster::PointerPosition() {
    if (!Engine::HasCurrent()) return {};
    Engine& engine = Engine::Current();
    const InputSystem* in = &engine.Input();
    Vector3 p = in->Position();
    Vector2 ui = UISystem::ScreenSize(engine);
    // An input screen 500 wide under a UI screen 1000 wide doubles x, so 100 becomes 200. An input
    // size of 0 leaves the coordinate unscaled.
    float sx = in->Width() > 0 ? ui.x / float(in->Width()) : 1.f;
    float sy = in->Height() > 0 ? ui.y / float(in->Height()) : 1.f;
    return {p.x * sx, p.y * sy};
}

bool UIRaycaster::IsPointerOverUI() {
    if (!Engine::HasCurrent()) return false;
    return IsOverLayer(Engine::Current(), PointerPosition(), kUILayer);
}

}  // namespace gecko
