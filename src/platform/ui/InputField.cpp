/*
 * Edits a UTF-8 string with a caret and a selection and mirrors it into a label. Typing and
 * deleting end in Replace, which splices the text, places the caret, refreshes the label and then
 * notifies, while Set exchanges the whole text. m_anchor and m_caret are byte offsets in either
 * order, so the selection runs from the smaller to the larger, and equal offsets mean no
 * selection. Focus is recorded both in m_focused and in the engine's UI state, and the two have to
 * change together.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIState.h"

namespace gecko {

namespace {
// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t SeqLen(unsigned char c) {
    // The first byte tells the length: 0xE2, which starts the euro sign, is at least 0xE0 but
    // below 0xF0 and gives 3.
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
    // The limit counts characters, not bytes, and 0 or less means no limit. Cutting "héllo" to 2
    // keeps 3 bytes, one for h and two for é.
    if (limit <= 0) return s;
    size_t i = 0, n = 0;
    while (i < s.size() && n < static_cast<size_t>(limit)) {
        i += SeqLen(static_cast<unsigned char>(s[i]));
        ++n;
    }
    // A sequence broken off at the end can carry i past the size, where resize would pad the
    // string with zero bytes.
    if (i < s.size()) s.resize(i);
    return s;
}

// Bytes of the form 10xxxxxx continue a character and never start one.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

InputField* InputField::Focused(Engine& engine) { return engine.UI().focused.Get(); }

Label* InputField::TextLabel() const {
    if (!HasGameObject()) return nullptr;
    Label* l = textComponent.Get();
    // A label outside this field's own subtree is not used; the first one found below stands in
    // for it.
    if (l && l->HasGameObject() && IsSelfOrDescendant(l->gameObject(), gameObject())) return l;
    return gameObject().GetComponentInChildren<Label>(true);
}

size_t InputField::PrevChar(size_t i) const {
    if (i == 0) return 0;
    // Steps back one byte, then on over continuation bytes to the start of the character.
    --i;
    while (i > 0 && IsContinuation(m_text[i])) --i;
    return i;
}

size_t InputField::NextChar(size_t i) const {
    if (i >= m_text.size()) return m_text.size();
    return std::min(m_text.size(), i + SeqLen(static_cast<unsigned char>(m_text[i])));
}

void InputField::Refresh() {
    if (Label* l = TextLabel()) {
        l->richText = false;  // typed angle brackets are text
        std::string shown = m_text;
        if (showCaret && m_focused) {
            // The marks go into the shown copy only, never into m_text: "abcd" with anchor 1 and
            // caret 3 shows as "a[bc]d".
            size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
            shown = a == b ? m_text.substr(0, a) + "|" + m_text.substr(a)
                           : m_text.substr(0, a) + "[" + m_text.substr(a, b - a) + "]" + m_text.substr(b);
        }
        l->SetText(shown);
        if (m_invalid) {
            // The label's colour is saved on the first invalid refresh only; saving it again would
            // store invalidColor as the colour to go back to.
            if (!m_colorSaved) m_validColor = l->color;
            m_colorSaved = true;
            l->color = invalidColor;
        } else if (m_colorSaved) {
            l->color = m_validColor;
            m_colorSaved = false;
        }
    }
    if (Label* m = messageText.Get()) m->SetText(m_invalid ? m_reason : std::string());
    if (GameObject* p = placeholder.Get()) p->SetActive(m_text.empty());
}

void InputField::Set(std::string t, bool notify) {
    // The cut comes before the comparison, so an overlong text that shortens to the present one
    // counts as no change and does not notify.
    t = CutTo(std::move(t), characterLimit);
    if (t == m_text) {
        m_caret = std::min(m_caret, m_text.size());
        m_anchor = std::min(m_anchor, m_text.size());
        Refresh();
        return;
    }
    m_text = std::move(t);
    m_caret = m_anchor = m_text.size();
    Refresh();
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::MarkInvalid(std::string reason) {
    m_invalid = true;
    m_reason = std::move(reason);
    Refresh();
}

void InputField::ClearInvalid() {
    if (!m_invalid) return;
    m_invalid = false;
    m_reason.clear();
    Refresh();
}

std::string InputField::SelectedText() const {
    size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    return m_text.substr(a, b - a);
}

void InputField::SetSelection(size_t anchor, size_t caret) {
    // Clamps an offset to the text and moves it back to the start of a character. An offset inside
    // one would make a later substr split it: in "é", offset 1 becomes 0.
    auto snap = [this](size_t i) {
        i = std::min(i, m_text.size());
        while (i > 0 && i < m_text.size() && IsContinuation(m_text[i])) --i;
        return i;
    };
    m_anchor = snap(anchor);
    m_caret = snap(caret);
    Refresh();
}

bool InputField::Accepts(std::string_view ch, const std::string& before, const std::string& after) const {
    if (ch.size() == 1) {
        char c = ch[0];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;  // control keys, new lines
        if (contentType == InputContentType::Standard) return true;
        if (c >= '0' && c <= '9') return true;
        // A sign only in front, and only one of it.
        if (c == '-') return before.empty() && (after.empty() || after[0] != '-');
        // Both sides of the caret are searched, so "1.5" takes no second point before or after the
        // first.
        if (c == '.')
            return contentType == InputContentType::DecimalNumber && before.find('.') == std::string::npos &&
                   after.find('.') == std::string::npos;
        return false;
    }
    // Characters of several bytes are never part of a number here.
    return contentType == InputContentType::Standard;
}

// Expects from <= to, both at character starts, as the callers' offsets are.
void InputField::Replace(size_t from, size_t to, const std::string& with) {
    std::string next = m_text.substr(0, from) + with + m_text.substr(to);
    const size_t caret = from + with.size();
    if (next != m_text) {
        m_text = std::move(next);
        m_caret = m_anchor = caret;
        Refresh();
        // Notifying comes last, so a listener that reads or changes the field finds text, caret
        // and label in agreement.
        onValueChanged.Invoke(m_text);
    } else {
        // Putting the same text over a selection still collapses the selection, but nobody is
        // notified.
        m_caret = m_anchor = caret;
        Refresh();
    }
}

void InputField::AppendText(std::string_view typed) {
    if (!IsInteractable() || typed.empty()) return;
    const size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    const std::string before = m_text.substr(0, a), after = m_text.substr(b);
    std::string inserted;
    bool refused = false;
    for (size_t i = 0; i < typed.size();) {
        // A sequence broken off at the end of the input is shortened to the bytes that are there.
        size_t len = std::min(SeqLen(static_cast<unsigned char>(typed[i])), typed.size() - i);
        std::string_view ch = typed.substr(i, len);
        i += len;
        // The selection is left out of the count because it is about to be replaced: with a limit
        // of 5 and "ell" selected in "hello", three more characters fit.
        if (characterLimit > 0 && CodePoints(before) + CodePoints(inserted) + CodePoints(after) >=
                                      static_cast<size_t>(characterLimit))
            break;
        // Each character is checked against those already taken from the same input: "1.2.3" typed
        // into an empty decimal field inserts "1.23" and refuses the second point. Control
        // characters are dropped without counting as refused.
        if (Accepts(ch, before + inserted, after))
            inserted.append(ch);
        else if (contentType != InputContentType::Standard && !(ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20))
            refused = true;
    }
    // A numeric field says what it did not take; the text stays as it was.
    if (refused) MarkInvalid("\"" + std::string(typed) + "\" is not a number");
    else ClearInvalid();
    if (!inserted.empty() || a != b) Replace(a, b, inserted);
}

void InputField::Backspace() {
    if (!IsInteractable()) return;
    if (m_anchor != m_caret) return Replace(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret), {});
    if (m_caret == 0) return;
    // Removes a whole character, so é goes with one key press although it has two bytes.
    Replace(PrevChar(m_caret), m_caret, {});
}

void InputField::Delete() {
    if (!IsInteractable()) return;
    if (m_anchor != m_caret) return Replace(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret), {});
    if (m_caret >= m_text.size()) return;
    Replace(m_caret, NextChar(m_caret), {});
}

void InputField::ProcessKey(FieldKey key) {
    if (!IsInteractable()) return;
    const size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    switch (key) {
        case FieldKey::Backspace: Backspace(); break;
        case FieldKey::Delete: Delete(); break;
        case FieldKey::Return: DeactivateInputField(); break;
        // With a selection, Left and Right only collapse it to the edge on their side: in "abcd"
        // with offsets 1 to 3 selected, Left goes to 1 and Right to 3.
        case FieldKey::Left: SetSelection(a != b ? a : PrevChar(m_caret), a != b ? a : PrevChar(m_caret)); break;
        case FieldKey::Right: SetSelection(a != b ? b : NextChar(m_caret), a != b ? b : NextChar(m_caret)); break;
        case FieldKey::Home: SetSelection(0, 0); break;
        case FieldKey::End: SetSelection(m_text.size(), m_text.size()); break;
        // The anchor stays while the caret moves, so the selection can shrink to nothing and grow
        // again on the other side.
        case FieldKey::SelectLeft: SetSelection(m_anchor, PrevChar(m_caret)); break;
        case FieldKey::SelectRight: SetSelection(m_anchor, NextChar(m_caret)); break;
        case FieldKey::SelectAll: SetSelection(0, m_text.size()); break;
    }
}

void InputField::ActivateInputField() {
    // A field that already has the focus returns here, so pressing it again does not select the
    // whole text anew.
    if (m_focused || !IsInteractable()) return;
    Ref<InputField>& focused = gameObject().GetEngine().UI().focused;
    // The other field lets go before this one takes its place, so its onEndEdit listeners run
    // while no field is recorded as focused.
    if (InputField* other = focused.Get(); other && other != this) other->DeactivateInputField();
    m_focused = true;
    focused = this;
    // Focusing selects the whole text, so typing replaces it.
    m_anchor = 0;
    m_caret = m_text.size();
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before the listeners run, so one that calls this again returns at once and onEndEdit
    // fires once per edit.
    m_focused = false;
    if (Ref<InputField>& focused = gameObject().GetEngine().UI().focused; focused.Get() == this) focused.Reset();
    // Drops the selection and leaves the caret where it was.
    m_anchor = m_caret;
    Refresh();
    onEndEdit.Invoke(m_text);
}

void InputField::OnPointerDown(Vector2 screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    m_focused = false;
    // The shared record is cleared only if it names this field, since another may hold the focus.
    // Unlike DeactivateInputField, this path does not call onEndEdit.
    if (Ref<InputField>& focused = gameObject().GetEngine().UI().focused; focused.Get() == this) focused.Reset();
}

}  // namespace gecko
