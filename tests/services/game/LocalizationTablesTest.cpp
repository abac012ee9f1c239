/*
 * Checks the localization tables from two sides. The shipped English and French tables go through
 * CheckLocalization, then are parsed and compared with each other directly. The checker itself is
 * then fed small tables, most holding one deliberate fault, written to a temporary content folder,
 * and the text of its problems is searched for the expected message. The two tests share no state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/LocalizationCheck.h"
#include "platform/resources/Resources.h"
#include "services/LocalizationManager.h"
#include "support/TestEnv.h"

namespace gecko {
namespace {

// A read or parse failure is recorded as a test failure but does not stop the caller, which then
// goes on with whatever the table holds.
LocalizationTable ReadShipped(const std::string& name) {
    LocalizationTable table;
    EXPECT_TRUE(LocalizationManager::ParseLocalizedText(
        test::ReadFile(Resources::DefaultRoot() / "Localization" / (name + ".json")), name, table));
    return table;
}

TEST(LocalizationTables, TheShippedTablesAgreeAndAreComplete) {
    // Each problem becomes a failure of its own, so one run lists them all instead of stopping at
    // the first.
    for (const auto& p : CheckLocalization(Resources::DefaultRoot())) ADD_FAILURE() << p.Text();
    LocalizationTable en = ReadShipped("English");
    LocalizationTable fr = ReadShipped("French");
    // Compared before the loop below, because en[key] there adds an empty entry for a key that
    // English lacks and so changes en.size().
    EXPECT_EQ(en.size(), fr.size());
    // Besides the language names, the French reads differently from the English.
    const std::set<std::string> sameInBoth = {"LANGUAGE_ENGLISH", "LANGUAGE_FRENCH"};
    for (const auto& [key, value] : fr) {
        if (sameInBoth.count(key)) continue;
        EXPECT_NE(value, en[key]) << key;
    }
    for (const char* key : {"STAGE_TEXT", "LEVEL_OF_TEXT", "PLAY_BUTTON", "PAUSE_TITLE", "SETTINGS_TITLE", "HAPTICS",
                            "LANGUAGE", "CREDITS_TITLE", "LEVEL_FAILED_TITLE", "GAME_COMPLETE_TITLE",
                            "STAGE_COMPLETE_TITLE", "QUIZ_TITLE", "ENDLESS_MODE_TITLE", "LEADERBOARD_TITLE",
                            "ENDLESS_MODE_NOT_UNLOCKED_TITLE", "SKINS_TITLE", "UPGRADES_TITLE", "CLOSE_BUTTON",
                            "BACK_BUTTON", "RETRY_BUTTON", "MENU_BUTTON"})
        EXPECT_TRUE(en.count(key)) << key << " is a text the screens show";
}

TEST(LocalizationTables, TheCheckFindsEachFault) {
    const char* en = R"({"items": [{"key": "HELLO", "value": "Hello {0}!"}, {"key": "BYE", "value": "Bye"}]})";
    const char* fr = R"({"items": [{"key": "HELLO", "value": "Bonjour {0}\u202F!"}, {"key": "BYE", "value": "Salut"}]})";
    const struct {
        const char* name;
        const char* english;
        const char* french;
        // Letter case does not matter here: the clean case passes "hello", the tables hold HELLO,
        // and no problem is expected.
        std::vector<std::string> usedKeys;
        const char* expected;  // a fragment of one problem; nullptr: none
    } cases[] = {
        {"clean", en, fr, {"hello"}, nullptr},
        {"key only in english", R"({"items": [{"key": "HELLO", "value": "Hello {0}!"}, {"key": "BYE", "value": "Bye"},
                                              {"key": "EXTRA", "value": "x"}]})",
         fr, {}, "Localization/French.json: EXTRA: present in Localization/English.json but missing here"},
        {"key only in french", en,
         R"({"items": [{"key": "HELLO", "value": "Bonjour {0}\u202F!"}, {"key": "BYE", "value": "Salut"},
                       {"key": "EXTRA", "value": "x"}]})",
         {}, "Localization/English.json: EXTRA: present in Localization/French.json but missing here"},
        {"used key absent", en, fr, {"GOODBYE"}, "Localization/English.json: GOODBYE: used by the game but has no entry"},
        {"empty value", en, R"({"items": [{"key": "HELLO", "value": "Bonjour {0}\u202F!"}, {"key": "BYE", "value": ""}]})",
         {}, "Localization/French.json: BYE: empty value"},
        {"plain space before a mark", en,
         R"({"items": [{"key": "HELLO", "value": "Bonjour {0} !"}, {"key": "BYE", "value": "Salut"}]})", {},
         "HELLO: plain space before"},
        {"placeholder lost", en,
         R"({"items": [{"key": "HELLO", "value": "Bonjour\u202F!"}, {"key": "BYE", "value": "Salut"}]})", {},
         "HELLO: placeholders differ"},
        {"malformed", en, "{\"items\": [", {}, "Localization/French.json: (entries): malformed JSON"},
        {"missing file", en, nullptr, {}, "Localization/French.json: (file): missing"},
        {"lower-case key", en, R"({"items": [{"key": "hello", "value": "Bonjour {0}\u202F!"}, {"key": "BYE", "value": "Salut"}]})",
         {}, "\"hello\" is looked up as HELLO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps an earlier French.json from lingering, which the
        // missing-file case depends on.
        test::TempDir dir;
        test::WriteFile(dir.Path() / "Localization" / "English.json", c.english);
        if (c.french) test::WriteFile(dir.Path() / "Localization" / "French.json", c.french);
        auto problems = CheckLocalization(dir.Path(), c.usedKeys);
        // The clean case fails on any problem at all. The others need just one problem containing
        // the fragment, so a table that trips several checks still passes.
        if (!c.expected) {
            for (const auto& p : problems) ADD_FAILURE() << p.Text();
            continue;
        }
        bool found = false;
        for (const auto& p : problems) found = found || p.Text().find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected: " << c.expected;
    }
}

}  // namespace
}  // namespace gecko
