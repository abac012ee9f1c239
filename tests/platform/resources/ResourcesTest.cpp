/*
 * Builds a small folder tree on disk for each test and checks how asset names are turned into
 * files, text and listings below a resource root. SetUp writes the files first and then sets the
 * root, and the static Resources calls work against it from there on. The tests cover separators,
 * letter case, extensions, listing order and the refusal of paths that would leave the root. Log
 * output is checked as well, since a missing text stays silent, a missing folder warns and a
 * refused path is an error.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace gecko {
namespace {

namespace fs = std::filesystem;

// A small resource tree in a temporary folder, set as the resource root of the test's engine.
struct ResourcesTest : ::testing::Test {
    fs::path base;  // holds root/ and a file just outside it
    fs::path root;
    Engine engine;

    void SetUp() override {
        // mkdtemp writes the chosen letters over the X's in place, so it needs a writable string,
        // not the result of c_str().
        std::string pattern = (fs::temp_directory_path() / "gecko-res-XXXXXX").string();
        base = ::mkdtemp(pattern.data());
        root = base / "data";
        // A real file beside the root, so that a lookup which did escape would find something and
        // fail the test.
        Write("outside.json", "{\"secret\":true}", base);
        Write("Stages/Stage2.json", "{\"m_stageIndex\":2}");
        Write("Stages/Stage10.json", "{\"m_stageIndex\":10}");
        Write("Stages/stage3.txt", "three");
        Write("Stages/B.json", "b");
        Write("Stages/a.json", "a");
        Write("Stages/notes.md", "not a text asset");
        Write("Stages/Old/Stage1.json", "in a subfolder");
        Write("EndlessMode/NodeList.txt", "node list as txt");
        // The same name with both extensions, to show that .json is taken before .txt.
        Write("EndlessMode/Complexity.json", "json wins");
        Write("EndlessMode/Complexity.txt", "txt loses");
        // Starts with the three bytes of a UTF-8 byte-order mark, which must not reach the caller.
        Write("Localization/English.json", "\xEF\xBB\xBF{\"items\":[]}");
        Write("Sprites/Gecko.svg", "<svg/>");
        Write("Sprites/Ant.SVG", "<svg/>");
        Write("Sprites/Readme.txt", "x");
        Resources::SetRoot(engine, root);
    }
    void TearDown() override {
        // With an error_code, a failed clean-up does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    // Writes below root unless another folder is given, and makes missing parent folders. Binary
    // mode keeps the bytes as they are, and the unnamed stream closes at the end of its statement,
    // so the file is complete before it is read.
    void Write(const std::string& rel, const std::string& text, const fs::path& under = {}) {
        const fs::path p = (under.empty() ? root : under) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
};

TEST_F(ResourcesTest, LoadTextByEitherSeparator) {
    LogCapture cap;
    struct Case {
        const char* path;
        std::optional<std::string> text;
    };
    // Names carry no extension: "Stages\\Stage2.json" finds nothing although that file exists, and
    // "Stages\\notes" finds nothing because .md is not a text asset.
    const Case cases[] = {
        {"Stages\\Stage2", "{\"m_stageIndex\":2}"},
        {"Stages/Stage2", "{\"m_stageIndex\":2}"},
        {"./Stages//Stage10", "{\"m_stageIndex\":10}"},
        {"EndlessMode/NodeList", "node list as txt"},
        {"EndlessMode\\Complexity", "json wins"},
        {"Stages\\Old\\Stage1", "in a subfolder"},
        // Names ignore letter case when nothing matches exactly; the byte-order mark goes.
        {"localization\\english", "{\"items\":[]}"},
        {"Localization/ENGLISH", "{\"items\":[]}"},
        {"Stages\\Stage1", std::nullopt},
        {"Stages\\notes", std::nullopt},
        {"Stages\\Stage2.json", std::nullopt},  // names come without extension
        {"Nowhere/Stage2", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Resources::LoadText(c.path), c.text) << c.path;
    }
    // The message is built only when the check fails, and then there is at least one entry, so
    // Entries()[0] is valid.
    EXPECT_TRUE(cap.Entries().empty()) << "a missing asset is not logged here: " << cap.Entries()[0].message;
}

TEST_F(ResourcesTest, LoadAllTextListsTheFolderInFileNameOrder) {
    const std::vector<TextAsset> assets = Resources::LoadAllText("Stages\\");
    std::vector<std::string> names;
    for (const TextAsset& a : assets) names.push_back(a.name);
    // Byte-wise: upper case before lower case, "Stage10" before "Stage2"; no subfolders, no other files.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "Stage10", "Stage2", "a", "stage3"}));
    // Fatal, because the checks below index up to 4.
    ASSERT_EQ(assets.size(), 5u);
    EXPECT_EQ(assets[1].text, "{\"m_stageIndex\":10}");
    EXPECT_EQ(assets[1].fullPath, root / "Stages" / "Stage10.json");
    EXPECT_EQ(assets[4].fullPath, root / "Stages" / "stage3.txt");

    EXPECT_EQ(Resources::LoadAllText("stages").size(), 5u);
    LogCapture cap;
    EXPECT_TRUE(Resources::LoadAllText("Missing\\").empty());
    // Unlike a missing single text, a missing folder leaves a warning.
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Missing"));
}

TEST_F(ResourcesTest, ResolveAndListFiles) {
    EXPECT_EQ(Resources::Resolve("Sprites\\Gecko.svg"), root / "Sprites" / "Gecko.svg");
    // The result carries the letter case found on disk, not the one asked for.
    EXPECT_EQ(Resources::Resolve("sprites/gecko.svg"), root / "Sprites" / "Gecko.svg");
    EXPECT_EQ(Resources::Resolve("Sprites/New.svg"), root / "Sprites" / "New.svg") << "need not exist";
    EXPECT_EQ(Resources::Resolve("Stages\\"), root / "Stages");
    // Log lines name what was looked at, resolved, with forward slashes.
    EXPECT_EQ(Resources::LogPath("Stages\\"), (root / "Stages").generic_string());
    // The folder's case is corrected, but no extension is added, even though only Stage2.json
    // exists.
    EXPECT_EQ(Resources::LogPath("stages\\Stage2"), (root / "Stages" / "Stage2").generic_string());
    EXPECT_EQ(Resources::LogPath("Enemies\\"), (root / "Enemies").generic_string()) << "need not exist";

    EXPECT_EQ(Resources::ListFiles("Sprites", ".svg"),
              (std::vector<fs::path>{root / "Sprites" / "Ant.SVG", root / "Sprites" / "Gecko.svg"}));
    // The dot before the extension is optional, and the match ignores case, so Ant.SVG counts too.
    EXPECT_EQ(Resources::ListFiles("Sprites\\", "svg").size(), 2u);
    EXPECT_EQ(Resources::ListFiles("Sprites").size(), 3u);
    EXPECT_TRUE(Resources::ListFiles("Nowhere", ".svg").empty());
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    ASSERT_TRUE(fs::exists(base / "outside.json"));
    const std::string outside = (base / "outside").string();
    // "Stages\\..\\Stage2" would end up inside the root but is refused as well, with an empty path
    // from Resolve, where a merely missing file gives root / "Stage2".
    for (const std::string& path : {std::string("../outside"), std::string("..\\outside"),
                                    std::string("Stages/../../outside"), std::string("Stages\\..\\Stage2"),
                                    outside, std::string("\\outside"), std::string("C:\\outside")}) {
        SCOPED_TRACE(path);
        // A new capture for each path, so the four entries below are those of the four calls that
        // follow.
        LogCapture cap;
        EXPECT_EQ(Resources::LoadText(path), std::nullopt);
        EXPECT_TRUE(Resources::LoadAllText(path).empty());
        EXPECT_TRUE(Resources::ListFiles(path).empty());
        EXPECT_EQ(Resources::Resolve(path), fs::path());
        EXPECT_EQ(cap.Count(path), 4) << "each refusal is logged with the path";
        EXPECT_EQ(cap.Entries().size(), 4u);
        for (const LogEntry& e : cap.Entries()) EXPECT_EQ(e.level, LogLevel::Error);
    }
}

TEST(Resources, DefaultRootIsTheRepositoryData) {
    EXPECT_EQ(Resources::DefaultRoot(), fs::path(GECKO_DEFAULT_DATA_DIR));
    // Besides the configured path, the folder behind it has to be there on the machine that runs
    // the test.
    EXPECT_TRUE(fs::is_directory(Resources::DefaultRoot() / "Stages"));
}

}  // namespace
}  // namespace gecko
