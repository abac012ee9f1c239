#include "platform/ui/EventSystem.h"

#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIRaycaster.h"
#include "platform/ui/UIState.h"

namespace gecko {

void EventSystem::OnAttach() {
    auto& list = gameObject().GetEngine().UI().eventSystems;
    // Dead entries are cleared out when a system registers; until then Current skips them.
    std::erase_if(list, [](const Ref<EventSystem>& r) { return !r; });
    list.emplace_back(this);
}

EventSystem* EventSystem::Current(Engine& engine) {
    for (const Ref<EventSystem>& r : engine.UI().eventSystems)
        if (EventSystem* e = r.Get(); e && e->IsActiveAndEnabled() && !e->gameObject().IsDestroyed()) return e;
    return nullptr;
}

EventSystem* EventSystem::Current() { return Engine::HasCurrent() ? Current(Engine::Current()) : nullptr; }

EventSystem& EventSystem::Ensure(Engine& engine) {
    // A disabled system does not count, so a new one is made beside it.
    if (EventSystem* e = Current(engine)) return *e;
    return engine.CreateObject("EventSystem").AddComponent<EventSystem>();
}

void EventSystem::Update() {
    if (Current(gameObject().GetEngine()) != this) return;
    Process(Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
            UIRaycaster::PointerPosition());
    // The frame's typing goes to the focused field: text first, then the editing keys.
    InputField* field = InputField::Focused(gameObject().GetEngine());
    if (!field) return;
    if (const std::string& typed = Input::InputString(); !typed.empty()) field->AppendText(typed);
    static const std::pair<KeyCode, FieldKey> kKeys[] = {
        {KeyCode::Backspace, FieldKey::Backspace}, {KeyCode::Delete, FieldKey::Delete},
        {KeyCode::Left, FieldKey::Left},           {KeyCode::Right, FieldKey::Right},
        {KeyCode::Home, FieldKey::Home},           {KeyCode::End, FieldKey::End},
        {KeyCode::SelectLeft, FieldKey::SelectLeft}, {KeyCode::SelectRight, FieldKey::SelectRight},
        {KeyCode::SelectAll, FieldKey::SelectAll}, {KeyCode::Return, FieldKey::Return}};
    for (const auto& [code, key] : kKeys)
        if (Input::GetKeyDown(code)) {
            // Return ends the edit; the field may be gone after its listeners ran.
            if (InputField* f = InputField::Focused(gameObject().GetEngine())) f->ProcessKey(key);
        }
}

Selectable* EventSystem::ControlAt(Engine& engine, Vector2 position) {
    GameObject* hit = UIRaycaster::TopmostHit(engine, position);
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->IsActiveAndEnabled()) return s;
    return nullptr;
}

void EventSystem::Process(bool down, bool held, bool up, Vector2 position) {
    if (down) {
        // A new press while a control is still held releases the old one without a click.
        if (Selectable* old = m_pressed.Get()) old->OnPointerUp(position);
        m_pressed.Reset();
        Selectable* target = ControlAt(position);
        // The focus goes even when the press lands on nothing or on a control that is not
        // interactable; pressing the focused field itself keeps it.
        if (InputField* focused = InputField::Focused(gameObject().GetEngine()); focused && focused != target)
            focused->DeactivateInputField();
        if (target && target->IsInteractable()) {
            m_pressed = target;
            target->OnPointerDown(position);
        }
    }
    // Read again through the Ref, since the press may date from an earlier frame and the control
    // may be gone.
    Selectable* pressed = m_pressed.Get();
    if (!pressed) return;
    if (held && !down) pressed->OnDrag(position);
    if (up) {
        // Cleared before the handlers run, so one that disables this system does not cause a
        // second OnPointerUp from OnDisable.
        m_pressed.Reset();
        pressed->OnPointerUp(position);
        // A press and release within one frame passes through both branches and still clicks.
        if (ControlAt(position) == pressed && pressed->IsInteractable()) pressed->OnPointerClick();
    } else if (!held && !down) {
        // The release was missed (the system was off meanwhile): let go without a click.
        m_pressed.Reset();
        pressed->OnPointerUp(position);
    }
}

void EventSystem::OnDisable() {
    // No later frame would release the control while the system is off, so it is let go here,
    // without a click.
    if (Selectable* p = m_pressed.Get()) p->OnPointerUp({});
    m_pressed.Reset();
}

}  // namespace gecko
