#pragma once

#include <string>

#include "platform/core/Component.h"
#include "services/LocalizationManager.h"

namespace gecko {

class Label;

// On a label whose authored text is a localisation key: shows the key's
// translation from the first frame on, again at every enable, and at once
// when the language changes.
class LocalizedText : public Cloneable<LocalizedText>, public LanguageListener {
public:
    std::string m_key;  // taken from the label's text on the first frame unless set before

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLanguageChanged() override;
    const char* TypeName() const override { return "LocalizedText"; }

    // Writes the translation of _text into the label.
    void SetLocalizedValue(const std::string& _text);

private:
    Label* FindLabel() const;
    bool m_started = false;
};

}  // namespace gecko
