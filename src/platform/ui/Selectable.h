#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class Image;

// Base of the controls the pointer works (button, slider, dropdown, input field): the
// interactable switch, the pressed state and the sprite swap of its target image.
// Pointer positions are screen pixels, origin bottom-left (as Input gives them).
class Selectable : public Behaviour {
public:
    bool interactable = true;
    std::string pressedSprite;   // shown on the target image while pressed (empty: no swap)
    std::string disabledSprite;  // shown while not interactable (empty: no swap)

    // The switch, the object active and the component enabled, and every canvas group
    // above allowing interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return m_pressed; }

    // The image whose sprite is swapped: the one given, else the image on this object.
    void SetTargetGraphic(Image* image);
    Image* TargetGraphic() const;
    // The swap sprite for the current state; empty when the image keeps its own.
    const std::string& SwapSprite() const;

    // Called by the event system.
    virtual void OnPointerDown(Vector2 /*screenPoint*/) {
        m_pressed = true;
        ++m_pressCount;
    }
    // Pointer presses so far: a press and release within one frame still counts one.
    int PressCount() const { return m_pressCount; }
    virtual void OnDrag(Vector2 /*screenPoint*/) {}
    virtual void OnPointerUp(Vector2 /*screenPoint*/) { m_pressed = false; }
    // Released over the control it was pressed on.
    virtual void OnPointerClick() {}

    void OnDisable() override { m_pressed = false; }
    const char* TypeName() const override { return "Selectable"; }

protected:
    bool m_pressed = false;
    int m_pressCount = 0;

private:
    Ref<Image> m_targetGraphic;
};

// True when child is obj or lies below it. Copies of a control keep references to the
// original's parts; this tells them apart.
bool IsSelfOrDescendant(const GameObject& child, const GameObject& obj);

}  // namespace gecko
