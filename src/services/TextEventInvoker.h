#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/LocalizationManager.h"

namespace gecko {

class Label;

// On a label that shows a live value (coins, power charges, lives, stage
// progress, scores, stored preferences) between an authored prefix and suffix,
// fed by event channels or read when it is enabled.
class TextEventInvoker : public Cloneable<TextEventInvoker>, public LanguageListener {
public:
    // These values, not 0 to 7: scenes store them.
    enum class Parameters : int {
        NONE = 0,
        MONEY = 1,
        PREFERENCE = 4,
        POWER_CHARGE = 12,
        LIFE = 32,
        STAGE = 80,
        ENDLESS_MODE_SCORE = 192,
        ENDLESS_MODE_STAGE = 448,
    };
    enum class PreferenceDataType : int { FLOAT = 0, STRING = 1, INT = 2 };

    static constexpr const char* STAGE_PROGRESS_KEY = "STAGE_PROGRESS_TEXT";
    static constexpr const char* ENDLESS_MODE_STAGE_KEY = "ENDLESS_MODE_STAGE_UNLOCKED_TEXT";

    Ref<Label> m_text;  // its own label, found when it wakes
    std::string m_prefix;
    std::string m_suffix;
    std::string m_prefKey;
    PreferenceDataType preferenceDataType = PreferenceDataType::FLOAT;
    Parameters m_parameterToDisplay = Parameters::NONE;

    void Awake() override { CheckTxtObj(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLanguageChanged() override;
    const char* TypeName() const override { return "TextEventInvoker"; }

    // Targets of event-channel listeners: prefix + value + suffix.
    void Invoke(int value);
    void Invoke(float value);
    void InvokeStr(const std::string& value);
    // Writes what m_parameterToDisplay names.
    void UpdateEconomyText();
    // Only makes sure the label is there; writes nothing.
    void InvokeLocalizedStr(const std::string& value);
    void CheckTxtObj();
    bool isPreference() const { return m_parameterToDisplay == Parameters::PREFERENCE; }

private:
    void Write(const std::string& value);
    bool m_started = false;
};

}  // namespace gecko
