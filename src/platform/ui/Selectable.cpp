/*
 * Decides whether a control may be used and which sprite its target image should show. Both
 * answers are worked out on each call from the parents and the pressed flag.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace gecko {

bool IsSelfOrDescendant(const GameObject& child, const GameObject& obj) {
    for (const Transform* t = &child.transform(); t; t = t->Parent())
        if (&t->gameObject() == &obj) return true;
    return false;
}

bool Selectable::IsInteractable() const {
    if (!interactable || !HasGameObject() || !IsActiveAndEnabled()) return false;
    for (const Transform* t = &gameObject().transform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        if (!g->interactable) return false;
        // This group's own switch has been checked by now; only the groups above it are skipped.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::SetTargetGraphic(Image* image) {
    // The old image is released only if this control still owns it, so another control's claim is
    // kept.
    if (Image* old = m_targetGraphic.Get(); old && old->m_transitionOwner.Get() == this) old->m_transitionOwner.Reset();
    m_targetGraphic = image;
    if (image) image->m_transitionOwner = this;
}

Image* Selectable::TargetGraphic() const {
    if (!HasGameObject()) return nullptr;
    Image* img = m_targetGraphic.Get();
    if (img && img->HasGameObject() && IsSelfOrDescendant(img->gameObject(), gameObject())) return img;
    return gameObject().GetComponent<Image>();
}

const std::string& Selectable::SwapSprite() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string kNone;
    if (!IsInteractable()) return disabledSprite;
    if (m_pressed) return pressedSprite;
    return kNone;
}

}  // namespace gecko
