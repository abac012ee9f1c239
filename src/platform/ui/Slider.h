#pragma once

#include "platform/core/Object.h"
#include "platform/core/ResponseEvent.h"
#include "platform/ui/Selectable.h"

namespace gecko {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between a minimum and a maximum, shown by a fill and a handle and dragged by the
// pointer along its direction. The value is always clamped into the range (and rounded,
// halves to even, with wholeNumbers); onValueChanged fires only when the value changes.
class Slider : public Cloneable<Slider, Selectable> {
public:
    FloatResponseEvent onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value

    float MinValue() const { return m_minValue; }
    float MaxValue() const { return m_maxValue; }
    bool WholeNumbers() const { return m_wholeNumbers; }
    float Value() const { return m_value; }
    // Changing the range or the rounding re-clamps the value (and notifies when it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);
    // A value that is not a number is ignored.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at the minimum, 1 at the maximum; 0 when the range is empty.
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(Vector2 screenPoint) override;
    void OnDrag(Vector2 screenPoint) override;
    void OnEnable() override { UpdateVisuals(); }
    const char* TypeName() const override { return "Slider"; }

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);
    RectTransform* OwnPart(const Ref<RectTransform>& part) const;
    bool Reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    bool Vertical() const {
        return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    }

    float m_minValue = 0.f;
    float m_maxValue = 1.f;
    bool m_wholeNumbers = false;
    float m_value = 0.f;
};

}  // namespace gecko
