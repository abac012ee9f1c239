#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class Selectable;

// Turns the primary pointer into control presses, once per frame in its Update. A press goes
// to the first active control at or above the topmost element under the pointer (an element
// on top blocks everything below it); the control is clicked when the pointer is released
// over that same control while it is still interactable. Pressing anywhere takes the focus
// away from an input field that had it. Only the first active event system of the engine acts.
class EventSystem : public Cloneable<EventSystem> {
public:
    void Update() override;
    // One frame of pointer state (position: screen pixels, origin bottom-left).
    void Process(bool down, bool held, bool up, Vector2 position);
    Selectable* Pressed() const { return m_pressed.Get(); }

    // The first active, enabled event system of the engine (of the current one without an argument).
    static EventSystem* Current(Engine& engine);
    static EventSystem* Current();
    // The scene's event system, made on an object "EventSystem" when there is none.
    static EventSystem& Ensure(Engine& engine);
    // The control a press at this point (screen pixels, origin bottom-left) goes to: the first
    // active control at or above the topmost element there; null when none.
    static Selectable* ControlAt(Engine& engine, Vector2 position);

    void OnDisable() override;
    const char* TypeName() const override { return "EventSystem"; }

protected:
    void OnAttach() override;

private:
    Selectable* ControlAt(Vector2 position) const { return ControlAt(gameObject().GetEngine(), position); }
    Ref<Selectable> m_pressed;
};

}  // namespace gecko
