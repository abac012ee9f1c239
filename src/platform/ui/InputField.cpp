#include "platform/ui/InputField.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIState.h"
#include "platform/ui/Label.h"

namespace gecko {

namespace {
// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t SeqLen(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += SeqLen(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

std::string CutTo(std::string s, int limit) {
    if (limit <= 0) return s;
    size_t i = 0, n = 0;
    while (i < s.size() && n < static_cast<size_t>(limit)) {
        i += SeqLen(static_cast<unsigned char>(s[i]));
        ++n;
    }
    if (i < s.size()) s.resize(i);
    return s;
}
}  // namespace

InputField* InputField::Focused(Engine& engine) { return engine.UI().focused.Get(); }

Label* InputField::TextLabel() const {
    if (!HasGameObject()) return nullptr;
    Label* l = textComponent.Get();
    if (l && l->HasGameObject() && IsSelfOrDescendant(l->gameObject(), gameObject())) return l;
    return gameObject().GetComponentInChildren<Label>(true);
}

void InputField::Refresh() {
    if (Label* l = TextLabel()) {
        l->richText = false;  // typed angle brackets are text
        l->SetText(m_text);
    }
    if (GameObject* p = placeholder.Get()) p->SetActive(m_text.empty());
}

void InputField::Set(std::string t, bool notify) {
    t = CutTo(std::move(t), characterLimit);
    if (t == m_text) return;
    m_text = std::move(t);
    Refresh();
    if (notify) onValueChanged.Invoke(m_text);
}

bool InputField::Accepts(std::string_view ch, const std::string& soFar) const {
    if (ch.size() == 1) {
        char c = ch[0];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;  // control keys, new lines
        if (contentType == InputContentType::Standard) return true;
        if (c >= '0' && c <= '9') return true;
        if (c == '-') return soFar.empty();
        if (c == '.') return contentType == InputContentType::DecimalNumber && soFar.find('.') == std::string::npos;
        return false;
    }
    return contentType == InputContentType::Standard;
}

void InputField::AppendText(std::string_view typed) {
    if (!IsInteractable()) return;
    std::string next = m_text;
    for (size_t i = 0; i < typed.size();) {
        size_t len = std::min(SeqLen(static_cast<unsigned char>(typed[i])), typed.size() - i);
        std::string_view ch = typed.substr(i, len);
        i += len;
        if (characterLimit > 0 && CodePoints(next) >= static_cast<size_t>(characterLimit)) break;
        if (Accepts(ch, next)) next.append(ch);
    }
    SetText(std::move(next));
}

void InputField::Backspace() {
    if (!IsInteractable() || m_text.empty()) return;
    size_t i = m_text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(m_text[i]) & 0xC0) == 0x80) --i;
    SetText(m_text.substr(0, i));
}

void InputField::ActivateInputField() {
    if (m_focused || !IsInteractable()) return;
    Ref<InputField>& focused = gameObject().GetEngine().UI().focused;
    if (InputField* other = focused.Get(); other && other != this) other->DeactivateInputField();
    m_focused = true;
    focused = this;
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    m_focused = false;
    if (Ref<InputField>& focused = gameObject().GetEngine().UI().focused; focused.Get() == this) focused.Reset();
    onEndEdit.Invoke(m_text);
}

void InputField::OnPointerDown(Vector2 screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    m_focused = false;
    if (Ref<InputField>& focused = gameObject().GetEngine().UI().focused; focused.Get() == this) focused.Reset();
}

}  // namespace gecko
