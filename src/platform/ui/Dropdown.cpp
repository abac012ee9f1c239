#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace gecko {

void Dropdown::Set(int v, bool notify) {
    int nv = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (nv == m_value) {
        RefreshShownValue();
        return;
    }
    m_value = nv;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(m_value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    m_value = 0;
    RefreshShownValue();
}

Label* Dropdown::Caption() const {
    if (!HasGameObject()) return nullptr;
    Label* l = captionText.Get();
    if (l && l->HasGameObject() && IsSelfOrDescendant(l->gameObject(), gameObject())) return l;
    return gameObject().GetComponentInChildren<Label>(true);
}

void Dropdown::RefreshShownValue() {
    Label* caption = Caption();
    if (!caption) return;
    bool valid = m_value >= 0 && m_value < static_cast<int>(options.size());
    caption->SetText(valid ? options[static_cast<size_t>(m_value)].text : std::string());
}

void Dropdown::OnPointerClick() {
    if (!IsInteractable() || options.empty()) return;
    SetValue((m_value + 1) % static_cast<int>(options.size()));
}

}  // namespace gecko
