#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/ContentValidator.h"
#include "app/LocalizationCheck.h"
#include "support/TestEnv.h"

using namespace gecko;

namespace {

// A valid two-node stage with one template, then one fault per case.
const char* kTemplate = R"({"m_paths": [{"m_path": [{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":1,"y":0,"z":1},{"x":0,"y":0,"z":1}]}],
  "m_enemies": [{"m_enemyType": "FIRE", "m_selectedPath": 0, "m_endPathInstruction": "Reverse"}]})";
const char* kStage1 = R"({"m_stageIndex": 1, "m_nodes": [
  {"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_nextNodes": [1]},
  {"m_index": 1, "m_nodeName": "Loop"}]})";

struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> breakIt;
    const char* expected;  // a fragment of the problem text
    size_t most = 0;       // when set: no more problems than this
};

namespace fs = std::filesystem;

// A stage of n nodes in one chain whose last node leads back to the first.
std::string ChainStage(int n) {
    std::string t = R"({"m_stageIndex": 1, "m_nodes": [)";
    for (int i = 0; i < n; ++i) {
        t += R"({"m_index": )" + std::to_string(i) + R"(, "m_nodeName": "Loop", "m_nextNodes": [)" +
             std::to_string((i + 1) % n) + "]" + (i == 0 ? R"(, "m_isLevelStart": true)" : "") + "}";
        t += i + 1 < n ? "," : "]}";
    }
    return t;
}

const char* kArtConfig = R"({"m_environtmentLayers": [{"m_environtmentLayerType": 4, "m_zPosition": 1}],
  "m_backgrounds": [{"m_backgroundName": "Moss", "m_backgroundSprite": "bg_moss"}],
  "m_arts": [{"m_artType": 1, "m_spriteAtlas": {"m_sprites": ["tree_a"]}}]})";
const char* kLayout = R"({"m_artName": "Forest", "m_infiniteBackground": "Moss",
  "m_artInfos": [{"m_artName": "tree_a", "m_layer": "MIDDLEGROUND_LAYER_1"}]})";

void WriteValidTree(const std::filesystem::path& root) {
    test::WriteFile(root / "Enemies" / "Loop.json", kTemplate);
    std::string stage = kStage1;
    stage.replace(stage.find("\"m_nodes\""), 0, "\"m_stageArtName\": \"Forest\", ");
    test::WriteFile(root / "Stages" / "Stage1.json", stage);
    test::WriteFile(root / "Config" / "EnvironmentArtManager.json", kArtConfig);
    test::WriteFile(root / "LevelArts" / "Forest.json", kLayout);
    // One question and the six tutorials.
    test::WriteFile(root / "Config" / "QuizSO.json",
                    R"({"questions": [{"question": "Q1", "answer1": "A1", "answer2": "A2", "correctAnswerIndex": 2}]})");
    std::string tutos;
    for (int l = 1; l <= 6; ++l)
        tutos += (l > 1 ? "," : "") + std::string(R"({"level": )") + std::to_string(l) + R"(, "description": "T)" +
                 std::to_string(l) + "\"}";
    test::WriteFile(root / "Config" / "TutoPopupManager.json", "{\"m_tutoContents\": [" + tutos + "]}");
    // Both text tables with an entry for every key the game uses.
    std::vector<std::string> keys = UsedLocalizationKeys();
    for (const char* k : {"Q1", "A1", "A2", "T1", "T2", "T3", "T4", "T5", "T6"}) keys.push_back(k);
    std::string items;
    for (const auto& key : keys) items += (items.empty() ? "" : ",") + ("{\"key\":\"" + key + "\",\"value\":\"x\"}");
    for (const char* language : {"English", "French"})
        test::WriteFile(root / "Localization" / (std::string(language) + ".json"), "{\"items\":[" + items + "]}");
    for (const char* sprite : {"bg_moss", "tree_a", "tree_b"})
        test::WriteFile(root / "Sprites" / (std::string(sprite) + ".svg"), "<svg xmlns='http://www.w3.org/2000/svg'/>");
}

void ReplaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string t = test::ReadFile(file);
    t.replace(t.find(from), from.size(), to);
    test::WriteFile(file, t);
}

}  // namespace

TEST(ContentValidator, ValidTreePasses) {
    test::TempDir dir;
    WriteValidTree(dir.Path());
    auto problems = ValidateContent(dir.Path());
    for (auto& p : problems) ADD_FAILURE() << p.Text();
}

TEST(ContentValidator, CatchesEachBrokenFixture) {
    const Case cases[] = {
        {"malformed json", [](auto& r) { test::WriteFile(r / "Stages" / "Stage1.json", "{\"m_nodes\": ["); },
         "Stage1.json: (file)"},
        {"wrong type", [](auto& r) {
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_position": 3}]})");
         }, "/m_nodes/0/m_position"},
        {"unknown enemy name", [](auto& r) {
             std::string t = kTemplate;
             t.replace(t.find("FIRE"), 4, "Fire");
             test::WriteFile(r / "Enemies" / "Loop.json", t);
         }, "/m_enemies/0/m_enemyType: unknown enemy kind \"Fire\""},
        {"lower-case end rule", [](auto& r) {
             std::string t = kTemplate;
             t.replace(t.find("Reverse"), 7, "reverse");
             test::WriteFile(r / "Enemies" / "Loop.json", t);
         }, "/m_enemies/0/m_endPathInstruction"},
        {"missing template", [](auto& r) { std::filesystem::rename(r / "Enemies" / "Loop.json", r / "Enemies" / "Other.json"); },
         "/m_nodes/0/m_nodeName: no node template \"Loop\""},
        {"dangling link", [](auto& r) {
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_nextNodes": [1, 5]},
                                {"m_index": 1, "m_nodeName": "Loop"}]})");
         }, "/m_nodes/0/m_nextNodes/1: no node 5"},
        {"two end nodes", [](auto& r) {
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop"},
                                {"m_index": 1, "m_nodeName": "Loop"}]})");
         }, "exactly one end node, found 2"},
        {"level start on the end node", [](auto& r) {
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_nextNodes": [1]},
                                {"m_index": 1, "m_isLevelStart": true, "m_nodeName": "Loop"}]})");
         }, "/m_nodes/1/m_isLevelStart"},
        {"duplicate stage number", [](auto& r) { test::WriteFile(r / "Stages" / "Stage2.json", kStage1); },
         "stage 1 is already defined by Stage1.json"},
        {"gap in stage numbers", [](auto& r) {
             std::string s = kStage1;
             s.replace(s.find("\"m_stageIndex\": 1"), 17, "\"m_stageIndex\": 3");
             test::WriteFile(r / "Stages" / "Stage2.json", s);
         }, "expected 2, found 3"},
        {"links that loop", [](auto& r) {
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_nextNodes": [1]},
                                {"m_index": 1, "m_nodeName": "Loop", "m_nextNodes": [2, 0]}, {"m_index": 2, "m_nodeName": "Loop"}]})");
         }, "the links loop back"},
        {"art on a layer that is not configured",
         [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "MIDDLEGROUND_LAYER_1", "FOREGROUND_LAYER_2"); },
         "/m_artInfos/0/m_layer: layer \"FOREGROUND_LAYER_2\" is not configured"},
        {"background that is not configured",
         [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "\"Moss\"", "\"Ash\""); },
         "background \"Ash\" is not configured"},
        {"missing art sprite", [](auto& r) { std::filesystem::remove(r / "Sprites" / "tree_a.svg"); },
         "no sprite \"tree_a\" in Sprites"},
        {"sprite outside every atlas", [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "tree_a", "tree_b"); },
         "sprite \"tree_b\" is in no art atlas"},
        {"unknown art layout", [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "\"Forest\"", "\"Marsh\""); },
         "no art layout \"Forest\" in LevelArts"},
        // Inputs that used to abort the validator: each is reported and the check goes on.
        {"stage file that links to itself", [](auto& r) { fs::create_symlink(r / "Stages" / "Self.json", r / "Stages" / "Self.json"); },
         "Stages/Self.json: (file): cannot be read: Too many levels of symbolic links"},
        {"stage file that links to nothing", [](auto& r) { fs::create_symlink(r / "Stages" / "Gone.json", r / "Stages" / "Link.json"); },
         "Stages/Link.json: (file): is a link to nothing"},
        {"folder that links to itself", [](auto& r) {
             fs::remove_all(r / "Stages");
             fs::create_directory_symlink(r / "Stages", r / "Stages");
         }, "Stages: (folder): cannot be read: Too many levels of symbolic links"},
        {"chain of 160,000 nodes that loops", [](auto& r) { test::WriteFile(r / "Stages" / "Stage1.json", ChainStage(160000)); },
         "Stage1.json: /m_nodes: the links loop back through node 0"},
        {"stage number at the int limit", [](auto& r) { ReplaceIn(r / "Stages" / "Stage1.json", "\"m_stageIndex\": 1", "\"m_stageIndex\": 2147483647"); },
         "/m_stageIndex: value 2147483647 is beyond what the game can use"},
        {"text table with a number past the double range", [](auto& r) {
             test::WriteFile(r / "Localization" / "English.json", R"({"items": [{"key": "A", "value": 1e400}]})");
         }, "Localization/English.json: (entries): malformed JSON: number overflow parsing '1e400'"},
        // Designer configs, all read with the game's readers.
        {"missing Config folder", [](auto& r) { fs::remove_all(r / "Config"); },
         "Config: (folder): missing", 1},
        {"wrong type in a camera config", [](auto& r) { test::WriteFile(r / "Config" / "CameraManager.json", R"({"m_targetOrthoSize": "far"})"); },
         "Config/CameraManager.json: /m_targetOrthoSize: expected a number"},
        {"unknown enemy kind in the enemy table", [](auto& r) {
             test::WriteFile(r / "Config" / "EnemiesManager.json", R"({"m_enemyLooks": [{"m_enemyType": "DRAGON"}]})");
         }, "Config/EnemiesManager.json: (file): unknown enemy kind 'DRAGON'"},
        {"config no manager reads", [](auto& r) { test::WriteFile(r / "Config" / "CameraManagr.json", "{}"); },
         "Config/CameraManagr.json: (file): no manager of the game reads this file"},
        {"skin with a negative price", [](auto& r) {
             test::WriteFile(r / "Config" / "SkinsManager.json",
                             R"({"m_skinsSO": [{"m_skinID": 0}, {"m_skinID": 1, "m_skinLabel": "Ember", "m_price": -5}]})");
         }, "Config/SkinsManager.json: /m_skinsSO/1/m_price: skin 1 (Ember) has a negative price"},
        {"skin of size 0", [](auto& r) {
             test::WriteFile(r / "Config" / "SkinsManager.json",
                             R"({"m_skinsSO": [{"m_skinID": 0}, {"m_skinID": 1, "m_skinLabel": "Ember", "m_size": 0}]})");
         }, "Config/SkinsManager.json: /m_skinsSO/1/m_size: skin 1 (Ember) has a size of 0"},
        {"skin name with no text", [](auto& r) {
             test::WriteFile(r / "Config" / "SkinsManager.json", R"({"m_skinsSO": [{"m_skinID": 0, "m_skinLabel": "SKIN_NOPE"}]})");
         }, "SKIN_NOPE"},
        {"skin id that is not its position", [](auto& r) {
             test::WriteFile(r / "Config" / "SkinsManager.json", R"({"m_skinsSO": [{"m_skinID": 0}, {"m_skinID": 4}]})");
         }, "/m_skinsSO/1/m_skinID: skin 4 () is at position 1"},
        {"absurd count", [](auto& r) { test::WriteFile(r / "Config" / "UpgradeManager.json", R"({"m_lifeLimit": 2000000000})"); },
         "Config/UpgradeManager.json: /m_lifeLimit: value 2000000000 is beyond what the game can use"},
        {"absurd size", [](auto& r) { test::WriteFile(r / "Config" / "CameraManager.json", R"({"m_targetOrthoSize": -3e9})"); },
         "/m_targetOrthoSize: value -3e+09 is beyond"},
        {"absurd name length", [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "\"Moss\"", "\"" + std::string(5000, 'M') + "\""); },
         "/m_infiniteBackground: a text of 5000 characters is longer than the game can use"},
        {"Bezier point at 1e30", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "{\"x\":1,\"y\":0,\"z\":1}", "{\"x\":1,\"y\":0,\"z\":1e30}"); },
         "Enemies/Loop.json: /m_paths/0/m_path/2/z: value 1e+30 is beyond what the game can use"},
        {"bad point count", [](auto& r) {
             std::string t = kTemplate;
             t.replace(t.find(",{\"x\":1,\"y\":0,\"z\":0}"), 40, "");
             test::WriteFile(r / "Enemies" / "Loop.json", t);
         }, "2 points is not a Bezier point list"},
        // The quiz, fact and tutorial tables.
        {"missing quiz table", [](auto& r) { fs::remove(r / "Config" / "QuizSO.json"); },
         "Config/QuizSO.json: (file): missing: its screen is skipped"},
        {"question whose right answer is no button", [](auto& r) {
             ReplaceIn(r / "Config" / "QuizSO.json", "\"correctAnswerIndex\": 2", "\"correctAnswerIndex\": 3");
         }, "Config/QuizSO.json: /questions/0/correctAnswerIndex: expected 1 or 2"},
        {"question text without French", [](auto& r) {
             ReplaceIn(r / "Localization" / "French.json", "{\"key\":\"Q1\",\"value\":\"x\"},", "");
         }, "Config/QuizSO.json: /questions/0/question: text key \"Q1\" has no French translation"},
        {"a tutorial level without content", [](auto& r) {
             ReplaceIn(r / "Config" / "TutoPopupManager.json", "{\"level\": 4, \"description\": \"T4\"},", "");
         }, "Config/TutoPopupManager.json: /m_tutoContents: no tutorial for level 4"},
        {"enemy kind without a fact card", [](auto& r) {
             test::WriteFile(r / "Config" / "EnemiesManager.json",
                             R"({"m_randomFactsList": [{"m_enemyType": 1, "m_facts": ["A1"]}, {"m_enemyType": 2, "m_facts": []}]})");
         }, "Config/EnemiesManager.json: /m_randomFactsList: no fact card for AXE"},
        {"analytics kind without a name", [](auto& r) {
             test::WriteFile(r / "Config" / "AnalyticsManager.json",
                             R"({"m_analyticsEvents": [{"m_analyticsEventType": 5, "m_eventName": "match"}]})");
         }, "Config/AnalyticsManager.json: /m_analyticsEvents: no event name for CTA_DONATION"},
        {"analytics collector not a web address", [](auto& r) {
             test::WriteFile(r / "Config" / "AnalyticsManager.json", R"({"m_collectorAddress": "file:///etc"})");
         }, "/m_collectorAddress: not an http: or https: address"},
        {"analytics collector without an app key", [](auto& r) {
             test::WriteFile(r / "Config" / "AnalyticsManager.json",
                             R"({"m_collectorAddress": "http://127.0.0.1:8080", "m_appKey": ""})");
         }, "Config/AnalyticsManager.json: /m_appKey: empty while a server address is set"},
        {"leaderboard server without an app key", [](auto& r) {
             test::WriteFile(r / "Config" / "LeaderboardSettings.json", R"({"m_serverUrl": "http://127.0.0.1:8080"})");
         }, "Config/LeaderboardSettings.json: /m_appKey: empty while a server address is set"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        WriteValidTree(dir.Path());
        c.breakIt(dir.Path());
        auto problems = ValidateContent(dir.Path());
        bool found = false;
        std::string all;
        for (auto& p : problems) {
            all += p.Text() + "\n";
            found = found || p.Text().find(c.expected) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.name << ": expected \"" << c.expected << "\" in:\n" << all;
        if (c.most) {
            EXPECT_LE(problems.size(), c.most) << c.name << ":\n" << all;
        }
    }
}
