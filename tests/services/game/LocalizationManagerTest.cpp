/*
 * Checks how texts are looked up, how numbers are written in English and French, and which
 * language start-up chooses and loads. Most tests build a LocalizationEnv, put tables or
 * preferences in place, start the manager and then ask the static look-up functions. The loaded
 * table is shared by the whole program, so the order matters: files and preferences must be
 * written before the start-up call that reads them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "services/LocalizationManager.h"
#include "services/game/LocalizationTestSupport.h"

namespace gecko {
namespace {

using LM = LocalizationManager;

// PLAY_AGAIN appears twice with different texts, so the size and the text shown tell which entry
// was kept.
const char* kTable = R"({"items": [
  {"key": "PLAY_AGAIN", "value": "Play again"},
  {"key": "SCORE_TEXT", "value": "{0} of {1}"},
  {"key": "PLAY_AGAIN", "value": "second copy"}]})";

// Looked up on each call and not stored, since the tests build new environments, some of them one
// for every row.
LocalizationManager& Manager() { return *GameStateManager::LocalizationManager(); }

// The rows spell out how a key is formed: leading blanks go, letters become capitals and other
// blanks become underscores. So " play again" finds PLAY_AGAIN, but "play again " asks for
// PLAY_AGAIN_, which is not in the table.
TEST(LocalizationLookup, KeysAreNormalisedAndMissingOnesShowTheKey) {
    test::LocalizationEnv t;
    t.WriteTable("English", kTable);
    Manager().InitLocalizationConfigs();
    ASSERT_TRUE(LM::GetIsReady());
    EXPECT_EQ(LM::GetLanguageDictionnarySize(), 2);  // the duplicate keeps the first entry

    const struct {
        const char* asked;
        const char* shown;
    } cases[] = {
        {" play again", "Play again"},  // authored label text with a leading blank
        {"\tPlay again", "Play again"},
        {"PLAY_AGAIN", "Play again"},
        {"Hello world", "Key: HELLO_WORLD"},
        {"play again ", "Key: PLAY_AGAIN_"},  // trailing blanks are part of the key
        {"SCORE_TEXT;42;7", "42 of 7"},
        {"score text;42;7", "42 of 7"},
        {"SCORE_TEXT", "{0} of {1}"},
        {"PLAY_AGAIN;unused", "Play again"},
        {"NOPE;1", "Key: NOPE"},
    };
    for (const auto& c : cases) {
        const std::string asked = c.asked;
        // A semicolon separates the key from its parameters, so "SCORE_TEXT;42;7" puts 42 into {0}
        // and 7 into {1}. Parameters without a placeholder are ignored, and placeholders without
        // parameters stay as they are.
        const std::string got = asked.find(';') != std::string::npos ? Manager().GetLocalizedValueWithParam(asked)
                                                                      : Manager().GetLocalizedValue(asked);
        EXPECT_EQ(got, c.shown) << "asked '" << c.asked << "'";
    }
}

TEST(LocalizationLookup, AMissingKeyIsReportedOnceWithTheTableFile) {
    test::LocalizationEnv t;
    t.WriteTable("English", kTable);
    Manager().InitLocalizationConfigs();
    LogCapture log;
    // Ten look-ups in two spellings lead to the same key, and a label asking every frame must not
    // fill the log: one line is expected.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(LM::Translate("Hello world"), "Key: HELLO_WORLD");
        LM::Translate("hello WORLD");  // the same key, asked another way
    }
    EXPECT_EQ(log.Count("HELLO_WORLD"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Localized text not found: HELLO_WORLD in Localization/English.json"));
    LM::Translate("Other key");
    // A different key gets a line of its own, so the total is two.
    EXPECT_EQ(log.Count("Localized text not found"), 2);
}

TEST(LocalizationNumbers, FrenchGroupsWithANarrowNoBreakSpaceAndADecimalComma) {
    const std::string nnbsp = "\u202F";
    // The last row is the edge of the type: the magnitude of LLONG_MIN does not fit a long long,
    // so simply negating the number would overflow.
    const struct {
        long long n;
        const char* en;
        std::string fr;
    } integers[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1" + nnbsp + "000"},
        {1234567, "1,234,567", "1" + nnbsp + "234" + nnbsp + "567"},
        {-1234567, "-1,234,567", "-1" + nnbsp + "234" + nnbsp + "567"},
        {LLONG_MIN, "-9,223,372,036,854,775,808",
         "-9" + nnbsp + "223" + nnbsp + "372" + nnbsp + "036" + nnbsp + "854" + nnbsp + "775" + nnbsp + "808"},
    };
    for (const auto& c : integers) {
        EXPECT_EQ(NumberCulture::EnglishUS().FormatInteger(c.n), c.en);
        EXPECT_EQ(NumberCulture::FrenchFR().FormatInteger(c.n), c.fr);
    }
    // 2.5 and 0.125 are exact in binary, so they are true ties and test the rounding rule itself.
    // Rounding halves to even would give 2 and 0.12.
    const struct {
        double v;
        int decimals;
        const char* en;
        std::string fr;
    } numbers[] = {
        {1234.5, 2, "1,234.50", "1" + nnbsp + "234,50"},
        {2.5, 0, "3", "3"},  // halves away from zero
        {-2.5, 0, "-3", "-3"},
        {0.125, 2, "0.13", "0,13"},
        {-0.004, 2, "0.00", "0,00"},  // no "-0"
        {1e6, 1, "1,000,000.0", "1" + nnbsp + "000" + nnbsp + "000,0"},
    };
    for (const auto& c : numbers) {
        EXPECT_EQ(NumberCulture::EnglishUS().FormatNumber(c.v, c.decimals), c.en) << c.v;
        EXPECT_EQ(NumberCulture::FrenchFR().FormatNumber(c.v, c.decimals), c.fr) << c.v;
    }
}

// Only the language part counts, in capitals or not: "fr-CA" and "FR" both give French. A language
// without a table here, or none at all, gives English.
TEST(LocalizationStartup, TheFirstLaunchTakesTheSystemLanguageThroughTheRegistry) {
    const struct {
        const char* system;
        LANGUAGE language;
        const char* thousand;  // FormatInteger(1000)
        const char* play;
    } cases[] = {
        {"fr-CA", LANGUAGE::French, "1\u202F000", "Jouer"},
        {"FR", LANGUAGE::French, "1\u202F000", "Jouer"},
        {"en", LANGUAGE::English, "1,000", "Play"},
        {"de", LANGUAGE::English, "1,000", "Play"},
        {"", LANGUAGE::English, "1,000", "Play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        // A new environment for each row, since the choice is made only on a first launch and the
        // row before has just stored one.
        test::LocalizationEnv t(c.system);
        EXPECT_FALSE(LM::GetIsReady());
        GameStateManager::Instance()->Init();  // the start-up every scene runs
        EXPECT_EQ(Manager().GetCurrentLanguage(), c.language);
        EXPECT_EQ(LM::LoadedLanguage(), c.language);
        EXPECT_TRUE(LM::IsFirstTimeLogin());
        // The stored 1 means that the first launch has taken place. It is already written while
        // IsFirstTimeLogin still answers true for this run.
        EXPECT_EQ(PreferenceStore::Current().GetInt("m_isFirstTimeLogin"), 1);
        EXPECT_EQ(PreferenceStore::Current().GetString("m_currentLanguage"), LanguageName(c.language));
        EXPECT_EQ(LM::FormatInteger(1000), c.thousand);
        EXPECT_EQ(LM::Translate("play button"), c.play);
    }
}

TEST(LocalizationStartup, LaterLaunchesKeepThePlayersLanguageWhateverTheSystemSays) {
    test::LocalizationEnv t("en");
    // Stands for an earlier launch: the marker is set and French is stored, against an English
    // system. Both must be there before Init.
    PreferenceStore::Current().SetInt("m_isFirstTimeLogin", 1);
    PreferenceStore::Current().SetString("m_currentLanguage", "French");
    GameStateManager::Instance()->Init();
    EXPECT_FALSE(LM::IsFirstTimeLogin());
    EXPECT_EQ(Manager().GetCurrentLanguage(), LANGUAGE::French);
    EXPECT_EQ(LM::LoadedFile(), "Localization/French.json");  // asked for as "french"
    EXPECT_EQ(LM::FormatInteger(1000), "1\u202F000");

    // A second scene load runs the start-up again: the table is not read twice.
    LogCapture log;
    GameStateManager::Instance()->Init();
    EXPECT_EQ(LM::LoadedLanguage(), LANGUAGE::French);

    // A damaged stored language keeps the authored one, with a warning.
    LM::ResetIsReadyVal();
    // With the ready flag reset above, the next call loads again. English is set by hand first, so
    // that ending on English shows the fallback and not the French left from before.
    PreferenceStore::Current().SetString("m_currentLanguage", "Klingon");
    Manager().m_currentLanguage = LANGUAGE::English;
    Manager().InitLocalizationConfigs();
    EXPECT_EQ(LM::LoadedLanguage(), LANGUAGE::English);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Klingon' is no language"));
}

// The inner block destroys the first environment before the second is built. The table is static,
// so without a reset the French one would still answer in the second run.
TEST(LocalizationStartup, EachEngineRunStartsWithoutATable) {
    {
        test::LocalizationEnv first("fr");
        GameStateManager::Instance()->Init();
        ASSERT_TRUE(LM::GetIsReady());
        ASSERT_GT(LM::GetLanguageDictionnarySize(), 0);
    }
    test::LocalizationEnv second("en");
    EXPECT_FALSE(LM::GetIsReady());
    EXPECT_EQ(LM::GetLanguageDictionnarySize(), 0);
    // With no table loaded, numbers are written the English way, even though the run before was
    // French.
    EXPECT_EQ(LM::FormatInteger(1000), "1,000");
    GameStateManager::Instance()->Init();
    EXPECT_EQ(LM::LoadedLanguage(), LANGUAGE::English);
}

TEST(LocalizationFallback, BrokenTablesFallBackToEnglishThenToKeys) {
    const char* good = R"({"items": [{"key": "PLAY_BUTTON", "value": "Play"}]})";
    const char* goodFr = R"({"items": [{"key": "PLAY_BUTTON", "value": "Jouer"}]})";
    const char* malformed = "{\n  \"items\": [\n    {\"key\": \"PLAY_BUTTON\", \"value\": \"Jouer\",}\n  ]\n}";
    // Valid JSON of the wrong shape: items is an object where a list is needed.
    const char* notATable = R"({"items": {"PLAY_BUTTON": "Jouer"}})";
    const struct {
        const char* name;
        const char* english;  // nullptr: no file
        const char* french;
        const char* shown;
        // Empty when neither table could be used, and then the look-up shows keys.
        std::optional<LANGUAGE> loaded;
        std::vector<std::string> logged;  // fragments, each on some line
    } cases[] = {
        {"french is fine", good, goodFr, "Jouer", LANGUAGE::French, {}},
        {"french malformed", good, malformed, "Play", LANGUAGE::English,
         {"Localization/French.json: malformed JSON", "line 3, column", "showing the English texts"}},
        // A number past the double range threw past the parse_error handler and ended the game.
        {"french number overflow", good, R"({"items": [{"key": "PLAY_BUTTON", "value": 1e400}]})", "Play", LANGUAGE::English,
         {"Localization/French.json: malformed JSON: number overflow parsing '1e400'", "showing the English texts"}},
        {"french not a table", good, notATable, "Play", LANGUAGE::English,
         {"Localization/French.json: /items: expected an array", "showing the English texts"}},
        {"french missing", good, nullptr, "Play", LANGUAGE::English,
         {"Cannot find file: Localization/French", "showing the English texts"}},
        {"both malformed", malformed, malformed, "Key: PLAY_BUTTON", std::nullopt,
         {"Localization/French.json: malformed JSON", "Localization/English.json: malformed JSON",
          "no usable text table"}},
        {"no tables at all", nullptr, nullptr, "Key: PLAY_BUTTON", std::nullopt,
         {"Cannot find file: Localization/French", "Cannot find file: Localization/English"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LocalizationEnv t("fr");
        // The rows that expect a missing file rely on this: only the tables written next may be
        // found.
        t.UsePrivateContent();
        if (c.english) t.WriteTable("English", c.english);
        if (c.french) t.WriteTable("French", c.french);
        LogCapture log;
        Manager().InitLocalizationConfigs();
        // Ready means that loading is over, not that it succeeded. It must be true even with no
        // table, or whatever waits for it would wait for good.
        EXPECT_TRUE(LM::GetIsReady());
        EXPECT_EQ(LM::LoadedLanguage(), c.loaded);
        EXPECT_EQ(Manager().GetCurrentLanguage(), LANGUAGE::French);  // the player's language stays
        EXPECT_EQ(LM::Translate("play button"), c.shown);
        for (const auto& fragment : c.logged) EXPECT_TRUE(log.Contains(fragment)) << fragment;
    }
}

// A is only in the English table, C only in the French one and B in both, so each direction has
// exactly one key to report.
TEST(LocalizationDiagnostics, MissingKeysAreListedPerLanguage) {
    test::LocalizationEnv t;
    t.WriteTable("English", R"({"items": [{"key": "A", "value": "a"}, {"key": "B", "value": "b"}]})");
    t.WriteTable("French", R"({"items": [{"key": "B", "value": "b"}, {"key": "C", "value": "c"}]})");
    LogCapture log;
    Manager().CheckMissingKeysInFrench();
    Manager().CheckMissingKeysInEnglish();
    EXPECT_TRUE(log.Contains("Missing keys in french"));
    EXPECT_TRUE(log.Contains("A is missing in french"));
    EXPECT_TRUE(log.Contains("Missing keys in english"));
    EXPECT_TRUE(log.Contains("C is missing in english"));
    // Two lines in total: B is not reported, and neither check repeats a finding of the other.
    EXPECT_EQ(log.Count("is missing in"), 2);
}

}  // namespace
}  // namespace gecko
