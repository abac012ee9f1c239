/*
 * Handles the quiz, enemy fact and tutorial tables in two settings: at start-up it drops the
 * entries the screens cannot show, and for the content check it reports them as problems. Both
 * settings use the same drop routines, so the check complains about what the game would skip. For
 * the check, Collect reads the tables from disk, turns the readers' log lines into problems and
 * gathers the text keys the remaining entries name. CheckEngagementContent then looks those keys
 * up in the English and French tables, while EngagementTextKeys hands back just the keys.
 */
#include "app/EngagementContentCheck.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engagement/DropInvalid.h"
#include "engagement/QuizSO.h"
#include "engagement/TutoPopupManager.h"
#include "foundation/GameStateManager.h"
#include "hazards/EnemiesManager.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "services/LocalizationManager.h"

namespace gecko {

namespace fs = std::filesystem;

namespace {

// Facts the carousel cannot fill a card from.
int DropMalformedFacts(EnemiesManager& em, const std::string& file) {
    // The lambda returns the first reason a fact cannot be shown, or an empty string when it can.
    // A single empty text key is enough to reject the whole fact, even if its other keys are
    // filled.
    return DropInvalid(em.m_randomFactsList, file, "m_randomFactsList", "the card is skipped", [](const RandomFact& f) {
        if (f.m_enemyType == ENEMY_TYPE::NONE) return std::string("m_enemyType: expected an enemy kind");
        if (f.m_facts.empty()) return std::string("m_facts: expected at least one text key");
        for (const std::string& k : f.m_facts)
            if (k.empty()) return std::string("m_facts: an empty text key");
        return std::string();
    });
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error, so it is left to the parser to complain.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Works on tables that are already in memory; the resolved paths serve to name the file in the
// logged errors. The check for questions comes after the drop, because dropping malformed ones can
// leave the quiz empty. A registry without an enemies or tutorial manager skips that table.
void LoadEngagementContent(QuizSO& quiz, GameStateManager& g) {
    const std::string quizFile = Resources::Resolve("Config/QuizSO.json").string();
    quiz.DropMalformed(quizFile);
    if (!quiz.HasQuestions())
        Log::Error(quizFile + ": /questions: no question to ask; a failure goes straight to the level-fail screen");
    if (EnemiesManager* em = g.m_enemiesManager)
        DropMalformedFacts(*em, Resources::Resolve("Config/EnemiesManager.json").string());
    if (TutoPopupManager* t = g.m_TutoPopupManager)
        t->DropMalformed(Resources::Resolve("Config/TutoPopupManager.json").string());
}

namespace {

// A text key together with the file and field that name it, so a missing translation is reported
// where the data uses the key and not in the language file.
struct Key {
    std::string key;
    std::string file;
    std::string field;
};

// The tables' problems and the text keys they name. A tree without a Config folder runs on
// built-in values and is not checked here; the enemy table's own file is the enemy check's.
void Collect(const fs::path& root, std::vector<ContentProblem>& problems, std::vector<Key>& keys) {
    // The error code keeps the file tests from throwing; a path that cannot be examined counts as
    // absent.
    std::error_code ec;
    if (!fs::is_directory(root / "Config", ec)) return;

    // Reads one table, turning what the readers log into problems of that file.
    auto read = [&](auto& record, const char* name, auto&& drop, bool reportMissing = true) -> bool {
        // The full path opens the file. The shorter shown name goes into the problems and is also
        // passed to the readers, which is what lets their log lines be recognised by that prefix
        // below.
        const fs::path file = root / "Config" / (std::string(name) + ".json");
        const std::string shown = "Config/" + std::string(name) + ".json";
        if (!fs::is_regular_file(file, ec)) {
            if (reportMissing) problems.push_back({shown, "(file)", "missing: its screen is skipped"});
            return false;
        }
        // Has to exist before the parse and the drop, since its entries are the source of the
        // problems listed below.
        LogCapture cap;
        const bool ok = ParseRecord(Slurp(file), record, shown);
        // Runs even when the parse failed, so complaints from both steps are collected.
        drop(shown);
        // The readers' lines are "<file>: <pointer>: <what>".
        for (const LogEntry& e : cap.Entries()) {
            if (e.level == LogLevel::Info) continue;
            // For "Config/QuizSO.json: /questions/2: bad", the first 20 characters (the name and
            // ": ") are cut, leaving "/questions/2: bad". The next ": " is at 12, so the field is
            // "/questions/2" and the text is "bad". A line without the prefix is split as it
            // stands.
            std::string rest = e.message.rfind(shown + ": ", 0) == 0 ? e.message.substr(shown.size() + 2) : e.message;
            const size_t colon = rest.find(": ");
            if (colon == std::string::npos)
                problems.push_back({shown, "(read)", rest});
            else
                problems.push_back({shown, rest.substr(0, colon), rest.substr(colon + 2)});
        }
        // Tells the caller whether the record can be examined further; the problems have been
        // added in either case.
        return ok;
    };

    QuizSO quiz;
    if (read(quiz, QuizSO::kTypeName, [&](const std::string& f) { quiz.DropMalformed(f); })) {
        if (!quiz.HasQuestions()) problems.push_back({"Config/QuizSO.json", "/questions", "no question to ask"});
        for (size_t i = 0; i < quiz.questions.size(); ++i) {
            const std::string at = "/questions/" + std::to_string(i);
            keys.push_back({quiz.questions[i].question, "Config/QuizSO.json", at + "/question"});
            keys.push_back({quiz.questions[i].answer1, "Config/QuizSO.json", at + "/answer1"});
            keys.push_back({quiz.questions[i].answer2, "Config/QuizSO.json", at + "/answer2"});
        }
    }

    // Passes false for reportMissing, so an absent enemy table adds no problem here and its facts
    // are left out.
    EnemiesManager enemies;
    if (read(enemies, EnemiesManager::kTypeName, [&](const std::string& f) { DropMalformedFacts(enemies, f); }, false)) {
        // Looks for cards after the drop, so an enemy kind whose sole card was malformed is
        // reported for the bad card and again for having none.
        for (ENEMY_TYPE t : enemies.GetEnemyList())
            if (t != ENEMY_TYPE::NONE && !enemies.GetRandomFact(t))
                problems.push_back({"Config/EnemiesManager.json", "/m_randomFactsList",
                                    std::string("no fact card for ") + EnemyTypeName(t)});
        for (size_t i = 0; i < enemies.m_randomFactsList.size(); ++i)
            for (size_t j = 0; j < enemies.m_randomFactsList[i].m_facts.size(); ++j)
                keys.push_back({enemies.m_randomFactsList[i].m_facts[j], "Config/EnemiesManager.json",
                                "/m_randomFactsList/" + std::to_string(i) + "/m_facts/" + std::to_string(j)});
    }

    TutoPopupManager tuto;
    if (read(tuto, TutoPopupManager::kTypeName, [&](const std::string& f) { tuto.DropMalformed(f); })) {
        // A set, because several contents may belong to one level; a level needs at least one.
        // Levels outside 1 to LAST_TUTORIAL_LEVEL are not looked at.
        std::set<int> levels;
        for (size_t i = 0; i < tuto.m_tutoContents.size(); ++i) {
            levels.insert(tuto.m_tutoContents[i].level);
            keys.push_back({tuto.m_tutoContents[i].description, "Config/TutoPopupManager.json",
                            "/m_tutoContents/" + std::to_string(i) + "/description"});
        }
        for (int l = 1; l <= TutoPopupManager::LAST_TUTORIAL_LEVEL; ++l)
            if (!levels.count(l))
                problems.push_back({"Config/TutoPopupManager.json", "/m_tutoContents",
                                    "no tutorial for level " + std::to_string(l)});
    }
}

}  // namespace

// Discards the problems Collect finds. The keys come in table order, quiz, facts, then tutorials,
// and a key named twice appears twice.
std::vector<std::string> EngagementTextKeys(const fs::path& root) {
    std::vector<ContentProblem> problems;
    std::vector<Key> keys;
    Collect(root, problems, keys);
    std::vector<std::string> out;
    for (const Key& k : keys) out.push_back(k.key);
    return out;
}

std::vector<ContentProblem> CheckEngagementContent(const fs::path& root) {
    std::vector<ContentProblem> problems;
    std::vector<Key> keys;
    Collect(root, problems, keys);
    // With no keys there is nothing to translate, so the language files are not opened.
    if (keys.empty()) return problems;

    // Every key these tables name, in both languages.
    for (LANGUAGE l : {LANGUAGE::English, LANGUAGE::French}) {
        const std::string name = LanguageName(l);
        const fs::path file = root / LocalizationManager::LOCALIZATION_FOLDER / (name + ".json");
        LocalizationTable table;
        LogCapture cap;
        // A language table that does not parse is skipped whole; otherwise each key would be
        // reported as untranslated because of one broken file.
        if (!LocalizationManager::ParseLocalizedText(Slurp(file), file.string(), table, nullptr)) continue;
        for (const Key& k : keys)
            if (!table.count(k.key))
                problems.push_back({k.file, k.field, "text key \"" + k.key + "\" has no " + name + " translation"});
    }
    return problems;
}

}  // namespace gecko
