#include "screens/ButtonPress.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace gecko {

void ButtonPress::Pulse() {
    if (!m_active) m_restScale = transform().LocalScale();
    m_active = true;
    m_time = 0.f;
}

void ButtonPress::Apply(float factor) {
    m_factor = factor;
    transform().SetLocalScale({m_restScale.x * factor, m_restScale.y * factor, m_restScale.z});
}

void ButtonPress::Update() {
    Button* b = m_button.Get();
    if (b && b->PressCount() != m_seenPresses) {
        m_seenPresses = b->PressCount();
        Pulse();
    }
    if (!m_active) return;
    const bool held = b && b->IsPressed();
    // Real time: the pause and its screens run at time scale 0.
    m_time += Time::UnscaledDeltaTime();
    if (held) m_time = std::min(m_time, kDownSeconds);  // stays down while held
    float factor;
    if (m_time < kDownSeconds)
        factor = 1.f + (kPressedScale - 1.f) * (m_time / kDownSeconds);
    else
        factor = kPressedScale + (1.f - kPressedScale) * std::min(1.f, (m_time - kDownSeconds) / kUpSeconds);
    if (!held && m_time >= kDownSeconds + kUpSeconds) {
        Apply(1.f);
        m_active = false;
        return;
    }
    Apply(factor);
}

void ButtonPress::OnDisable() {
    // A screen closed mid-dip keeps no shrunken button for the next time it opens.
    if (m_active) Apply(1.f);
    m_active = false;
}

}  // namespace gecko
