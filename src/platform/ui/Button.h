#pragma once

#include "platform/core/Component.h"
#include "platform/core/ResponseEvent.h"
#include "platform/ui/Selectable.h"

namespace gecko {

// A clickable control. A press calls onClick while interactable; code can
// press it regardless through Press(). The pointer clicks it when released over
// the same button it went down on.
class Button : public Cloneable<Button, Selectable> {
public:
    VoidResponseEvent onClick;

    // What a pointer click does.
    void Click() {
        if (IsInteractable()) onClick.Invoke();
    }
    // Invoke the click callbacks as a press would, without consulting interactable.
    void Press() { onClick.Invoke(); }

    void OnPointerClick() override { Click(); }
    const char* TypeName() const override { return "Button"; }
};

}  // namespace gecko
