#pragma once

#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/ResponseEvent.h"
#include "platform/ui/Selectable.h"

namespace gecko {

class Engine;
class Label;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

// A one-line text entry. A pointer press focuses it; typed text arrives through AppendText
// and Backspace (from the window's text events) and is filtered by the content type and the
// character limit (counted in characters, not bytes). Losing the focus (a press elsewhere,
// DeactivateInputField) fires onEndEdit with the text; disabling the field drops the focus
// without it. Text set from code is taken as given, cut to the limit.
class InputField : public Cloneable<InputField, Selectable> {
public:
    StringResponseEvent onValueChanged;
    StringResponseEvent onEndEdit;
    int characterLimit = 0;  // 0: no limit
    InputContentType contentType = InputContentType::Standard;
    Ref<Label> textComponent;     // empty: the first label below the field
    Ref<GameObject> placeholder;  // shown while the text is empty

    const std::string& Text() const { return m_text; }
    void SetText(std::string t) { Set(std::move(t), true); }
    void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }

    bool IsFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typed input, UTF-8; characters the content type does not allow are dropped.
    void AppendText(std::string_view typed);
    void Backspace();
    // The field typing goes to in this engine, if any.
    static InputField* Focused(Engine& engine);

    void OnPointerDown(Vector2 screenPoint) override;
    void OnEnable() override { Refresh(); }
    void OnDisable() override;
    const char* TypeName() const override { return "InputField"; }

private:
    void Set(std::string t, bool notify);
    void Refresh();
    bool Accepts(std::string_view ch, const std::string& soFar) const;
    Label* TextLabel() const;
    std::string m_text;
    bool m_focused = false;
};

}  // namespace gecko
