#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class Button;

// A button's give under the thumb: it shrinks while held and springs back, and a press too quick
// to be seen held (a tap inside one frame, a click from code) still dips once. The scale is the
// button's own again whenever it rests.
class ButtonPress : public Behaviour {
public:
    static constexpr float kPressedScale = 0.92f;
    static constexpr float kDownSeconds = 0.06f;
    static constexpr float kUpSeconds = 0.1f;

    Ref<Button> m_button;

    // Starts a dip (the click of the button calls it).
    void Pulse();
    // The scale factor now: 1 at rest, kPressedScale fully pressed.
    float Amount() const { return m_factor; }
    bool IsAnimating() const { return m_active; }

    void Update() override;
    void OnDisable() override;
    const char* TypeName() const override { return "ButtonPress"; }

private:
    void Apply(float factor);
    bool m_active = false;
    float m_time = 0.f;  // seconds since the dip began
    float m_factor = 1.f;
    int m_seenPresses = 0;
    Vector3 m_restScale{1.f, 1.f, 1.f};
};

}  // namespace gecko
