#pragma once

#include "platform/core/Component.h"
#include "platform/core/ResponseEvent.h"

namespace gecko {

// A clickable control. A press calls onClick while interactable; code can
// press it regardless through Press().
class Button : public Behaviour {
public:
    VoidResponseEvent onClick;
    bool interactable = true;

    // What a pointer click does.
    void Click() {
        if (interactable && IsActiveAndEnabled()) onClick.Invoke();
    }
    // Invoke the click callbacks as a press would, without consulting interactable.
    void Press() { onClick.Invoke(); }
    const char* TypeName() const override { return "Button"; }
};

}  // namespace gecko
