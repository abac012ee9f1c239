/*
 * Answers where an element is shown, how faded it is and whether a press at its centre reaches it,
 * by walking up the parents and asking the layout and the event system afresh on each call.
 */
#include "platform/ui/UIReach.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace gecko::UIReach {

std::string ScreenOf(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->Parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->Enabled()) return t->gameObject().Name();
    return {};
}

float DrawnAlpha(const GameObject& obj) {
    float alpha = 1.f;
    for (const Transform* t = &obj.transform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        alpha *= std::clamp(g->alpha, 0.f, 1.f);
        // Checked after the group's own alpha is multiplied in: groups of 0.5 inside 0.8 give 0.4,
        // but 0.5 when the inner one ignores its parents.
        if (g->ignoreParentGroups) break;
    }
    return alpha;
}

Vector2 CentreOf(const GameObject& obj) { return RectTransform::LayoutOf(obj).ScreenRectYUp().Center(); }

bool IsReachable(Engine& engine, const Selectable& control) {
    if (!control.IsActiveAndEnabled() || control.gameObject().IsDestroyed()) return false;
    // Needed apart from the hit test, since elements at alpha 0 can still take hits.
    if (DrawnAlpha(control.gameObject()) <= 0.f) return false;
    return EventSystem::ControlAt(engine, CentreOf(control.gameObject())) == &control;
}

}  // namespace gecko::UIReach
