#include "services/LocalizedText.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace gecko {

Label* LocalizedText::FindLabel() const { return gameObject().GetComponent<Label>(); }

void LocalizedText::Start() {
    m_started = true;
    if (m_key.empty())
        if (Label* label = FindLabel()) m_key = label->Text();
    // An empty label is left alone rather than showing "Key: ".
    if (!m_key.empty()) SetLocalizedValue(m_key);
}

void LocalizedText::OnEnable() {
    LocalizationManager::AddLanguageListener(this);
    // A key set by the builder is translated at once: a screen shown during a frame is drawn
    // before its first-frame call runs, and must not show the key meanwhile.
    if (!m_key.empty()) SetLocalizedValue(m_key);
}

// Pairs with OnEnable: a disabled label leaves the listener list and catches up at its next
// enable.
void LocalizedText::OnDisable() { LocalizationManager::RemoveLanguageListener(this); }

void LocalizedText::OnLanguageChanged() {
    if (m_started && !m_key.empty()) SetLocalizedValue(m_key);
}

void LocalizedText::SetLocalizedValue(const std::string& _text) {
    // "KEY;a;b" fills the translation's {0}, {1} and keeps doing so when the language changes.
    if (Label* label = FindLabel()) label->SetText(LocalizationManager::TranslateWithParam(_text));
}

}  // namespace gecko
