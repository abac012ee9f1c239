/*
 * Gathers the problems a player would meet in the call-to-action popups and the cutscenes, in two
 * phases. The first reads both configuration files with the game's own parsers, reports broken
 * entries and missing sprites, and collects each text key together with the place that uses it.
 * The second phase looks those keys up in the English and French tables, so it has to run after
 * both files have been walked. Problems are returned as a list, and one bad file does not stop the
 * checks of the others.
 */
#include "app/CutscenePopupContentCheck.h"

#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engagement/CTAPopupManager.h"
#include "engagement/CutscenesManager.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"

namespace gecko {

namespace fs = std::filesystem;

namespace {

// An unopenable file gives nullopt, while an empty one gives an empty string, so callers can tell
// a missing file from one with bad contents.
std::optional<std::string> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The keys of one text table; empty when it cannot be read (the table check reports that).
std::set<std::string> TableKeys(const fs::path& file) {
    std::set<std::string> keys;
    std::optional<std::string> text = Read(file);
    if (!text) return keys;
    // With exceptions turned off, malformed text yields a discarded value. That value is not an
    // object, so the next test returns the empty set.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    // The order matters: contains must pass before the lookup, because indexing a non-const object
    // with an absent key would insert a null.
    if (!j.is_object() || !j.contains("items") || !j["items"].is_array()) return keys;
    for (const auto& item : j["items"])
        if (item.is_object() && item.contains("key") && item["key"].is_string()) keys.insert(item["key"].get<std::string>());
    return keys;
}

}  // namespace

std::vector<ContentProblem> CheckCutsceneAndPopupContent(const fs::path& root) {
    std::vector<ContentProblem> problems;
    auto add = [&](const fs::path& file, const std::string& field, const std::string& message) {
        problems.push_back({file.generic_string(), field, message});
    };
    // The error_code overloads make a failed file query count as "no sprite" instead of throwing
    // out of the whole check.
    auto spriteExists = [&](const std::string& name) {
        std::error_code ec;
        return fs::is_regular_file(root / "Sprites" / (name + ".svg"), ec) ||
               fs::is_regular_file(root / "Sprites" / (name + ".png"), ec);
    };
    // Keys with where they are used, for the translation check.
    std::vector<std::pair<std::string, std::pair<fs::path, std::string>>> keys;

    const fs::path ctaFile = root / "Config" / "CTAPopupManager.json";
    if (std::optional<std::string> text = Read(ctaFile)) {
        CTAPopupManager cta;
        LogCapture quiet;  // the reader's own lines; the file's problems are reported below
        if (!ParseRecord(*text, cta, ctaFile.generic_string())) {
            add(ctaFile, "(file)", "cannot be read: no call-to-action popup would be shown");
        } else {
            for (const CTAContentProblem& p : CTAPopupManager::CheckContents(cta.m_CTAContents))
                add(ctaFile, p.field, p.message + "; that popup is skipped");
            for (size_t i = 0; i < cta.m_CTAContents.size(); ++i) {
                // This walk covers entries already reported by CheckContents too, so a popup that
                // is skipped in the game still has its picture and text keys checked.
                const CTAContent& c = cta.m_CTAContents[i];
                const std::string at = "/m_CTAContents/" + std::to_string(i) + "/";
                if (!c.m_image.empty() && !spriteExists(c.m_image))
                    add(ctaFile, at + "m_image", "no sprite \"" + c.m_image + "\" in Sprites/");
                if (!c.m_description.empty()) keys.push_back({c.m_description, {ctaFile, at + "m_description"}});
                if (!c.m_buttonText.empty()) keys.push_back({c.m_buttonText, {ctaFile, at + "m_buttonText"}});
            }
            if (cta.m_CTAContents.empty())
                add(ctaFile, "/m_CTAContents", "empty: a due popup would have nothing to show");
        }
    }

    const fs::path listFile = root / "Config" / "CutscenesManager.json";
    if (std::optional<std::string> text = Read(listFile)) {
        CutscenesManager list;
        LogCapture quiet;
        if (!ParseRecord(*text, list, listFile.generic_string())) {
            add(listFile, "(file)", "cannot be read: the story would have no cutscenes");
        } else {
            for (size_t n = 0; n < list.m_cutscenes.size(); ++n) {
                const fs::path file = root / CutscenesManager::CUTSCENES_FOLDER / (list.m_cutscenes[n] + ".json");
                std::optional<std::string> cutsceneText = Read(file);
                if (!cutsceneText) {
                    add(file, "(file)", "missing (named at /m_cutscenes/" + std::to_string(n) + " of " +
                                            listFile.filename().string() + "): the cutscene is skipped");
                    continue;
                }
                std::vector<CutsceneProblem> found;
                auto cutscene = CutscenesManager::ParseCutscene(*cutsceneText, file.generic_string(), found, spriteExists);
                // These problems already carry their file, so they bypass add. They are kept even
                // when no cutscene comes back, and must be copied before the test below.
                for (const CutsceneProblem& p : found) problems.push_back({p.file, p.field, p.message});
                if (!cutscene) continue;
                // Slides that survived keep their index among the shown ones; name them by text key.
                for (const CutsceneItem& item : cutscene->m_cutsceneItems)
                    keys.push_back({item.m_cutsceneText, {file, "m_cutsceneText \"" + item.m_cutsceneText + "\""}});
            }
        }
    }

    for (const char* language : {"English", "French"}) {
        const fs::path table = root / "Localization" / (std::string(language) + ".json");
        std::set<std::string> have = TableKeys(table);
        if (have.empty()) continue;  // a missing or broken table is the table check's to report
        // Starts afresh for each language. A key used in three places and absent from both tables
        // gives two problems, one per language, each naming the first place collected.
        std::set<std::string> reported;
        for (const auto& [key, where] : keys)
            if (!have.count(key) && reported.insert(key).second)
                add(where.first, where.second, "text key \"" + key + "\" has no " + language + " translation in " +
                                                   table.filename().string());
    }
    return problems;
}

}  // namespace gecko
