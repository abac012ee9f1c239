#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "services/LocalizationCulture.h"

namespace gecko {

enum class LANGUAGE : int { English = 0, French = 1 };

// "English", "French": the member name, which is also the table's file name.
const char* LanguageName(LANGUAGE l);
// A member name in any letter case; nullopt otherwise.
std::optional<LANGUAGE> ParseLanguage(std::string_view name);

struct LocalizationItem {
    std::string key;    // normal form: upper case, blanks as "_"
    std::string value;  // may hold {0}, {1}... for GetLocalizedValueWithParam
    template <class V>
    void Reflect(V& v) {
        v.Field("key", key);
        v.Field("value", value);
    }
};

struct LocalizationData {
    std::vector<LocalizationItem> items;
    template <class V>
    void Reflect(V& v) {
        v.Field("items", items);
    }
};

// Something on screen that shows translated text and rewrites itself when the
// language changes (LocalizedText, TextEventInvoker). Registered while enabled.
class LanguageListener {
public:
    virtual ~LanguageListener() = default;
    virtual void OnLanguageChanged() = 0;
};

using LocalizationTable = std::map<std::string, std::string>;

// Manager asset: the language in use, its table and number formatting.
//
// The table, the culture and the flags are shared by every scene of a run;
// they start afresh when a new engine starts, so two runs (two tests) never
// share a table.
class LocalizationManager : public Asset {
public:
    static constexpr const char* kTypeName = "LocalizationManager";
    static constexpr const char* MISSING_TEXT_STRING = "Localized text not found";
    static constexpr const char* FIRST_TIME_LOGIN_KEY = "m_isFirstTimeLogin";
    static constexpr const char* CURRENT_LANGUAGE_KEY = "m_currentLanguage";
    static constexpr const char* LOCALIZATION_FOLDER = "Localization";

    LANGUAGE m_currentLanguage = LANGUAGE::English;

    // The start-up entry: InitSelectedLanguage, then Init.
    void InitLocalizationConfigs();
    // First launch: the system language (French or else English). Later
    // launches: the language the player chose last time.
    void InitSelectedLanguage();
    // Loads the current language's table, once per run. A table that is
    // missing or broken falls back to English, and to no table at all (labels
    // show their keys) when English itself is missing or broken.
    void Init();

    // The translation, or "Key: " + the normalised key (logged once per key).
    std::string GetLocalizedValue(const std::string& key) const { return Translate(key); }
    // "KEY;a;b": the translation of KEY with {0}, {1}... filled by a, b.
    std::string GetLocalizedValueWithParam(const std::string& textComp) const { return TranslateWithParam(textComp); }
    static std::string Translate(std::string_view key);
    static std::string TranslateWithParam(std::string_view textComp);

    // Leading white space removed, blanks as "_", upper case.
    static std::string FormatKey(std::string_view key);
    // Grouped integer ("N0") in the current number culture.
    static std::string FormatInteger(long long n);
    // Grouped number with that many decimals in the current number culture.
    static std::string FormatNumber(double value, int decimals);
    static const NumberCulture& CultureInfo();

    LANGUAGE GetCurrentLanguage() const { return m_currentLanguage; }
    // Sets and stores the language. With a table loaded for another language,
    // loads the new one and rewrites every enabled label at once.
    void SetCurrentLanguage(LANGUAGE language);

    static bool GetIsReady();
    static void ResetIsReadyVal();
    static int GetLanguageDictionnarySize();
    // True while this launch is the game's first (the stored flag was not 1
    // when the table was chosen).
    static bool IsFirstTimeLogin();
    // The file the table came from ("Localization/French.json"); "" when none.
    static std::string LoadedFile();
    // The language of the table in use (English after a fallback).
    static std::optional<LANGUAGE> LoadedLanguage();

    // Replaces the run's table by the file's entries; false (and an empty
    // table) when the file is missing or broken.
    static bool LoadLocalizedText(const std::string& fileName);
    // Loads a file into the given table (diagnostics); false as above.
    static bool LoadLocalizedText(const std::string& fileName, LocalizationTable& table);
    // Parses a table's text. Every problem names the file; it is listed in
    // problems when given (the validator), else logged. False when the text is not a
    // table at all (malformed JSON, no "items" array); bad entries are skipped
    // and the first of two equal keys is kept.
    static bool ParseLocalizedText(std::string_view text, const std::string& file, LocalizationTable& table,
                                   std::vector<std::string>* problems = nullptr);
    // Keys of a that b lacks, in key order.
    static std::vector<std::string> MissingKeys(const LocalizationTable& a, const LocalizationTable& b);

    void CheckMissingKeysInFrench();
    void CheckMissingKeysInEnglish();

    static void AddLanguageListener(LanguageListener* l);
    static void RemoveLanguageListener(LanguageListener* l);

private:
    void LoadTableFor(LANGUAGE language, const std::string& fileName);
};

}  // namespace gecko
