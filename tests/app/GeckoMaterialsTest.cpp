/*
 * Checks how gecko looks are read from JSON, served by name and matched against the configs that
 * refer to them. The parser tests hand text to ParseGeckoMaterials and compare the list it returns
 * with the problems it reports. The loading test points Resources at a temporary folder, loads the
 * table from there and asks GeckoMaterial for looks while the log is captured. The remaining tests
 * examine the shipped looks and run the content checks, on the shipped content and on a small
 * folder with deliberate mistakes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/GeckoMaterials.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "support/TestEnv.h"

namespace gecko {
namespace {

// Leaves coverage out on purpose, so that the first test also sees its default. The hex digits
// come in both cases, and both must be read.
constexpr const char* kGood =
    R"({"name": "gecko_x", "body": "#102030", "belly": "#FFFFFF", "pattern": "spots", "patternColor": "#00ff00", "finish": "glossy"})";

// Wraps records in the file's outer object without checking them, so broken ones pass through:
// File("3") gives {"materials": [3]}. The caller puts the commas between records.
std::string File(const std::string& records) { return R"({"materials": [)" + records + "]}"; }

TEST(GeckoMaterials, AGoodRecordReadsEveryField) {
    std::vector<GeckoMaterialProblem> problems;
    auto list = ParseGeckoMaterials(File(kGood), problems);
    ASSERT_TRUE(problems.empty());
    ASSERT_EQ(list.size(), 1u);
    const CreatureMaterial& m = list[0];
    EXPECT_EQ(m.name, "gecko_x");
    // Two hex digits make one channel, divided by 255: in #102030 red is 0x10 = 16, about 0.063,
    // and blue is 0x30 = 48, about 0.188.
    EXPECT_NEAR(m.body.r, 16.f / 255.f, 1e-6f);
    EXPECT_NEAR(m.body.b, 48.f / 255.f, 1e-6f);
    EXPECT_EQ(m.belly, Color::White());
    EXPECT_EQ(m.pattern, CreaturePattern::Spots);
    // The text carries no alpha, so the colour comes out fully opaque.
    EXPECT_EQ(m.patternColor, (Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_EQ(m.finish, CreatureFinish::Glossy);
    // Not given in the record, so this is the default: full coverage.
    EXPECT_EQ(m.coverage, 1.f);
}

TEST(GeckoMaterials, BadRecordsAreLeftOutNamingTheFieldAndTheMaterial) {
    // The field must match exactly, while message need only occur somewhere in the reported text.
    // The last member is how many records survive.
    struct Case {
        const char* what;
        std::string text;
        std::string field, message;
        size_t kept;
    };
    // A std::string, because the table joins it to literals with +, which two plain character
    // pointers do not allow.
    const std::string good = kGood;
    // Each text holds a single mistake, since the loop expects exactly one problem. Where a good
    // record stands beside the bad one it is kept: the number 3 is reported at index 0 and the
    // record after it survives. For a repeated name the first record stays and the second, at
    // index 1, is reported.
    const Case cases[] = {
        {"not json", "{\"materials\": [", "(file)", "not valid JSON", 0},
        {"no list", R"({"looks": []})", "/materials", "expected a list", 0},
        {"record not an object", File("3, " + good), "/materials/0", "expected a material record", 1},
        {"no name", File(R"({"body": "#000000", "belly": "#000000"})"), "/materials/0/name", "needs a name", 0},
        {"short colour", File(R"({"name": "a", "body": "#12", "belly": "#000000"})"), "/materials/0/body",
         "\"#12\" is not a colour \"#RRGGBB\" (material \"a\")", 0},
        {"colour not hex", File(R"({"name": "a", "body": "#00GG00", "belly": "#000000"})"), "/materials/0/body",
         "not a colour", 0},
        {"colour a number", File(R"({"name": "a", "body": "#000000", "belly": 7})"), "/materials/0/belly",
         "7 is not a colour", 0},
        {"missing belly", File(R"({"name": "a", "body": "#000000"})"), "/materials/0/belly", "missing", 0},
        {"unknown pattern", File(R"({"name": "a", "body": "#000000", "belly": "#000000", "pattern": "zigzag"})"),
         "/materials/0/pattern", "\"zigzag\" is not a pattern", 0},
        {"pattern without its colour", File(R"({"name": "a", "body": "#000000", "belly": "#000000", "pattern": "bands"})"),
         "/materials/0/patternColor", "missing", 0},
        {"unknown finish", File(R"({"name": "a", "body": "#000000", "belly": "#000000", "finish": "shiny"})"),
         "/materials/0/finish", "not a finish", 0},
        {"coverage above 1", File(R"({"name": "a", "body": "#000000", "belly": "#000000", "coverage": 1.5})"),
         "/materials/0/coverage", "from 0 to 1", 0},
        {"same name twice", File(good + ", " + good), "/materials/1/name", "a second material of this name", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GeckoMaterialProblem> problems;
        auto list = ParseGeckoMaterials(c.text, problems);
        EXPECT_EQ(list.size(), c.kept);
        // Guards problems[0] below. As an ASSERT in the test body it also ends the test, so later
        // cases do not run after a wrong count.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].field, c.field);
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
    }
}

// The game's reading: a bad record is logged with the file and skipped, its name then shows the
// default look, logged once; the hit flash keeps its coverage.
TEST(GeckoMaterials, TheGameLogsABadRecordAndShowsTheDefaultForIt) {
    test::TempDir content;
    // The middle record is the bad one, which puts it at /materials/1 and shows that the records
    // on both sides of it still load.
    test::WriteFile(content.Path() / "Config" / "GeckoMaterials.json",
                    File(R"({"name": "gecko_default", "body": "#00FF00", "belly": "#FFFFFF"},
                            {"name": "gecko_red", "body": "red", "belly": "#FFFFFF"},
                            {"name": "gecko_hit_red", "body": "#FF0000", "belly": "#FF0000", "coverage": 0.5})"));
    Engine engine;
    Resources::SetRoot(engine, content.Path());
    LogCapture log;
    LoadGeckoMaterials();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GeckoMaterials.json: /materials/1/body: \"red\" is not a colour"));
    EXPECT_TRUE(log.Contains("(material \"gecko_red\")"));
    const CreatureMaterial red = GeckoMaterial("gecko_red");
    EXPECT_EQ(red.name, "gecko_red");
    EXPECT_EQ(red.body, GeckoMaterial("gecko_default").body) << "the default look";
    // Asked a second time only for the log: two lookups must leave one message.
    GeckoMaterial("gecko_red");
    EXPECT_EQ(log.Count("Gecko material 'gecko_red' is not known"), 1);
    EXPECT_EQ(GeckoMaterial("gecko_hit_red").coverage, 0.5f);

    // No file: the built-in green gecko and red flash, with a warning naming the file.
    std::filesystem::remove(content.Path() / "Config" / "GeckoMaterials.json");
    // Empties the capture so that the warning checked next can come only from the second load.
    log.Clear();
    LoadGeckoMaterials();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "GeckoMaterials.json not found"));
    EXPECT_GT(GeckoMaterial("gecko_default").body.g, 0.6f);
    EXPECT_LT(GeckoMaterial("gecko_hit_red").coverage, 1.f);
    // The table of looks is the process's: the shipped one goes back for the tests after.
    Resources::SetRoot(engine, {});
    LoadGeckoMaterials();
}

// The shipped file: one distinct look per skin type, the flash laid over at part coverage, and
// gecko-validate finds nothing to say about it.
TEST(GeckoMaterials, TheShippedLooksAreOnePerSkinTypeAndEachDistinct) {
    // Reads the shipped text through the parser directly, so problems are seen here as a list and
    // not as log lines.
    std::vector<GeckoMaterialProblem> problems;
    auto text = Resources::LoadText("Config/GeckoMaterials");
    ASSERT_TRUE(text.has_value());
    auto list = ParseGeckoMaterials(*text, problems);
    EXPECT_TRUE(problems.empty());
    const char* skins[] = {"gecko_default", "gecko_female", "gecko_red",       "gecko_green",
                           "gecko_brown",   "gecko_lightgreen", "gecko_orange", "gecko_lightpink",
                           "gecko_grey",    "gecko_pink",    "gecko_lightyellow"};
    std::set<std::string> looks;
    std::set<CreaturePattern> patterns;
    for (const char* name : skins) {
        SCOPED_TRACE(name);
        auto it = std::find_if(list.begin(), list.end(), [&](const CreatureMaterial& m) { return m.name == name; });
        ASSERT_NE(it, list.end());
        // Cuts each channel into steps of 1/8, so near shades count as the same: 0.50 and 0.60
        // both become 4, while 0.65 becomes 5. A full channel gives 8.
        const int r = int(it->body.r * 8), g = int(it->body.g * 8), b = int(it->body.b * 8);
        // The key joins the three steps and the pattern number, so two skins may share a body
        // colour if their patterns differ. insert returns false in second when the key is already
        // there.
        EXPECT_TRUE(looks.insert(std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "/" +
                                 std::to_string(int(it->pattern)))
                        .second)
            << "looks like another skin";
        patterns.insert(it->pattern);
    }
    EXPECT_EQ(patterns.size(), 6u) << "every pattern is worn by some skin";
    // Looks through the problems of the whole shipped content but fails only on those whose file
    // is the materials file.
    for (const ContentProblem& p : ValidateContent(Resources::DefaultRoot()))
        EXPECT_EQ(p.file.find("GeckoMaterials"), std::string::npos) << p.Text();
}

TEST(GeckoMaterials, ValidateNamesSkinsAndTheFlashThatUseAMissingMaterial) {
    test::TempDir content;
    const auto config = content.Path() / "Config";
    // The one record has an unknown pattern and is left out, so even gecko_default is not there
    // for the skins to use.
    test::WriteFile(config / "GeckoMaterials.json",
                    File(R"({"name": "gecko_default", "body": "#00FF00", "belly": "#FFFFFF", "pattern": "dots"})"));
    test::WriteFile(config / "SkinsManager.json",
                    R"({"m_skinsSO": [{"m_skinMaterial": "gecko_default"}, {"m_skinMaterial": "gecko_blue"}]})");
    test::WriteFile(config / "PlayerManager.json", R"({"m_redgeckoMaterial": "gecko_hit_red"})");
    std::vector<std::string> found;
    for (const ContentProblem& p : CheckGeckoMaterials(content.Path())) found.push_back(p.Text());
    // One problem for the record itself, two for the skins and one for the flash. The checks below
    // rely on that order: materials, then skins, then the player config.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_NE(found[0].find("GeckoMaterials.json: /materials/0/pattern: \"dots\" is not a pattern"), std::string::npos);
    EXPECT_NE(found[1].find("SkinsManager.json: /m_skinsSO/0/m_skinMaterial"), std::string::npos) << "left out as bad";
    EXPECT_NE(found[2].find("SkinsManager.json: /m_skinsSO/1/m_skinMaterial: material \"gecko_blue\""), std::string::npos);
    EXPECT_NE(found[3].find("PlayerManager.json: /m_redgeckoMaterial"), std::string::npos);
}

}  // namespace
}  // namespace gecko
