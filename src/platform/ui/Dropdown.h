#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/ResponseEvent.h"
#include "platform/ui/Selectable.h"

namespace gecko {

class Label;

struct DropdownOption {
    std::string text;
    std::string image;  // sprite name, may be empty
};

// A choice among options, shown in a caption label. A click opens the list of options over
// everything else (a canvas of its own); a click on an option chooses it and closes the list,
// a click beside the list closes it. The value always indexes an option (0 when there are
// none); onValueChanged fires only when it changes.
class Dropdown : public Cloneable<Dropdown, Selectable> {
public:
    std::vector<DropdownOption> options;
    IntResponseEvent onValueChanged;
    Ref<Label> captionText;  // empty: the first label below the dropdown

    int Value() const { return m_value; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    // Removes every option; the value goes back to 0 without notifying.
    void ClearOptions();
    // Writes the chosen option's text into the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(m_list); }
    // The list's canvas while open (its option buttons are named "Item <n>: <text>").
    GameObject* List() const { return m_list.Get(); }
    int listSortingOrder = 900;
    float itemHeight = 0.f;  // canvas units; 0: the dropdown's own height

    void OnPointerClick() override;
    void OnEnable() override { RefreshShownValue(); }
    void OnDisable() override;
    const char* TypeName() const override { return "Dropdown"; }

private:
    void Set(int v, bool notify);
    Label* Caption() const;
    int m_value = 0;
    Ref<GameObject> m_list;
};

}  // namespace gecko
