#pragma once

#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/ResponseEvent.h"
#include "platform/math/Vector.h"
#include "platform/ui/Selectable.h"

namespace gecko {

class Engine;
class Label;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

// The editing keys a focused field takes (the input layer's keys, mapped by the event system).
enum class FieldKey { Backspace, Delete, Return, Left, Right, Home, End, SelectLeft, SelectRight, SelectAll };

// A one-line text entry. A pointer press focuses it; the event system hands it the frame's
// typed text and editing keys while focused. Typing goes in at the caret and replaces the
// selection; it is filtered by the content type and the character limit (counted in characters,
// not bytes). A numeric field that refuses a character shows itself invalid. Return or losing
// the focus (a press elsewhere, DeactivateInputField) fires onEndEdit with the text; disabling
// the field drops the focus without it. Text set from code is taken as given, cut to the limit.
class InputField : public Cloneable<InputField, Selectable> {
public:
    StringResponseEvent onValueChanged;
    StringResponseEvent onEndEdit;
    int characterLimit = 0;  // 0: no limit
    InputContentType contentType = InputContentType::Standard;
    Ref<Label> textComponent;     // empty: the first label below the field
    Ref<GameObject> placeholder;  // shown while the text is empty
    Ref<Label> messageText;       // shows why the field is invalid (optional)
    bool showCaret = false;       // draw the caret ("|") and the selection ("[...]") while focused
    Color invalidColor{0.85f, 0.1f, 0.1f, 1.f};  // the text's colour while invalid

    const std::string& Text() const { return m_text; }
    void SetText(std::string t) { Set(std::move(t), true); }
    void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }

    bool IsFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typed input, UTF-8, at the caret; characters the content type does not allow are dropped.
    void AppendText(std::string_view typed);
    void Backspace();
    void Delete();
    void ProcessKey(FieldKey key);
    // The field typing goes to in this engine, if any.
    static InputField* Focused(Engine& engine);

    // Caret and selection, byte offsets on character boundaries. Equal: no selection.
    size_t CaretPosition() const { return m_caret; }
    size_t SelectionAnchor() const { return m_anchor; }
    std::string SelectedText() const;
    void SetSelection(size_t anchor, size_t caret);

    // Invalid: the text (or the last typing) was refused; the reason shows in messageText.
    bool IsInvalid() const { return m_invalid; }
    const std::string& InvalidReason() const { return m_reason; }
    void MarkInvalid(std::string reason);
    void ClearInvalid();

    void OnPointerDown(Vector2 screenPoint) override;
    void OnEnable() override { Refresh(); }
    void OnDisable() override;
    const char* TypeName() const override { return "InputField"; }

private:
    void Set(std::string t, bool notify);
    void Refresh();
    void Replace(size_t from, size_t to, const std::string& with);
    bool Accepts(std::string_view ch, const std::string& before, const std::string& after) const;
    size_t PrevChar(size_t i) const;
    size_t NextChar(size_t i) const;
    Label* TextLabel() const;
    std::string m_text;
    size_t m_caret = 0, m_anchor = 0;
    bool m_focused = false;
    bool m_invalid = false;
    std::string m_reason;
    Color m_validColor;  // the label's own colour, put back once valid
    bool m_colorSaved = false;
};

}  // namespace gecko
