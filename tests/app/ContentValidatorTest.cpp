/*
 * Checks ValidateContent by writing small game content trees into temporary folders and reading
 * back the problems it returns. One builder writes a tree without errors, and a second adds the
 * endless mode to it. The first test wants no error from either tree. The second runs a table of
 * cases, each of which spoils a newly written tree in one respect and names the text that must
 * then appear. Many cases edit the written JSON by searching for exact text, so the spelling,
 * spacing and order of the builders' output are part of what the cases rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/ContentValidator.h"
#include "app/LocalizationCheck.h"
#include "hazards/CollectiblesManager.h"
#include "hazards/EnemiesManager.h"
#include "support/TestEnv.h"

using namespace gecko;

namespace {

// A valid two-node stage with one template, then one fault per case.
const char* kTemplate = R"({"m_paths": [{"m_path": [{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":1,"y":0,"z":1},{"x":0,"y":0,"z":1}],
  "m_perAnchorNormalsAngle": [0, 0]}],
  "m_enemies": [{"m_enemyType": "FIRE", "m_selectedPath": 0, "m_endPathInstruction": "Reverse"}]})";
// A straight chain 0 -> 1 -> 2 in which node 2 has no links and so is the single end node. Nodes 0
// and 1 lie 5 apart in z, as do 1 and 2, which clears the minimum distance of 4. Node 0 leaves out
// its position on purpose: a later case expects the warning for it without changing anything.
// Other cases search for pieces such as "m_index": 2, with the comma, so keep that spacing.
const char* kStage1 = R"({"m_stageIndex": 1, "m_nodes": [
  {"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_nextNodes": [1]},
  {"m_index": 1, "m_nodeName": "Loop", "m_position": {"x": 0, "y": 0, "z": 5}, "m_nextNodes": [2], "m_collectible": 1},
  {"m_index": 2, "m_nodeName": "Loop", "m_position": {"x": 0, "y": 0, "z": 10}}]})";

// One row of the table in CatchesEachBrokenFixture. A row passes when at least one reported
// problem contains the expected text and has the wanted severity; further problems are allowed
// unless most limits them.
struct Case {
    // Appears only in failure messages, where it tells which row went wrong, since all rows share
    // one test.
    const char* name;
    // Gets the root of a tree that WriteValidTree has just filled. An empty body is fine for a
    // warning that the valid tree draws by itself.
    std::function<void(const std::filesystem::path&)> breakIt;
    // Matched as a plain substring of Text(), which reads file, field and message in that order.
    // Including the file and the field pins down where the problem is reported as well as its
    // wording.
    const char* expected;  // a fragment of the problem text
    // Warnings do not count towards this limit. Because 0 means no limit, a row cannot use it to
    // demand that there are no errors at all.
    size_t most = 0;       // when set: no more errors than this
    // Compared for equality with the problem's own flag, so an error that turns into a warning, or
    // the reverse, fails the row even when the text still matches.
    bool warning = false;  // the problem is a warning, which play survives
};

namespace fs = std::filesystem;

// A stage of n nodes in one chain whose last node leads back to the first.
std::string ChainStage(int n) {
    // No node gets a position here, because the case that uses this text looks only for the
    // problem with the links.
    std::string t = R"({"m_stageIndex": 1, "m_nodes": [)";
    for (int i = 0; i < n; ++i) {
        // The remainder closes the ring: with n = 3 the links are 0 -> 1, 1 -> 2 and 2 -> 0. No
        // node is left without a link, so such a stage has no end node either.
        t += R"({"m_index": )" + std::to_string(i) + R"(, "m_nodeName": "Loop", "m_nextNodes": [)" +
             std::to_string((i + 1) % n) + "]" + (i == 0 ? R"(, "m_isLevelStart": true)" : "") + "}";
        // The last node closes both the array and the object. This needs n of at least 1, since
        // with n = 0 the loop never runs and the text stays open.
        t += i + 1 < n ? "," : "]}";
    }
    return t;
}

// The valid tree has no error although its layout uses MIDDLEGROUND_LAYER_1 and this is the only
// layer configured, so type 4 must be that layer. The atlas lists tree_a but not tree_b, which
// lets one case use a sprite that has a file and yet belongs to no atlas.
const char* kArtConfig = R"({"m_environtmentLayers": [{"m_environtmentLayerType": 4, "m_zPosition": 1}],
  "m_backgrounds": [{"m_backgroundName": "Moss", "m_backgroundSprite": "bg_moss"}],
  "m_arts": [{"m_artType": 1, "m_spriteAtlas": {"m_sprites": ["tree_a"]}}]})";
// The stage finds this layout through m_artName, not through the file name: the unknown layout
// case renames only this field and expects "Forest" to be missing.
const char* kLayout = R"({"m_artName": "Forest", "m_infiniteBackground": "Moss",
  "m_artInfos": [{"m_artName": "tree_a", "m_layer": "MIDDLEGROUND_LAYER_1", "m_scale": {"x": 1, "y": 1, "z": 1}}]})";

// Writes a story-only tree without errors, though not without warnings. Each part refers to
// others: the stage needs the template and the layout, the layout needs the art config and the
// sprites, and the quiz and tutorials need the text tables. A change to one part usually needs a
// matching change in another.
void WriteValidTree(const std::filesystem::path& root) {
    test::WriteFile(root / "Enemies" / "Loop.json", kTemplate);
    std::string stage = kStage1;
    // Replacing zero characters inserts the text in front of "m_nodes", giving "m_stageIndex": 1,
    // "m_stageArtName": "Forest", "m_nodes". The constant itself stays without an art name, and
    // that is the form the cases copying kStage1 write.
    stage.replace(stage.find("\"m_nodes\""), 0, "\"m_stageArtName\": \"Forest\", ");
    test::WriteFile(root / "Stages" / "Stage1.json", stage);
    test::WriteFile(root / "Config" / "EnvironmentArtManager.json", kArtConfig);
    test::WriteFile(root / "LevelArts" / "Forest.json", kLayout);
    // One question and the six tutorials.
    test::WriteFile(root / "Config" / "QuizSO.json",
                    R"({"questions": [{"question": "Q1", "answer1": "A1", "answer2": "A2", "correctAnswerIndex": 2}]})");
    // The entries are joined with a bare comma and no space, as in {"level": 1, "description":
    // "T1"},{"level": 2, and so on. The case that drops level 4 searches for exactly this form.
    std::string tutos;
    for (int l = 1; l <= 6; ++l)
        tutos += (l > 1 ? "," : "") + std::string(R"({"level": )") + std::to_string(l) + R"(, "description": "T)" +
                 std::to_string(l) + "\"}";
    test::WriteFile(root / "Config" / "TutoPopupManager.json", "{\"m_tutoContents\": [" + tutos + "]}");
    // Both text tables with an entry for every key the game uses.
    std::vector<std::string> keys = UsedLocalizationKeys();
    // The quiz and tutorial configs hold text keys and not the texts themselves, so each of them
    // needs an entry too. T6 comes last, which means Q1 is always followed by a comma; the case
    // that cuts Q1 out of the French table depends on that.
    for (const char* k : {"Q1", "A1", "A2", "T1", "T2", "T3", "T4", "T5", "T6"}) keys.push_back(k);
    std::string items;
    // Every key gets the same value "x", because the cases ask whether an entry exists and not
    // what it says. The entries have no spaces inside them, and the French case searches for that
    // compact form.
    for (const auto& key : keys) items += (items.empty() ? "" : ",") + ("{\"key\":\"" + key + "\",\"value\":\"x\"}");
    // Both languages start with the same entries, so a case can take a key out of one file and see
    // a problem that names that language alone.
    for (const char* language : {"English", "French"})
        test::WriteFile(root / "Localization" / (std::string(language) + ".json"), "{\"items\":[" + items + "]}");
    // The art, and every sprite the game draws by name.
    std::vector<std::string> sprites = {"bg_moss", "tree_a", "tree_b", "hud_coin", "hud_shield", "hud_power_charge",
                                        "hud_power_charge_button", "hud_power_charge_button_pressed", "hud_star",
                                        "node_landing_spot", "node_collectible_outline"};
    // Taking the names from the game's own default tables keeps this tree complete when an enemy
    // kind is added or its sprite is renamed. Only the names listed by hand above need upkeep.
    for (const EnemyLook& look : EnemiesManager::DefaultLooks()) sprites.push_back(look.m_sprite);
    // All variants of a bug are written, since a bug with fewer than two looks is reported as an
    // error.
    for (const CollectibleSO& bug : CollectiblesManager::DefaultCollectibles())
        sprites.insert(sprites.end(), bug.m_variantSprites.begin(), bug.m_variantSprites.end());
    // Each file has an svg root with a width and a height, which the validator insists on, and it
    // draws nothing from outside the file.
    for (const std::string& sprite : sprites)
        test::WriteFile(root / "Sprites" / (sprite + ".svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'/>");
}

// A playable endless setup on the Loop template: one node per shape, a row per stage, four
// stage files on one chunk folder with a straight four-slot chunk.
const char* kChunk = R"({"m_artName": "Run", "m_endLimit": {"x": 0, "y": 20, "z": 0}, "m_nodes": [
  {"m_index": 1, "m_nextNodes": [2]}, {"m_index": 2, "m_nextNodes": [3]}, {"m_index": 3, "m_nextNodes": [4]}, {"m_index": 4}]})";

// Adds the endless mode on top of WriteValidTree and must run after it, since the node list refers
// to the Loop template written there. Cases that edit a file under EndlessMode call this first,
// because the plain tree has no such folder.
void WriteEndless(const std::filesystem::path& root) {
    std::string nodes;
    // All three entries are alike except for the shape, and their speed rises from 1 to 2.
    // ReplaceIn changes the first match only, so a case that edits the speeds alters the entry at
    // index 0 and leaves the other two as they are.
    for (int shape = 1; shape <= 3; ++shape)
        nodes += (shape > 1 ? "," : "") + std::string(R"({"m_nodeID": "Loop", "m_pathShape": )") + std::to_string(shape) +
                 R"(, "m_complexity": 0, "m_family": 1, "m_min": 1, "m_max": 2})";
    test::WriteFile(root / "EndlessMode" / "NodeList.json", "{\"m_nodes\": [" + nodes + "]}");
    std::string rows;
    // The rows end up at positions 0 to 3 for stages 1 to 4. Problems name the position, so the
    // row for stage 4 is reported as /complexities/3.
    for (int stage = 1; stage <= 4; ++stage)
        rows += (stage > 1 ? "," : "") + std::string(R"({"m_stageIndex": )") + std::to_string(stage) + R"(, "m_sets": [-1]})";
    test::WriteFile(root / "EndlessMode" / "Complexity.json", "{\"complexities\": [" + rows + "]}");
    // The stage type counts from 0 and the file name from 1, so type 3 is written to
    // EndlessStage4.json. All four files name the same chunk folder and have a single score band
    // from 0 to 100.
    for (int type = 0; type < 4; ++type)
        test::WriteFile(root / "EndlessMode" / "Stages" / ("EndlessStage" + std::to_string(type + 1) + ".json"),
                        R"({"m_stageType": )" + std::to_string(type) +
                            R"(, "m_stageArtFolder": {"path": "Assets/Resources/LevelArts/Endless/Wood"},
                            "m_difficulties": [{"m_minMaxScore": {"x": 0, "y": 100}, "m_collectibleProbability": 30, "m_maxCollectibles": 2}]})");
    // The stage files give this folder as an Assets/Resources path, while the chunk itself lies
    // under LevelArts in the tree's root. Its four slots in a row are exactly the smallest number
    // a way through a chunk may have.
    test::WriteFile(root / "LevelArts" / "Endless" / "Wood" / "Run.json", kChunk);
}

// Changes the first match only. When the text is not found, find returns npos and replace throws
// std::out_of_range, so a case whose search text no longer fits the builders fails loudly and
// cannot go on with an unchanged file.
void ReplaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string t = test::ReadFile(file);
    t.replace(t.find(from), from.size(), to);
    test::WriteFile(file, t);
}

// Stage 1 on the Forest layout with these nodes; N() writes one of the Loop template at (x, z).
void WriteStage(const std::filesystem::path& root, const std::string& nodes, int number = 1) {
    // The number is used for both the file name and m_stageIndex, so the two agree. With the
    // default of 1 the valid stage is overwritten; with 2 or 3 the new stage stands beside it.
    test::WriteFile(root / "Stages" / ("Stage" + std::to_string(number) + ".json"),
                    "{\"m_stageIndex\": " + std::to_string(number) + ", \"m_stageArtName\": \"Forest\", \"m_nodes\": [" + nodes + "]}");
}
// Both next and extra are pasted in as raw JSON. A next of "1, 2" offers two nodes, and an empty
// one makes an end node. The extra text must bring its own leading comma. Coordinates are written
// with six decimals, so 4.5 becomes 4.500000.
std::string N(int index, float x, float z, const std::string& next, const std::string& extra = "") {
    return "{\"m_index\": " + std::to_string(index) + ", \"m_nodeName\": \"Loop\", \"m_position\": {\"x\": " + std::to_string(x) +
           ", \"y\": 0, \"z\": " + std::to_string(z) + "}, \"m_nextNodes\": [" + next + "]" + extra + "}";
}
// Starts with a comma because it is passed as the extra argument of N(), directly after the
// closing bracket of m_nextNodes.
const std::string kStart = ", \"m_isLevelStart\": true";

}  // namespace

// Guards the baseline of the other test: if the valid tree had errors of its own, a row there
// could match a problem that its change did not cause.
TEST(ContentValidator, ValidTreePasses) {
    // The tree is checked without and then with the endless mode, since content without an
    // EndlessMode folder must pass as well.
    for (bool endless : {false, true}) {
        test::TempDir dir;
        WriteValidTree(dir.Path());
        if (endless) WriteEndless(dir.Path());
        // A tree this small draws warnings (few templates, art on one layer); no error.
        auto problems = ValidateContent(dir.Path());
        for (auto& p : problems) {
            // ADD_FAILURE does not stop the test, so one run lists every unexpected error.
            if (!p.warning) ADD_FAILURE() << (endless ? "with the endless setup: " : "") << p.Text();
            // A story layout may leave out the endless chunk's fields.
            if (p.file.find("LevelArts/Forest.json") != std::string::npos) {
                // Any error has already failed the test above, so this check matters for warnings:
                // leaving out these three fields in a story layout must not draw even a warning.
                for (const char* endlessOnly : {"/m_nodes", "/m_startLimit", "/m_endLimit"}) {
                    EXPECT_NE(p.field, endlessOnly) << p.Text();
                }
            }
        }
    }
}

// Each row gets its own tree, so the order of the rows does not matter and one row's change cannot
// reach the next.
TEST(ContentValidator, CatchesEachBrokenFixture) {
    const Case cases[] = {
        {"malformed json", [](auto& r) { test::WriteFile(r / "Stages" / "Stage1.json", "{\"m_nodes\": ["); },
         "Stage1.json: (file)"},
        {"wrong type", [](auto& r) {
             // The position is a number where an object belongs. The expected text is the path to
             // that field, which shows that the problem is placed at the value and not just at the
             // file.
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_position": 3}]})");
         }, "/m_nodes/0/m_position"},
        {"unknown enemy name", [](auto& r) {
             // The constant is copied and edited in memory, then written over the template, so
             // other rows still see the original text. Only the case of the letters changes, which
             // shows that kind names are compared exactly.
             std::string t = kTemplate;
             t.replace(t.find("FIRE"), 4, "Fire");
             test::WriteFile(r / "Enemies" / "Loop.json", t);
         }, "/m_enemies/0/m_enemyType: unknown enemy kind \"Fire\""},
        {"lower-case end rule", [](auto& r) {
             std::string t = kTemplate;
             // 7 is the length of "Reverse". The new word has the same length and differs only in
             // its first letter.
             t.replace(t.find("Reverse"), 7, "reverse");
             test::WriteFile(r / "Enemies" / "Loop.json", t);
         }, "/m_enemies/0/m_endPathInstruction"},
        {"missing template", [](auto& r) { std::filesystem::rename(r / "Enemies" / "Loop.json", r / "Enemies" / "Other.json"); },
         "/m_nodes/0/m_nodeName: no node template \"Loop\""},
        {"dangling link", [](auto& r) {
             // Node 0 links to 1, which exists, and to 5, which does not. The bad link is the
             // second in the list, so the expected path ends in index 1. Node 1 remains the single
             // end node.
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_nextNodes": [1, 5]},
                                {"m_index": 1, "m_nodeName": "Loop"}]})");
         }, "/m_nodes/0/m_nextNodes/1: no node 5"},
        {"two end nodes", [](auto& r) {
             // Neither node has links, and a node without links counts as an end node, hence the
             // count of 2.
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop"},
                                {"m_index": 1, "m_nodeName": "Loop"}]})");
         }, "exactly one end node, found 2"},
        {"level start on the end node", [](auto& r) {
             // Node 1 has no links and is the end node, yet it also starts a level. The level
             // start on node 0 is correct, so the expected path names node 1.
             test::WriteFile(r / "Stages" / "Stage1.json",
                             R"({"m_stageIndex": 1, "m_nodes": [{"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop", "m_nextNodes": [1]},
                                {"m_index": 1, "m_isLevelStart": true, "m_nodeName": "Loop"}]})");
         }, "/m_nodes/1/m_isLevelStart"},
        {"duplicate stage number", [](auto& r) { test::WriteFile(r / "Stages" / "Stage2.json", kStage1); },
         "stage 1 is already defined by Stage1.json"},
        {"gap in stage numbers", [](auto& r) {
             std::string s = kStage1;
             // 17 is the length of "m_stageIndex": 1 with its quotes and space. The tree then
             // holds stages 1 and 3, so the validator expects 2 and finds 3.
             s.replace(s.find("\"m_stageIndex\": 1"), 17, "\"m_stageIndex\": 3");
             test::WriteFile(r / "Stages" / "Stage2.json", s);
         }, "expected 2, found 3"},
        {"links that loop", [](auto& r) {
             // Node 1 links on to 2 and back to 0. Node 2 is still a proper end node, so the loop
             // 0 -> 1 -> 0 has to be found although the stage also has a way out.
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
             // The real folder has to go first, because a link cannot be created where something
             // already exists. The new link then points to its own path, and the end of the
             // expected text is the system's message for a loop of links.
             fs::remove_all(r / "Stages");
             fs::create_directory_symlink(r / "Stages", r / "Stages");
         }, "Stages: (folder): cannot be read: Too many levels of symbolic links"},
        {"chain of 160,000 nodes that loops", [](auto& r) { test::WriteFile(r / "Stages" / "Stage1.json", ChainStage(160000)); },
         "Stage1.json: /m_nodes: the links loop back through node 0"},
        {"chain of 100,000 nodes on one spot", [](auto& r) {
             // Every node sits at x = 0, z = 0, so all of them are too close to each other. There
             // are 100,000 * 99,999 / 2 = 4,999,950,000 pairs, and the expected text is a single
             // problem that gives the number of nodes.
             std::string nodes = N(0, 0, 0, "1", kStart);
             // Each node links to the next, and node 99,999 gets an empty list, so the chain has
             // one end node and does not loop.
             for (int i = 1; i < 100000; ++i) nodes += "," + N(i, 0, 0, i + 1 < 100000 ? std::to_string(i + 1) : "");
             WriteStage(r, nodes);
         }, "Stage1.json: /m_nodes/0/m_position: 100000 nodes from node 0 on lie within 4 units of each other"},
        {"stage number at the int limit", [](auto& r) { ReplaceIn(r / "Stages" / "Stage1.json", "\"m_stageIndex\": 1", "\"m_stageIndex\": 2147483647"); },
         "/m_stageIndex: value 2147483647 is beyond what the game can use"},
        {"text table with a number past the double range", [](auto& r) {
             // A double reaches about 1.8e308, so 1e400 fails while the number is parsed. The
             // expected problem therefore concerns the JSON itself, although its syntax is
             // otherwise correct.
             test::WriteFile(r / "Localization" / "English.json", R"({"items": [{"key": "A", "value": 1e400}]})");
         }, "Localization/English.json: (entries): malformed JSON: number overflow parsing '1e400'"},
        // Designer configs, all read with the game's readers.
        {"missing Config folder", [](auto& r) { fs::remove_all(r / "Config"); },
         "Config: (folder): missing", 1},
        {"wrong type in a camera config", [](auto& r) { test::WriteFile(r / "Config" / "CameraManager.json", R"({"m_targetOrthoSize": "far"})"); },
         "Config/CameraManager.json: /m_targetOrthoSize: expected a number"},
        {"unknown enemy kind in the enemy table", [](auto& r) {
             // A kind that is unknown here is reported for the whole file, with no path to the
             // row, unlike an unknown kind in a template.
             test::WriteFile(r / "Config" / "EnemiesManager.json", R"({"m_enemyLooks": [{"m_enemyType": "DRAGON"}]})");
         }, "Config/EnemiesManager.json: (file): unknown enemy kind 'DRAGON'"},
        {"config no manager reads", [](auto& r) { test::WriteFile(r / "Config" / "CameraManagr.json", "{}"); },
         "Config/CameraManagr.json: (file): no manager of the game reads this file"},
        {"skin with a negative price", [](auto& r) {
             // The ids 0 and 1 match their positions, which keeps the id rule out of this row.
             // Skin 0 gives nothing but its id and draws no price problem.
             test::WriteFile(r / "Config" / "SkinsManager.json",
                             R"({"m_skinsSO": [{"m_skinID": 0}, {"m_skinID": 1, "m_skinLabel": "Ember", "m_price": -5}]})");
         }, "Config/SkinsManager.json: /m_skinsSO/1/m_price: skin 1 (Ember) has a negative price"},
        {"skin of size 0", [](auto& r) {
             test::WriteFile(r / "Config" / "SkinsManager.json",
                             R"({"m_skinsSO": [{"m_skinID": 0}, {"m_skinID": 1, "m_skinLabel": "Ember", "m_size": 0}]})");
         }, "Config/SkinsManager.json: /m_skinsSO/1/m_size: skin 1 (Ember) has a size of 0"},
        {"skin name with no text", [](auto& r) {
             // The label is a text key that neither language table holds. Only the key is
             // expected, so the row accepts any wording that names it.
             test::WriteFile(r / "Config" / "SkinsManager.json", R"({"m_skinsSO": [{"m_skinID": 0, "m_skinLabel": "SKIN_NOPE"}]})");
         }, "SKIN_NOPE"},
        {"skin id that is not its position", [](auto& r) {
             // A skin's id has to equal its position in the list, and here id 4 stands at position
             // 1. The skin has no label, which is why the parentheses in the expected text are
             // empty.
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
             // Each point takes 20 characters with its leading comma, so 40 removes the second and
             // the third. The points (0,0,0) and (0,0,1) remain, and two points cannot form a
             // cubic segment, which needs two anchors and two control points.
             t.replace(t.find(",{\"x\":1,\"y\":0,\"z\":0}"), 40, "");
             test::WriteFile(r / "Enemies" / "Loop.json", t);
         }, "2 points is not a Bezier point list"},
        // How a template moves.
        {"template without its normal angles", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_perAnchorNormalsAngle\": [0, 0]", "\"m_perAnchorNormalsAngle\": [0]"); },
         "Enemies/Loop.json: /m_paths/0/m_perAnchorNormalsAngle: needs one angle per anchor (2)"},
        {"path point off the ground plane", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "{\"x\":1,\"y\":0,\"z\":1}", "{\"x\":1,\"y\":0.5,\"z\":1}"); },
         "/m_paths/0/m_path: path points lie in the node's x-z plane"},
        {"path of size 0", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_perAnchorNormalsAngle\"", "\"m_pathSize\": {\"x\": 0, \"y\": 0, \"z\": 0}, \"m_perAnchorNormalsAngle\""); },
         "/m_paths/0/m_pathSize: must be positive"},
        {"path sized differently on each axis", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_perAnchorNormalsAngle\"", "\"m_pathSize\": {\"x\": 1, \"y\": 0.5, \"z\": 1}, \"m_perAnchorNormalsAngle\""); },
         "/m_paths/0/m_pathSize: not the same on every axis: enemies follow the largest", 0, true},
        {"path tipped off the ground", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_perAnchorNormalsAngle\"", "\"m_pathRotation\": {\"x\": 90, \"y\": 0, \"z\": 0}, \"m_perAnchorNormalsAngle\""); },
         "/m_paths/0/m_pathRotation: only a turn about y keeps the path on the ground plane"},
        {"breathing backwards", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_perAnchorNormalsAngle\"", "\"m_scaleSpeed\": -1, \"m_perAnchorNormalsAngle\""); },
         "/m_paths/0: breathing scales must be positive"},
        {"path past the landing spot", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_perAnchorNormalsAngle\"", "\"m_pathSize\": {\"x\": 3, \"y\": 3, \"z\": 3}, \"m_perAnchorNormalsAngle\""); },
         "/m_paths/0/m_path: the path reaches"},
        {"enemy too fast to read", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_selectedPath\": 0", "\"m_selectedPath\": 0, \"m_speed\": 5"); },
         "/m_enemies/0/m_speed: speed 5 is outside 0.3 to 3 units a second", 0, true},
        {"pulse without a delay", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_selectedPath\": 0", "\"m_selectedPath\": 0, \"m_pulseSpeed\": 2, \"m_pulseDuration\": 1"); },
         "/m_enemies/0: a speed pulse needs its speed, delay and duration all set"},
        {"pulse against the enemy's way", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_selectedPath\": 0", "\"m_selectedPath\": 0, \"m_speed\": -1, \"m_pulseSpeed\": 2, \"m_pulseDelay\": 1, \"m_pulseDuration\": 1"); },
         "/m_enemies/0/m_pulseSpeed: the pulse must keep the enemy's direction"},
        {"enemy looping an open path", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "Reverse", "Loop"); },
         "/m_enemies/0/m_endPathInstruction: an enemy looping an open path jumps", 0, true},
        {"enemy starting off its path", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_selectedPath\": 0", "\"m_selectedPath\": 0, \"m_startDistance\": 50"); },
         "/m_enemies/0/m_startDistance: start 50 is off the path (length"},
        {"misspelt template field", [](auto& r) { ReplaceIn(r / "Enemies" / "Loop.json", "\"m_selectedPath\": 0", "\"m_selectedPath\": 0, \"m_sped\": 2"); },
         "Enemies/Loop.json: /m_enemies/0/m_sped: unknown member (the game ignores it)"},
        {"few templates", [](auto&) {}, "Enemies: (folder): only 1 node templates", 0, true},
        // The course of a stage.
        {"node leaving out its position", [](auto&) {}, "Stages/Stage1.json: /m_nodes/0/m_position: missing: the game takes {\"x\":0.0,\"y\":0.0,\"z\":0.0}", 0, true},
        {"misspelt node field", [](auto& r) { ReplaceIn(r / "Stages" / "Stage1.json", "\"m_index\": 2,", "\"m_index\": 2, \"m_colectible\": 1,"); },
         "Stages/Stage1.json: /m_nodes/2/m_colectible: unknown member"},
        {"node of scale 0", [](auto& r) { ReplaceIn(r / "Stages" / "Stage1.json", "\"m_index\": 2,", "\"m_index\": 2, \"m_scale\": {\"x\": 0, \"y\": 1, \"z\": 1},"); },
         "/m_nodes/2/m_scale: must be positive"},
        {"node running its enemies backwards", [](auto& r) { ReplaceIn(r / "Stages" / "Stage1.json", "\"m_index\": 2,", "\"m_index\": 2, \"m_speedMultiplier\": -1,"); },
         "/m_nodes/2/m_speedMultiplier: story nodes run their enemies forward"},
        {"node tipped over", [](auto& r) { ReplaceIn(r / "Stages" / "Stage1.json", "\"m_index\": 2,", "\"m_index\": 2, \"m_rotation\": {\"x\": 0, \"y\": 0, \"z\": 30},"); },
         "/m_nodes/2/m_rotation: a node turns only about y"},
        {"enemy kinds for a path the template lacks", [](auto& r) {
             // The Loop template has a single path, so 0 is the only index allowed, which the
             // message writes as "0 to 0".
             ReplaceIn(r / "Stages" / "Stage1.json", "\"m_index\": 2,", "\"m_index\": 2, \"m_enemyTypes\": [{\"m_pathIndex\": 1, \"m_enemyType\": \"AXE\"}],");
         }, "/m_nodes/2/m_enemyTypes: needs one entry per path of Loop (0 to 0)"},
        {"the same node offered twice", [](auto& r) { WriteStage(r, N(0, 0, 0, "1, 1", kStart) + "," + N(1, 0, 5, "2") + "," + N(2, 0, 10, "")); },
         "/m_nodes/0/m_nextNodes: offers the same node twice"},
        {"link running back", [](auto& r) { WriteStage(r, N(0, 0, 0, "1", kStart) + "," + N(1, 0, 10, "2") + "," + N(2, 6, 5, "3") + "," + N(3, 0, 15, "")); },
         "/m_nodes/1/m_nextNodes: next node 2 is not ahead in z"},
        {"offered nodes one above the other", [](auto& r) {
             // Nodes 1 and 2 are 10 apart in z and so not too close, but only 0.5 apart in x. Both
             // are offered by node 0, and the player's choice between them needs a clear left and
             // right.
             WriteStage(r, N(0, 0, 0, "1, 2", kStart) + "," + N(1, 0.5f, 10, "3") + "," + N(2, 0, 20, "3") + "," + N(3, 0, 30, ""));
         }, "/m_nodes/0/m_nextNodes: the two offered nodes need clearly different x"},
        {"bug on a level start", [](auto& r) { ReplaceIn(r / "Stages" / "Stage1.json", "\"m_isLevelStart\": true,", "\"m_isLevelStart\": true, \"m_collectible\": 2,"); },
         "/m_nodes/0/m_collectible: no bug on a level start"},
        {"end node short of the furthest", [](auto& r) { WriteStage(r, N(0, 0, 0, "1, 2", kStart) + "," + N(1, -5, 5, "3") + "," + N(2, 5, 5, "") + "," + N(3, -5, 15, "2")); },
         "/m_nodes/2/m_position: the end node must lie alone furthest along z"},
        {"first node starting no level", [](auto& r) { WriteStage(r, N(0, 0, 0, "1") + "," + N(1, 0, 5, "2", kStart) + "," + N(2, 0, 10, "3") + "," + N(3, 0, 15, "")); },
         "/m_nodes/0/m_isLevelStart: the first node along z must start level 1"},
        {"node no route reaches", [](auto& r) { WriteStage(r, N(0, 0, 0, "1", kStart) + "," + N(1, 0, 5, "2") + "," + N(2, 0, 10, "") + "," + N(3, 8, 4, "2")); },
         "/m_nodes/3: cannot be reached from the first node 0"},
        {"route around a level start", [](auto& r) {
             // Node 2 starts level 2. The route 0 -> 2 -> 4 -> 5 passes it, while 0 -> 1 -> 3 -> 5
             // does not, so the level count would depend on the way taken. Both routes meet at
             // node 5, the single end node, which lies furthest in z.
             WriteStage(r, N(0, 0, 0, "1, 2", kStart) + "," + N(1, -5, 5, "3") + "," + N(2, 5, 5, "4", kStart) + "," + N(3, -5, 10, "5") + "," +
                               N(4, 5, 10, "5") + "," + N(5, 0, 20, ""));
         }, "/m_nodes/2: level 2: a route skips this level start, so levels would be miscounted"},
        {"level of one node", [](auto& r) { WriteStage(r, N(0, 0, 0, "1", kStart) + "," + N(1, 0, 5, "2", kStart) + "," + N(2, 0, 10, "3") + "," + N(3, 0, 15, "")); },
         "/m_nodes/0/m_nextNodes: level 1: a level needs at least two nodes on every route"},
        {"end out of a level's reach", [](auto& r) { WriteStage(r, N(0, 0, 0, "1", kStart) + "," + N(1, 0, 5, "2") + "," + N(2, 0, 10, "9", kStart) + "," + N(3, 0, 15, "")); },
         "/m_nodes/2: level 2: the end node cannot be reached from this level start"},
        {"nodes on top of each other", [](auto& r) { WriteStage(r, N(0, 0, 0, "1", kStart) + "," + N(1, 0, 3, "2") + "," + N(2, 0, 10, "")); },
         "/m_nodes/0/m_position: nodes 0 and 1 are closer than 4"},
        {"run over a third node", [](auto& r) { WriteStage(r, N(0, 0, 0, "1, 2", kStart) + "," + N(1, 5, 4.5f, "3") + "," + N(2, 10, 8, "3") + "," + N(3, 0, 15, "")); },
         "/m_nodes/0/m_nextNodes: the run 0 -> 2 passes over node 1"},
        {"no termite in a stage", [](auto&) {}, "Stages/Stage1.json: /m_nodes: no Termite in this stage", 0, true},
        // Across the stages.
        {"node numbers shared by two stages", [](auto& r) { WriteStage(r, N(0, 0, 0, "1", kStart) + "," + N(1, 0, 5, "2") + "," + N(2, 0, 10, ""), 2); },
         "Stages/Stage2.json: /m_nodes: node 0 also numbers a node of Stage1.json", 0, true},
        {"an enemy kind still unmet at stage 3", [](auto& r) {
             // Stages 2 and 3 use the node numbers 10 to 12 and 20 to 22, so they do not also draw
             // the warning about shared node numbers. All stages use the Loop template, whose one
             // enemy is FIRE, so the other kinds are still unmet at stage 3.
             WriteStage(r, N(10, 0, 0, "11", kStart) + "," + N(11, 0, 5, "12") + "," + N(12, 0, 10, ""), 2);
             WriteStage(r, N(20, 0, 0, "21", kStart) + "," + N(21, 0, 5, "22") + "," + N(22, 0, 10, ""), 3);
         }, "Stages/Stage3.json: /m_nodes: enemy kinds not met by stage 3: AXE, HAND, SNAKES, INVASIVE_PLANT_SPECIES, PICKAXE", 0, true},
        // Art layouts.
        {"art of scale 0", [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "\"m_scale\": {\"x\": 1", "\"m_scale\": {\"x\": 0"); },
         "LevelArts/Forest.json: /m_artInfos/0/m_scale: x and y must be positive"},
        {"art tinted past white", [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "\"m_scale\"", "\"m_color\": {\"r\": 2, \"g\": 1, \"b\": 1, \"a\": 1}, \"m_scale\""); },
         "/m_artInfos/0/m_color: colour components lie in 0..1"},
        {"art sorted into the next layer", [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "\"m_scale\"", "\"m_layeringOffset\": 0.5, \"m_scale\""); },
         "/m_artInfos/0/m_layeringOffset: offset 0.5 may cross into the next layer", 0, true},
        {"configured layer left bare", [](auto& r) { ReplaceIn(r / "Config" / "EnvironmentArtManager.json", "\"m_zPosition\": 1}", "\"m_zPosition\": 1}, {\"m_environtmentLayerType\": 7, \"m_zPosition\": 3}"); },
         "LevelArts/Forest.json: /m_artInfos: no art on BACKGROUND_LAYER_1", 0, true},
        {"story layout with endless slots", [](auto& r) { ReplaceIn(r / "LevelArts" / "Forest.json", "\"m_artInfos\"", "\"m_nodes\": [{\"m_index\": 1}], \"m_artInfos\""); },
         "LevelArts/Forest.json: /m_nodes: a story layout carries no endless node slots", 0, true},
        {"two layouts of one name", [](auto& r) { test::WriteFile(r / "LevelArts" / "Second.json", test::ReadFile(r / "LevelArts" / "Forest.json")); },
         "LevelArts/Second.json: /m_artName: art name \"Forest\" is used by another layout; the first one wins"},
        // Sprite files and the sprites the game draws by name.
        {"sprite without a size", [](auto& r) { test::WriteFile(r / "Sprites" / "tree_b.svg", "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' width='100'/>"); },
         "Sprites/tree_b.svg: (file): needs an <svg> root with a width and a height"},
        {"sprite drawing a picture", [](auto& r) {
             // The file has both a width and a height, so the size rule is met and only the
             // reference to another picture is left to report.
             test::WriteFile(r / "Sprites" / "tree_b.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'><image href='x.png'/></svg>");
         }, "Sprites/tree_b.svg: (file): must be self-contained"},
        {"large sprite", [](auto& r) {
             // The spaces change nothing in the picture and only make the file larger. The
             // expected text stops after the first digits of the size, so the exact length is not
             // fixed here.
             test::WriteFile(r / "Sprites" / "tree_b.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'>" + std::string(20000, ' ') + "</svg>");
         }, "Sprites/tree_b.svg: (file): 20", 0, true},
        {"enemy kind without its sprite", [](auto& r) { fs::remove(r / "Sprites" / "enemy_snakes.svg"); },
         "Sprites: (folder): no sprite \"enemy_snakes\" for the enemy kind SNAKES"},
        {"bug of a single look", [](auto& r) { fs::remove(r / "Sprites" / "bug_cricket_2.svg"); },
         "Sprites: (folder): the bug Cricket needs two looks or more"},
        {"HUD icon missing", [](auto& r) { fs::remove(r / "Sprites" / "hud_shield.svg"); }, "Sprites: (folder): no sprite \"hud_shield\""},
        {"art type without an atlas", [](auto&) {}, "Config/EnvironmentArtManager.json: /m_arts: no atlas with sprites for the art type GRASS", 0, true},
        // The quiz, fact and tutorial tables.
        {"missing quiz table", [](auto& r) { fs::remove(r / "Config" / "QuizSO.json"); },
         "Config/QuizSO.json: (file): missing: its screen is skipped"},
        {"question whose right answer is no button", [](auto& r) {
             // The index counts the two answer buttons from 1, so 1 and 2 are valid and 3 points
             // past the last button.
             ReplaceIn(r / "Config" / "QuizSO.json", "\"correctAnswerIndex\": 2", "\"correctAnswerIndex\": 3");
         }, "Config/QuizSO.json: /questions/0/correctAnswerIndex: expected 1 or 2"},
        {"question text without French", [](auto& r) {
             // The comma is removed together with the entry, which keeps the list valid JSON.
             // English still holds Q1, so the problem has to name French.
             ReplaceIn(r / "Localization" / "French.json", "{\"key\":\"Q1\",\"value\":\"x\"},", "");
         }, "Config/QuizSO.json: /questions/0/question: text key \"Q1\" has no French translation"},
        {"a tutorial level without content", [](auto& r) {
             // Level 4 lies in the middle of the list, so cutting it with its trailing comma
             // leaves levels 1 to 3 and 5 to 6 correctly joined.
             ReplaceIn(r / "Config" / "TutoPopupManager.json", "{\"level\": 4, \"description\": \"T4\"},", "");
         }, "Config/TutoPopupManager.json: /m_tutoContents: no tutorial for level 4"},
        {"enemy kind without a fact card", [](auto& r) {
             // The fact refers to A1 because both text tables already hold that key.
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
             // The address is a well-formed http: one, so the expected problem has to come from
             // m_appKey.
             test::WriteFile(r / "Config" / "AnalyticsManager.json",
                             R"({"m_collectorAddress": "http://127.0.0.1:8080", "m_appKey": ""})");
         }, "Config/AnalyticsManager.json: /m_appKey: empty while a server address is set"},
        {"leaderboard server without an app key", [](auto& r) {
             // Here m_appKey is left out altogether, and the same problem is expected as for the
             // analytics table.
             test::WriteFile(r / "Config" / "LeaderboardSettings.json", R"({"m_serverUrl": "http://127.0.0.1:8080"})");
         }, "Config/LeaderboardSettings.json: /m_appKey: empty while a server address is set"},
        // Values the game used to take silently while play broke; the game now replaces each.
        {"enemy collider radius below 0", [](auto& r) {
             // A radius must be above 0 and at most 1. This row lies below the range and the next
             // one, with 50, above it.
             test::WriteFile(r / "Config" / "EnemiesManager.json", R"({"m_enemyLooks": [{"m_enemyType": "FIRE", "m_colliderRadius": -1}]})");
         }, "Config/EnemiesManager.json: /m_enemyLooks/0/m_colliderRadius: collider radius -1 is not above 0 and at most 1"},
        {"enemy collider radius of a whole node", [](auto& r) {
             test::WriteFile(r / "Config" / "EnemiesManager.json", R"({"m_enemyLooks": [{"m_enemyType": "AXE", "m_colliderRadius": 50}]})");
         }, "/m_enemyLooks/0/m_colliderRadius: collider radius 50 is not above 0"},
        {"endless countdown start of 0", [](auto& r) {
             test::WriteFile(r / "Config" / "EndlessModeScoreManager.json", R"({"m_endlessModeScores": [{"m_stage": 1, "m_maxScore": 0}]})");
         }, "Config/EndlessModeScoreManager.json: /m_endlessModeScores/0/m_maxScore: countdown start 0 is not above 0"},
        {"endless stage without a countdown row", [](auto& r) {
             // The row for stage 1 is valid, so the first stage found without one is 2.
             test::WriteFile(r / "Config" / "EndlessModeScoreManager.json", R"({"m_endlessModeScores": [{"m_stage": 1, "m_maxScore": 10}]})");
         }, "Config/EndlessModeScoreManager.json: /m_endlessModeScores: no row for stage 2 (every landing would score nothing)"},
        {"complexity row for no stage of its own", [](auto& r) {
             // Only the plain tree exists at this point, so the endless files have to be written
             // before ReplaceIn can read one.
             WriteEndless(r);
             // The fourth row now claims stage 2 as well. It is reported at position 3 and points
             // back to position 1, where the first row for stage 2 stands; both positions count
             // from 0.
             ReplaceIn(r / "EndlessMode" / "Complexity.json", "\"m_stageIndex\": 4", "\"m_stageIndex\": 2");
         }, "EndlessMode/Complexity.json: /complexities/3/m_stageIndex: stage 2 already has row 1"},
        {"complexity row missing: the table is named", [](auto& r) {
             WriteEndless(r);
             // Two steps leave a gap at stage 3. First the row for stage 3 is renamed, so the rows
             // read 1, 2, 4, 4.
             ReplaceIn(r / "EndlessMode" / "Complexity.json", "\"m_stageIndex\": 3", "\"m_stageIndex\": 4");
             // The closing bracket in the search text makes it fit the last row only, not the
             // renamed one before it. The rows 1, 2 and 4 remain, without the repeated stage
             // number that would be a different problem.
             ReplaceIn(r / "EndlessMode" / "Complexity.json", ",{\"m_stageIndex\": 4, \"m_sets\": [-1]}]", "]");
         }, "EndlessMode/Complexity.json: /complexities: no row with m_stageIndex 3 for EndlessStage3.json"},
        {"node speed falling with progress", [](auto& r) {
             WriteEndless(r);
             // Only the first node is changed, to a speed of 2 at the start and 1 at full
             // progress. The limit of 1 after the expected text is on errors alone, so a second
             // report of the same problem would fail the row.
             ReplaceIn(r / "EndlessMode" / "NodeList.json", "\"m_min\": 1, \"m_max\": 2", "\"m_min\": 2, \"m_max\": 1");
         }, "EndlessMode/NodeList.json: /m_nodes/0/m_min: speed 2 at 0 % is above 1 at 100 %", 1},  // once: the endless check runs once
        {"inverted score band", [](auto& r) {
             WriteEndless(r);
             // Within m_minMaxScore, x is the lower end and y the upper end, so swapping them
             // gives a band from 100 down to 0.
             ReplaceIn(r / "EndlessMode" / "Stages" / "EndlessStage2.json", "\"x\": 0, \"y\": 100", "\"x\": 100, \"y\": 0");
         }, "EndlessStage2.json: /m_difficulties/0/m_minMaxScore: the band from 100 to 0 is inverted"},
        {"collectible odds past 100 %", [](auto& r) {
             WriteEndless(r);
             // The value is far above 100, and the message also tells which value the game uses in
             // its place, here the nearest end of the range.
             ReplaceIn(r / "EndlessMode" / "Stages" / "EndlessStage1.json", "\"m_collectibleProbability\": 30", "\"m_collectibleProbability\": 1e9");
         }, "EndlessStage1.json: /m_difficulties/0/m_collectibleProbability: chance 1e+09 is not 0 to 100 percent; using 100"},
        {"collectible maximum below 0", [](auto& r) {
             WriteEndless(r);
             // Below the range the value used is the lower end, 0, just as an excessive chance is
             // cut to its upper end.
             ReplaceIn(r / "EndlessMode" / "Stages" / "EndlessStage1.json", "\"m_maxCollectibles\": 2", "\"m_maxCollectibles\": -1");
         }, "EndlessStage1.json: /m_difficulties/0/m_maxCollectibles: -1 pickups per chunk is not 0 to 1000; using 0"},
        {"node speed multiplier of 0", [](auto& r) {
             ReplaceIn(r / "Stages" / "Stage1.json", "\"m_index\": 1,", "\"m_index\": 1, \"m_speedMultiplier\": 0,");
         }, "Stages/Stage1.json: /m_nodes/1/m_speedMultiplier: speed multiplier 0 would stop every enemy"},
        {"full speed at node 0", [](auto& r) { test::WriteFile(r / "Config" / "EndlessModeStageManager.json", R"({"m_maxNodeCount": 0})"); },
         "Config/EndlessModeStageManager.json: /m_maxNodeCount: 0 is not 1 to 100000"},
        {"full speed never reached", [](auto& r) {
             // The upper limit of 100,000 is checked as well as the lower one, which the row
             // before this covers with 0.
             test::WriteFile(r / "Config" / "EndlessModeStageManager.json", R"({"m_maxNodeCount": 100000000})");
         }, "/m_maxNodeCount: 100000000 is not 1 to 100000"},
        {"sets of no node", [](auto& r) { test::WriteFile(r / "Config" / "EndlessModeStageManager.json", R"({"m_setSize": 0})"); },
         "Config/EndlessModeStageManager.json: /m_setSize: 0 is not 1 to 1000"},
        {"empty skin list", [](auto& r) { test::WriteFile(r / "Config" / "SkinsManager.json", R"({"m_skinsSO": []})"); },
         "Config/SkinsManager.json: /m_skinsSO: the skin list is empty"},
        {"store link to a local file", [](auto& r) {
             test::WriteFile(r / "Config" / "FeedbackManager.json", R"({"m_storePageLink": "file:///etc/passwd"})");
         }, "Config/FeedbackManager.json: /m_storePageLink: \"file:///etc/passwd\" is not a safe https: address"},
        {"feedback mail with more recipients", [](auto& r) {
             // The part after the question mark would add a second recipient once the text is used
             // in a mail link, so anything beyond one plain address is refused.
             test::WriteFile(r / "Config" / "FeedbackManager.json", R"({"m_feedbackMail": "us@geckorun.example?cc=all@corp.example"})");
         }, "/m_feedbackMail: \"us@geckorun.example?cc=all@corp.example\" is not one plain mail address"},
        {"deleted endless stage 4", [](auto& r) {
             WriteEndless(r);
             // The other three stage files stay. The missing one is named by its type, 3, and by
             // the file name expected for it, with 4.
             fs::remove(r / "EndlessMode" / "Stages" / "EndlessStage4.json");
         }, "EndlessMode/Stages: (folder): no endless stage of stage type 3 (EndlessStage4.json)"},
        {"truncated leaderboard settings", [](auto& r) {
             // The text stops inside a string, so the file cannot be parsed at all and the problem
             // is reported for the file and not for a field.
             test::WriteFile(r / "Config" / "LeaderboardSettings.json", R"x({"m_serverUrl": "https://board.exa)x");
         }, "Config/LeaderboardSettings.json: (file): malformed JSON"},
        {"leaderboard at a file: address", [](auto& r) {
             test::WriteFile(r / "Config" / "LeaderboardSettings.json", R"({"m_serverUrl": "file:///tmp/board"})");
         }, "Config/LeaderboardSettings.json: /m_serverUrl: \"file:///tmp/board\" is not an http: or https: server address"},
        {"leaderboard at a javascript: address", [](auto& r) {
             // The raw string needs the delimiter x because the address contains a closing
             // parenthesis followed by a quote, which would end a plain raw string early.
             test::WriteFile(r / "Config" / "LeaderboardSettings.json", R"x({"m_serverUrl": "javascript:alert(1)"})x");
         }, "/m_serverUrl: \"javascript:alert(1)\" is not an http: or https: server address"},
        {"numeric leaderboard app key", [](auto& r) {
             // The key consists of digits, yet it has to be written as a JSON string; a number is
             // not converted.
             test::WriteFile(r / "Config" / "LeaderboardSettings.json", R"({"m_appKey": 12345})");
         }, "Config/LeaderboardSettings.json: /m_appKey: expected a string"},
        {"chunk of two node slots", [](auto& r) {
             WriteEndless(r);
             // The chunk is replaced by one whose only way is 1 -> 2, which is 2 slots against the
             // 4 required.
             test::WriteFile(r / "LevelArts" / "Endless" / "Wood" / "Run.json",
                             R"({"m_endLimit": {"x": 0, "y": 10, "z": 0}, "m_nodes": [{"m_index": 1, "m_nextNodes": [2]}, {"m_index": 2}]})");
         }, "Wood/Run.json: /m_nodes: a way from slot 1 to the end slot passes 2 slots; at least 4 are needed"},
        {"chunk of three slots, which a two-slot node turns into two", [](auto& r) {
             WriteEndless(r);
             // Slot 1 now leads straight to 3, so the way is 1 -> 3 -> 4 with 3 slots. As the name
             // of the row says, a node that takes two slots would bring that down to two, which is
             // why 3 slots are refused too.
             ReplaceIn(r / "LevelArts" / "Endless" / "Wood" / "Run.json", "\"m_nextNodes\": [2]", "\"m_nextNodes\": [3]");
         }, "Wood/Run.json: /m_nodes: a way from slot 1 to the end slot passes 3 slots"},
        {"chunk fork naming its end slot second", [](auto& r) {
             WriteEndless(r);
             // The closing brace in the search text belongs to slot 2, whose links become 3 and 4.
             // Slot 4 is the end slot and stands second, which breaks the rule. The shortcut 1 ->
             // 2 -> 4 also has only 3 slots, but further problems do no harm to the row.
             ReplaceIn(r / "LevelArts" / "Endless" / "Wood" / "Run.json", "\"m_nextNodes\": [3]}", "\"m_nextNodes\": [3, 4]}");
         }, "Wood/Run.json: /m_nodes/1/m_nextNodes: the end slot 4 must come first"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        WriteValidTree(dir.Path());
        // Has to come after WriteValidTree and before the validation, because many rows edit or
        // remove files that the valid tree provides.
        c.breakIt(dir.Path());
        auto problems = ValidateContent(dir.Path());
        bool found = false;
        // Collects the text of every problem, so a failing row shows what was reported in place of
        // the expected text.
        std::string all;
        size_t errors = 0;
        for (auto& p : problems) {
            all += p.Text() + "\n";
            // Both conditions must hold for the same problem. A warning with the right text and an
            // unrelated error do not add up to a match.
            found = found || (p.Text().find(c.expected) != std::string::npos && p.warning == c.warning);
            errors += p.warning ? 0 : 1;
        }
        // EXPECT_TRUE lets the loop go on, so one run reports all rows that fail.
        EXPECT_TRUE(found) << c.name << ": expected " << (c.warning ? "the warning" : "the error") << " \"" << c.expected << "\" in:\n" << all;
        if (c.most) {
            EXPECT_LE(errors, c.most) << c.name << ":\n" << all;
        }
    }
}
