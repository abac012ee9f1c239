/*
 * Puts a live value into a label by two routes. Event channels push a value through Invoke or
 * InvokeStr, while UpdateEconomyText pulls the one its parameter selects from a manager, the
 * preference store or a translation. Both meet in Write, except for money, which comes ready
 * formatted. The pull runs in Start, on later enables and on a language change, and language
 * changes are heard between OnEnable and OnDisable.
 */
#include "services/TextEventInvoker.h"

#include "endless/EndlessModeScoreManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "progression/EconomyManager.h"
#include "progression/UpgradeManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"

namespace gecko {

namespace {

// Floats as the player reads them: shortest form, the language's decimal mark.
std::string FloatText(float v) {
    std::string s = FormatFloatShortest(v);
    const std::string& mark = LocalizationManager::CultureInfo().decimalSeparator;
    // Only the first dot is swapped: 2.5 becomes 2,5 under a comma mark, and text without a dot
    // passes through unchanged.
    if (size_t dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, mark);
    return s;
}

// The story stage in play, else the stored one (the menu has no run).
int CurrentStage() {
    if (LevelController* lc = LevelController::Instance()) return lc->GetCurrentStage();
    // With no stored stage this gives 1, which the callers' minus one shows as 0.
    return PreferenceStore::Current().GetInt(LevelsManager::STAGE_INDEX, 1);
}

// Falls back to the length of the stage list when the manager's own count is zero or negative.
int NumberOfStages() {
    LevelsManager* levels = GameStateManager::LevelsManager();
    if (!levels) return 0;
    if (int n = levels->GetNumberOfStages(); n > 0) return n;
    return static_cast<int>(levels->GetStagesList().size());
}

}  // namespace

// The lookup can find no label, so users of m_text test it afterwards, and the next call looks
// again.
void TextEventInvoker::CheckTxtObj() {
    // Its own label only: a copied reference would write into the original's.
    if (!m_text || &m_text->gameObject() != &gameObject()) m_text = Ref<Label>(gameObject().GetComponent<Label>());
}

void TextEventInvoker::Start() {
    // An OnEnable that runs before this finds the flag false and leaves the first write to Start.
    m_started = true;
    UpdateEconomyText();
}

void TextEventInvoker::OnEnable() {
    LocalizationManager::AddLanguageListener(this);
    if (m_started) UpdateEconomyText();
}

void TextEventInvoker::OnDisable() { LocalizationManager::RemoveLanguageListener(this); }

void TextEventInvoker::OnLanguageChanged() {
    if (m_started) UpdateEconomyText();
}

void TextEventInvoker::Write(const std::string& value) {
    CheckTxtObj();
    if (m_text) m_text->SetText(m_prefix + value + m_suffix);
}

void TextEventInvoker::Invoke(int value) { Write(std::to_string(value)); }
void TextEventInvoker::Invoke(float value) { Write(FloatText(value)); }
void TextEventInvoker::InvokeStr(const std::string& value) { Write(value); }
void TextEventInvoker::InvokeLocalizedStr(const std::string&) { CheckTxtObj(); }

void TextEventInvoker::UpdateEconomyText() {
    switch (m_parameterToDisplay) {
        case Parameters::NONE: return;
        case Parameters::MONEY:
            CheckTxtObj();
            // Money bypasses Write, so prefix and suffix do not apply and the label check above is
            // needed here.
            if (EconomyManager* e = GameStateManager::EconomyManager(); e && m_text)
                m_text->SetText(e->GetFormattedMoney(e->Money()));
            return;
        case Parameters::PREFERENCE: {
            PreferenceStore& prefs = PreferenceStore::Current();
            switch (preferenceDataType) {
                // A key that was not stored shows as 0.
                case PreferenceDataType::INT: Write(std::to_string(prefs.GetInt(m_prefKey, 0))); return;
                case PreferenceDataType::FLOAT: Write(FloatText(prefs.GetFloat(m_prefKey, 0.f))); return;
                case PreferenceDataType::STRING: Write(prefs.GetString(m_prefKey)); return;
            }
            return;
        }
        case Parameters::POWER_CHARGE:
            // Without the manager the label keeps its earlier text instead of showing a zero.
            if (UpgradeManager* u = GameStateManager::UpgradeManager()) Write(std::to_string(u->GetRemainingPowerCharge()));
            return;
        case Parameters::LIFE:
            if (UpgradeManager* u = GameStateManager::UpgradeManager()) Write(std::to_string(u->GetRemainingLife()));
            return;
        case Parameters::STAGE:
            // Key and arguments are joined by semicolons, the stage less one: stage 3 of 10 gives
            // STAGE_PROGRESS_TEXT;2;10.
            Write(LocalizationManager::TranslateWithParam(std::string(STAGE_PROGRESS_KEY) + ";" +
                                                          std::to_string(CurrentStage() - 1) + ";" +
                                                          std::to_string(NumberOfStages())));
            return;
        case Parameters::ENDLESS_MODE_SCORE:
            if (EndlessModeScoreManager* s = GameStateManager::EndlessModeScoreManager())
                Write(std::to_string(s->m_endlessModeScore.Get()));
            return;
        case Parameters::ENDLESS_MODE_STAGE:
            Write(LocalizationManager::TranslateWithParam(std::string(ENDLESS_MODE_STAGE_KEY) + ";" +
                                                          std::to_string(CurrentStage() - 1)));
            return;
    }
}

}  // namespace gecko
