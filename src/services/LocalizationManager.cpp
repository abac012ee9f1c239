/*
 * Turns text keys into the words of the player's language and picks the number format that goes
 * with them. At start-up the language is chosen first, then its JSON table is read, checked entry
 * by entry and put into a state shared by the whole engine run, from which the static lookups
 * read. A later language switch goes through the same loading step and then calls the registered
 * listeners. The asset itself holds just the chosen language, which can differ from the language
 * of the loaded table after a fallback.
 */
#include "services/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {

namespace {

// What the Part keeps in process-wide statics, kept per engine run instead.
struct RunState {
    // Differs from the 0 that State() uses when no engine is current, so the first call without an
    // engine also sets up a fresh state.
    long long engineId = -1;
    LocalizationTable dict;
    bool isReady = false;
    const NumberCulture* culture = &NumberCulture::EnglishUS();
    bool isFirstTimeLogin = true;
    std::string loadedFile;
    // Empty before the first load and after a load where English failed too. An empty value equals
    // no language, so the next switch tries to load again.
    std::optional<LANGUAGE> loadedLanguage;
    std::set<std::string> warnedKeys;  // missing keys already reported for this table
    // Not owned. A listener has to be removed before it is destroyed, or the next switch would
    // call a dead object.
    std::vector<LanguageListener*> listeners;
};

// Every access goes through here, so a change of engine id is noticed at the next call. The reset
// drops the table, the flags and the listeners together. The object stays at one address, so a
// reference taken earlier then shows the new run's values.
RunState& State() {
    static RunState s;
    const long long id = Engine::HasCurrent() ? Engine::Current().Id() : 0;
    if (s.engineId != id) {
        s = RunState{};
        s.engineId = id;
    }
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of accented UTF-8 letters can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool SystemIsFrench() { return LanguageCodeOf(DeviceInfo::Current().SystemLanguage()) == "fr"; }

const NumberCulture& CultureFor(LANGUAGE l) {
    return l == LANGUAGE::French ? NumberCulture::FrenchFR() : NumberCulture::EnglishUS();
}

std::string ResourcePath(const std::string& fileName) {
    return std::string(LocalizationManager::LOCALIZATION_FOLDER) + "/" + fileName;
}

// The file a table name resolves to, as the player's data folder has it, for messages.
std::string DisplayName(const std::string& fileName) {
    // Compares stems without case, so "french" finds French.json and gives
    // "Localization/French.json". With no match the path comes back without an extension.
    const std::string want = Lower(fileName);
    for (const auto& p : Resources::ListFiles(LocalizationManager::LOCALIZATION_FOLDER)) {
        const std::string ext = Lower(p.extension().string());
        if ((ext == ".json" || ext == ".txt") && Lower(p.stem().string()) == want)
            return ResourcePath(p.filename().string());
    }
    return ResourcePath(fileName);
}

}  // namespace

const char* LanguageName(LANGUAGE l) { return l == LANGUAGE::French ? "French" : "English"; }

std::optional<LANGUAGE> ParseLanguage(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "english") return LANGUAGE::English;
    if (n == "french") return LANGUAGE::French;
    return std::nullopt;
}

// The order matters: Init sets the first-launch flag to 1. Run first, it would hide the first
// launch from InitSelectedLanguage, and the system language would not be stored as the choice.
void LocalizationManager::InitLocalizationConfigs() {
    InitSelectedLanguage();
    Init();
}

void LocalizationManager::InitSelectedLanguage() {
    PreferenceStore& prefs = PreferenceStore::Current();
    if (prefs.GetInt(FIRST_TIME_LOGIN_KEY, 0) != 1) {
        // At start-up no table is ready yet, so this call just records and stores the language and
        // leaves the loading to Init.
        SetCurrentLanguage(SystemIsFrench() ? LANGUAGE::French : LANGUAGE::English);
        return;
    }
    // The player's last choice outlives a restart; a damaged value keeps the current language.
    const std::string stored = prefs.GetString(CURRENT_LANGUAGE_KEY);
    if (auto l = ParseLanguage(stored)) {
        m_currentLanguage = *l;
    } else if (!stored.empty()) {
        Log::Warning(std::string("LocalizationManager: stored \"") + CURRENT_LANGUAGE_KEY + "\" '" + stored +
                     "' is no language; keeping " + LanguageName(m_currentLanguage));
    }
}

void LocalizationManager::Init() {
    RunState& s = State();
    // The flag is set after a failed load too, so a broken table is not read again at each call.
    // ResetIsReadyVal opens the way for another load.
    if (s.isReady) return;
    s.culture = &NumberCulture::EnglishUS();
    PreferenceStore& prefs = PreferenceStore::Current();
    std::string file;
    LANGUAGE language = m_currentLanguage;
    // Read before the flag is written below and kept in the run state, so IsFirstTimeLogin stays
    // true for the rest of a first launch.
    s.isFirstTimeLogin = prefs.GetInt(FIRST_TIME_LOGIN_KEY, 0) != 1;
    if (!s.isFirstTimeLogin) {
        file = Lower(LanguageName(m_currentLanguage));
    } else {
        language = SystemIsFrench() ? LANGUAGE::French : LANGUAGE::English;
        file = LanguageName(language);
    }
    prefs.SetInt(FIRST_TIME_LOGIN_KEY, 1);
    LoadTableFor(language, file);
}

// Tries the wanted table, then English, then settles for none. If French fails and English loads,
// loadedLanguage is English and numbers read 1,234.5, while m_currentLanguage stays French.
// Choosing French again then makes a new attempt.
void LocalizationManager::LoadTableFor(LANGUAGE language, const std::string& fileName) {
    RunState& s = State();
    if (LoadLocalizedText(fileName)) {
        s.loadedLanguage = language;
    } else if (language != LANGUAGE::English && LoadLocalizedText(LanguageName(LANGUAGE::English))) {
        Log::Warning(std::string("LocalizationManager: ") + LanguageName(language) +
                     " texts cannot be used; showing the English texts");
        s.loadedLanguage = LANGUAGE::English;
    } else {
        Log::Error("LocalizationManager: no usable text table; labels show their keys");
        s.loadedLanguage.reset();
    }
    // Numbers follow the texts they sit in.
    s.culture = &CultureFor(s.loadedLanguage.value_or(LANGUAGE::English));
    if (s.loadedLanguage)
        Log::Info("Texts: " + s.loadedFile + " (" + std::to_string(s.dict.size()) + " entries, numbers as " +
                  s.culture->name + ")");
}

void LocalizationManager::SetCurrentLanguage(LANGUAGE language) {
    m_currentLanguage = language;
    PreferenceStore::Current().SetString(CURRENT_LANGUAGE_KEY, LanguageName(language));
    RunState& s = State();
    // Before the first load the stored choice is enough, as Init will use it. If the table in use
    // already has this language, no label needs rewriting.
    if (!s.isReady || s.loadedLanguage == language) return;
    LoadTableFor(language, Lower(LanguageName(language)));
    // A copy: a label may switch others off while it rewrites itself.
    std::vector<LanguageListener*> listeners = s.listeners;
    for (LanguageListener* l : listeners) {
        // Fetched anew for each listener, because an earlier callback may have removed this one
        // and its pointer may no longer be valid. Listeners added during the loop are not called;
        // they are not in the copy.
        const auto& now = State().listeners;
        if (std::find(now.begin(), now.end(), l) != now.end()) l->OnLanguageChanged();
    }
}

// Both table keys and looked-up keys pass through here, which is what makes them match. "  shop
// title" becomes "SHOP_TITLE". A trailing space is kept as "_", and a tab inside the key stays a
// tab.
std::string LocalizationManager::FormatKey(std::string_view key) {
    size_t start = 0;
    while (start < key.size() && std::isspace(static_cast<unsigned char>(key[start]))) ++start;
    std::string out;
    out.reserve(key.size() - start);
    for (size_t i = start; i < key.size(); ++i) {
        const char c = key[i];
        out.push_back(c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return out;
}

std::string LocalizationManager::Translate(std::string_view key) {
    RunState& s = State();
    std::string k = FormatKey(key);
    if (auto it = s.dict.find(k); it != s.dict.end()) return it->second;
    // Once per key: labels look their text up again at every enable.
    if (s.warnedKeys.insert(k).second) {
        Log::Warning(std::string(MISSING_TEXT_STRING) + ": " + k + " in " +
                     (s.loadedFile.empty() ? std::string("no loaded table") : s.loadedFile));
    }
    return "Key: " + k;
}

// Splits at each semicolon: "SCORE;12;5" gives SCORE, 12 and 5, so {0} is 12 and {1} is 5. The
// first part alone is translated; the others go in as written. "SCORE;" still counts as two parts,
// the second being an empty parameter.
std::string LocalizationManager::TranslateWithParam(std::string_view textComp) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t semi = textComp.find(';', start);
        parts.emplace_back(textComp.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    if (parts.size() < 2) return Translate(textComp);
    std::string format = Translate(parts.front());
    parts.erase(parts.begin());
    return FormatComposite(format, parts);
}

std::string LocalizationManager::FormatInteger(long long n) { return CultureInfo().FormatInteger(n); }

std::string LocalizationManager::FormatNumber(double value, int decimals) {
    return CultureInfo().FormatNumber(value, decimals);
}

const NumberCulture& LocalizationManager::CultureInfo() { return *State().culture; }

bool LocalizationManager::GetIsReady() { return State().isReady; }
// The old table stays in use for lookups until Init runs again. Meanwhile SetCurrentLanguage
// stores the choice without loading.
void LocalizationManager::ResetIsReadyVal() { State().isReady = false; }
int LocalizationManager::GetLanguageDictionnarySize() { return static_cast<int>(State().dict.size()); }
bool LocalizationManager::IsFirstTimeLogin() { return State().isFirstTimeLogin; }
std::string LocalizationManager::LoadedFile() { return State().loadedFile; }
std::optional<LANGUAGE> LocalizationManager::LoadedLanguage() { return State().loadedLanguage; }

bool LocalizationManager::LoadLocalizedText(const std::string& fileName) {
    RunState& s = State();
    // Cleared before reading, so a failed load leaves no texts of the former language behind.
    // Forgetting the warned keys lets the new table report its own gaps.
    s.dict.clear();
    s.warnedKeys.clear();
    s.loadedFile.clear();
    LocalizationTable table;
    const bool ok = LoadLocalizedText(fileName, table);
    if (ok) {
        s.dict = std::move(table);
        s.loadedFile = DisplayName(fileName);
    }
    s.isReady = true;
    return ok;
}

// Adds to the given table without clearing it, and entries already there win over the file's, so
// callers pass an empty one.
bool LocalizationManager::LoadLocalizedText(const std::string& fileName, LocalizationTable& table) {
    const std::string path = ResourcePath(fileName);
    std::optional<std::string> text = Resources::LoadText(path);
    if (!text) {
        Log::Error("Cannot find file: " + path);
        return false;
    }
    return ParseLocalizedText(*text, DisplayName(fileName), table);
}

bool LocalizationManager::ParseLocalizedText(std::string_view text, const std::string& file, LocalizationTable& table,
                                             std::vector<std::string>* problems) {
    auto report = [&](LogLevel level, const std::string& message) {
        if (problems) problems->push_back(file + ": " + message);
        else Log::Write(level, file + ": " + message);
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // The library's message carries the line and column. Not only parse_error:
        // a number past the double range throws out_of_range.
        std::string what = e.what();
        if (size_t tag = what.find("] "); what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
            what.erase(0, tag + 2);
        report(LogLevel::Error, "malformed JSON: " + what);
        return false;
    }
    // The checks run in this order because indexing a JSON value that is not an object throws,
    // outside the try block above. An empty array passes and gives an empty table.
    if (!j.is_object() || !j.contains("items") || !j["items"].is_array()) {
        report(LogLevel::Error, "/items: expected an array of {\"key\", \"value\"} entries");
        return false;
    }
    const nlohmann::json& items = j["items"];
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string where = "/items/" + std::to_string(i);
        const nlohmann::json& item = items[i];
        // On a const object, indexing a key that is absent is undefined, so contains has to come
        // before each access.
        if (!item.is_object() || !item.contains("key") || !item["key"].is_string() || !item.contains("value") ||
            !item["value"].is_string()) {
            report(LogLevel::Error, where + ": expected an object with a string \"key\" and a string \"value\"");
            continue;
        }
        const std::string raw = item["key"].get<std::string>();
        const std::string key = FormatKey(raw);
        // A key of nothing but white space ends up here too, since FormatKey strips it all.
        if (key.empty()) {
            report(LogLevel::Error, where + "/key: empty key");
            continue;
        }
        if (key != raw) report(LogLevel::Warning, where + "/key: \"" + raw + "\" is looked up as " + key);
        // Duplicates are judged after normalising, so "play" and "Play" clash as PLAY. emplace
        // leaves the existing entry alone.
        if (!table.emplace(key, item["value"].get<std::string>()).second)
            report(LogLevel::Warning, where + "/key: duplicate key " + key + "; the first entry is kept");
    }
    return true;
}

// Compares keys only, in one direction; an entry whose value is empty still counts as present.
std::vector<std::string> LocalizationManager::MissingKeys(const LocalizationTable& a, const LocalizationTable& b) {
    std::vector<std::string> out;
    for (const auto& [key, value] : a)
        if (!b.count(key)) out.push_back(key);
    return out;
}

namespace {
// Logs the keys of one language's table that the other's lacks.
void LogMissingKeys(LANGUAGE missingIn) {
    const std::string lower = Lower(LanguageName(missingIn));
    Log::Info("Missing keys in " + lower);
    // Local tables, so the check leaves the texts on show untouched. A file that fails to load
    // leaves its table empty; if that is the language being checked, each key of the other one is
    // logged.
    LocalizationTable english, french;
    LocalizationManager::LoadLocalizedText(LanguageName(LANGUAGE::English), english);
    LocalizationManager::LoadLocalizedText(LanguageName(LANGUAGE::French), french);
    const bool inFrench = missingIn == LANGUAGE::French;
    for (const auto& k : LocalizationManager::MissingKeys(inFrench ? english : french, inFrench ? french : english))
        Log::Warning(k + " is missing in " + lower);
}
}  // namespace

void LocalizationManager::CheckMissingKeysInFrench() { LogMissingKeys(LANGUAGE::French); }
void LocalizationManager::CheckMissingKeysInEnglish() { LogMissingKeys(LANGUAGE::English); }

// Adding a listener twice keeps one entry, so it is called once per switch and a single removal is
// enough.
void LocalizationManager::AddLanguageListener(LanguageListener* l) {
    auto& v = State().listeners;
    if (std::find(v.begin(), v.end(), l) == v.end()) v.push_back(l);
}

// Does nothing for a listener that is not registered. It may be called from inside
// OnLanguageChanged, as the notifying loop walks a copy.
void LocalizationManager::RemoveLanguageListener(LanguageListener* l) {
    auto& v = State().listeners;
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}

}  // namespace gecko
