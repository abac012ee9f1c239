/*
 * Validates the English and French text tables under a content root and returns the findings as a
 * list of problems. CheckLocalization first loads both tables, then checks each alone and against
 * the other, and last compares the French with the English for placeholders and spacing. A table
 * that is missing or fails to parse stays without entries, and the later passes skip it, so one
 * bad file does not flood the list.
 */
#include "app/LocalizationCheck.h"

#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "app/scenes/SceneScreens.h"
#include "services/LocalizationManager.h"
#include "services/TextEventInvoker.h"

namespace gecko {

namespace fs = std::filesystem;

namespace {

struct Table {
    std::string name;  // "English"
    std::string file;  // "Localization/English.json", for problems
    std::optional<LocalizationTable> entries;
};

// The .json file wins when both extensions exist. The error_code overload makes a failing lookup
// count as not found instead of throwing.
std::optional<fs::path> FindTable(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    for (const char* ext : {".json", ".txt"}) {
        fs::path p = folder / (name + ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

// A set, so order and repeats do not matter: "{1} of {0}, {1}" gives {"{0}", "{1}"}, equal to what
// "{0}/{1}" gives.
std::set<std::string> Placeholders(const std::string& value) {
    static const std::regex re("\\{(\\d+)\\}");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(value.begin(), value.end(), re); it != std::sregex_iterator(); ++it)
        out.insert((*it)[0].str());
    return out;
}

}  // namespace

std::vector<std::string> UsedLocalizationKeys() {
    std::vector<std::string> keys{TextEventInvoker::STAGE_PROGRESS_KEY, TextEventInvoker::ENDLESS_MODE_STAGE_KEY};
    for (std::string& k : SceneLocalizationKeys()) keys.push_back(std::move(k));
    return keys;
}

std::vector<ContentProblem> CheckLocalization(const fs::path& root, const std::vector<std::string>& usedKeys) {
    std::vector<ContentProblem> problems;
    const fs::path folder = root / LocalizationManager::LOCALIZATION_FOLDER;
    std::vector<Table> tables;
    for (LANGUAGE l : {LANGUAGE::English, LANGUAGE::French}) {
        Table t;
        t.name = LanguageName(l);
        std::optional<fs::path> path = FindTable(folder, t.name);
        t.file = std::string(LocalizationManager::LOCALIZATION_FOLDER) + "/" +
                 (path ? path->filename().string() : t.name + ".json");
        if (!path) {
            problems.push_back({t.file, "(file)", "missing: the " + t.name + " texts cannot be shown"});
        } else {
            std::ifstream in(*path, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            LocalizationTable entries;
            std::vector<std::string> found;
            // The substr below drops the file name and the two characters after it, so each
            // message must be at least that long.
            const bool ok = LocalizationManager::ParseLocalizedText(ss.str(), t.file, entries, &found);
            // Parse problems already start with the file name.
            for (const auto& f : found) problems.push_back({t.file, "(entries)", f.substr(t.file.size() + 2)});
            if (ok) t.entries = std::move(entries);
        }
        // Pushed even without entries: the last pass relies on tables[0] being English and
        // tables[1] French.
        tables.push_back(std::move(t));
    }
    for (const Table& t : tables) {
        if (!t.entries) continue;
        for (const auto& [key, value] : *t.entries)
            if (value.empty()) problems.push_back({t.file, key, "empty value"});
        for (const std::string& used : usedKeys) {
            const std::string key = LocalizationManager::FormatKey(used);
            if (!t.entries->count(key)) problems.push_back({t.file, key, "used by the game but has no entry"});
        }
        // Each table is compared with the other, so a key absent from one is reported against the
        // file that lacks it.
        for (const Table& other : tables) {
            if (&other == &t || !other.entries) continue;
            for (const auto& key : LocalizationManager::MissingKeys(*other.entries, *t.entries))
                problems.push_back({t.file, key, "present in " + other.file + " but missing here"});
        }
    }
    if (tables[0].entries && tables[1].entries) {
        const Table& en = tables[0];
        const Table& fr = tables[1];
        for (const auto& [key, value] : *fr.entries) {
            auto it = en.entries->find(key);
            if (it != en.entries->end() && Placeholders(it->second) != Placeholders(value))
                problems.push_back({fr.file, key, "placeholders differ from " + en.file});
            // French spacing: an ordinary space there lets the mark wrap onto a line of its own.
            bool plain = false;
            // Only an ordinary space matches: "Score : 5" is reported, while a no-break space
            // before the colon passes.
            for (const char* bad : {" :", " ;", " !", " ?", " \u00BB", "\u00AB "})
                plain = plain || value.find(bad) != std::string::npos;
            if (plain)
                problems.push_back({fr.file, key, "plain space before : ; ! ? » or after «; use a no-break space"});
        }
    }
    return problems;
}

}  // namespace gecko
