/*
 * Keeps a slider's value within its limits and ties it to the fill, the handle and the pointer.
 * Changes from code and pointer alike pass through Set, which clamps, updates the visuals and then
 * notifies. The visuals are driven by anchors alone, so they follow when the parent rectangle is
 * resized.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace gecko {

float Slider::ClampValue(float v) const {
    // The limits may be given in either order.
    float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (m_wholeNumbers) v = Mathf::Round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    float nv = ClampValue(v);
    // Stopping here also ends the recursion when a listener sets the same value again.
    if (nv == m_value) return;
    m_value = nv;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(m_value);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == m_minValue) return;
    m_minValue = v;
    Set(m_value, true);
    // Set returns early when the value itself is unchanged, yet its place on the track has moved:
    // 5 is halfway in 0 to 10 but at 0.25 once the maximum is 20.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == m_maxValue) return;
    m_maxValue = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == m_wholeNumbers) return;
    m_wholeNumbers = on;
    Set(m_value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (Mathf::Approximately(m_minValue, m_maxValue)) return 0.f;
    return Mathf::InverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) return;
    SetValue(Mathf::Lerp(m_minValue, m_maxValue, n));
}

RectTransform* Slider::OwnPart(const Ref<RectTransform>& part) const {
    RectTransform* rt = part.Get();
    if (!rt || !rt->HasGameObject() || !HasGameObject()) return nullptr;
    // Refuses a part outside this slider, so a copied slider doesn't move the original's handle.
    return IsSelfOrDescendant(rt->gameObject(), gameObject()) ? rt : nullptr;
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    int axis = Vertical() ? 1 : 0;
    auto at = [axis](Vector2& v) -> float& { return axis ? v.y : v.x; };
    if (RectTransform* fill = OwnPart(fillRect)) {
        // At n = 0.3 a reversed fill spans 0.7 to 1, growing from the far end.
        at(fill->anchorMin) = Reversed() ? 1.f - n : 0.f;
        at(fill->anchorMax) = Reversed() ? 1.f : n;
    }
    if (RectTransform* handle = OwnPart(handleRect)) {
        float p = Reversed() ? 1.f - n : n;
        at(handle->anchorMin) = p;
        at(handle->anchorMax) = p;
    }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    // The track is the area the handle (or else the fill) moves in.
    RectTransform* track = nullptr;
    for (RectTransform* part : {OwnPart(handleRect), OwnPart(fillRect)}) {
        if (!part) continue;
        Transform* parent = part->gameObject().transform().Parent();
        // Without a usable parent rectangle, the loop goes on to the next part.
        if (parent && (track = parent->gameObject().GetComponent<RectTransform>())) break;
    }
    UIRect r = track ? track->WorldRect() : RectTransform::LayoutOf(gameObject()).ScreenRectYUp();
    float len = Vertical() ? r.height : r.width;
    // Guards the division below.
    if (len <= 0.f) return;
    float n = Vertical() ? (screenPoint.y - r.y) / len : (screenPoint.x - r.x) / len;
    n = Mathf::Clamp01(n);
    // On a track starting at x 100 and 200 wide, a press at 150 gives 0.25, or 0.75 when reversed.
    SetNormalizedValue(Reversed() ? 1.f - n : n);
}

void Slider::OnPointerDown(Vector2 screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    SetFromPointer(screenPoint);
}

void Slider::OnDrag(Vector2 screenPoint) {
    // Disabling the slider clears m_pressed, so a drag under way then stays without effect until
    // the next press.
    if (m_pressed && IsInteractable()) SetFromPointer(screenPoint);
}

}  // namespace gecko
