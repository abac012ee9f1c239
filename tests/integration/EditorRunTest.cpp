// The level editor as a designer meets it: a headless run driven by a tap-and-type script
// edits an enemy of a node template, saves it into a copy of the content, and the saved
// template then plays in a story stage with the new values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "app/scenes/EditorScene.h"
#include "editor/NodeTemplateFile.h"
#include "hazards/EnemyController.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "story/NodeController.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Serves as the file's name, the editor's template option and the node name in the stage, so the
// three have to stay equal.
constexpr const char* kTemplate = "Orbit_Twin_Counter";

// Binary mode keeps the bytes as they are for the exact comparison later. A file that does not
// open gives an empty text.
std::string Slurp(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Options come by value, so the caller's set keeps its own data folder setting. Each start in this
// test gets a separate folder, which has to outlive the app.
std::unique_ptr<GameApp> Boot(AppOptions o, const TempDir& data) {
    o.headless = true;
    o.dataDir = data.Path().string();
    auto app = std::make_unique<GameApp>(o);
    EXPECT_TRUE(app->Boot());
    return app;
}

// Enemy panels repeat the same control names, so the panel is needed to tell them apart; "" stands
// for controls outside them. The pointer leads into the editor state passed in, or is null if
// nothing matches.
const ordered_json* Control(const ordered_json& editor, const std::string& name, const std::string& panel) {
    for (const ordered_json& c : editor["controls"])
        if (c["name"] == name && c["panel"] == panel) return &c;
    return nullptr;
}

ordered_json Tap(long long frame, float x, float y) { return {{"frame", frame}, {"x", x}, {"y", y}}; }
// rowsBelow moves the tap down by whole heights of the control. With y 100, height 40 and 2 rows,
// the tap lands at 100 + 40 * 2.5 = 200.
ordered_json TapMiddle(long long frame, const ordered_json& control, float rowsBelow = 0.f) {
    const ordered_json& r = control["rect"];
    const float h = r["height"].get<float>();
    return Tap(frame, r["x"].get<float>() + r["width"].get<float>() * 0.5f, r["y"].get<float>() + h * (0.5f + rowsBelow));
}

TEST(EditorRun, ATypedSpeedAndAChosenPathAreSavedAndPlayInAStory) {
    TempDir content, data1, data2, data3, story;
    // The editor saves into its resource folder, so it works on a copy and the real content stays
    // as it is.
    fs::copy(Resources::DefaultRoot(), content.Path(), fs::copy_options::recursive);
    const fs::path file = content.Path() / "Enemies" / (std::string(kTemplate) + ".json");
    NodeStruct original;
    ASSERT_TRUE(ParseRecord(Slurp(file), original, file.string()));
    // The edit picks the second path for an enemy on the first, so both have to hold or the choice
    // would change nothing.
    ASSERT_GE(original.m_paths.size(), 2u);
    ASSERT_EQ(original.m_enemies[0].m_selectedPath, 0);

    AppOptions o;
    o.resources = content.Path().string();
    o.editor = true;
    o.editorTemplate = kTemplate;
    // Where the controls are, from the editor's own description of its screen.
    ordered_json layout;
    {
        // This first start only reads the layout. The block ends it before the second app boots
        // with the script.
        auto app = Boot(o, data1);
        app->RunFrames(3);
        layout = DescribeEditor(app->GetEngine());
        app->Shutdown();
    }
    ASSERT_EQ(layout["template"], kTemplate);
    ASSERT_TRUE(layout["isLevelEditor"].get<bool>());
    const std::string panel = "Enemy Panel 1";
    const ordered_json* speed = Control(layout, "Speed", panel);
    const ordered_json* path = Control(layout, "Path", panel);
    const ordered_json* size = Control(layout, "Start size", panel);
    const ordered_json* save = Control(layout, "Save", "");
    ASSERT_TRUE(speed && path && size && save);

    // Steps are some frames apart so that a tap has taken effect before the typing or the next tap
    // that relies on it.
    ordered_json script = ordered_json::array();
    script.push_back(TapMiddle(10, *speed));
    script.push_back({{"frame", 13}, {"text", "2.5"}});  // focusing selected the old value
    script.push_back({{"frame", 14}, {"key", "Return"}});
    script.push_back(TapMiddle(20, *path));      // opens the list of paths
    script.push_back(TapMiddle(24, *path, 2.f)); // the second item: path "2"
    script.push_back(TapMiddle(30, *size));
    script.push_back({{"frame", 33}, {"text", "99"}});  // beyond what the game accepts
    script.push_back({{"frame", 34}, {"key", "Return"}});
    script.push_back(TapMiddle(40, *save));
    const fs::path scriptFile = content.Path() / "edit.json";
    // The unnamed stream closes at the end of the statement, so the script is complete on disk
    // before the app reads it.
    std::ofstream(scriptFile) << script.dump();

    o.script = scriptFile.string();
    ordered_json after;
    {
        auto app = Boot(o, data2);
        // Runs ten frames past the tap on Save at frame 40.
        app->RunFrames(50);
        after = DescribeEditor(app->GetEngine());
        app->Shutdown();
    }
    EXPECT_EQ(after["lastSave"], "saved") << after["status"];
    const ordered_json& first = after["enemies"][0];
    EXPECT_FLOAT_EQ(first["speed"].get<float>(), 2.5f);
    // Paths are counted from 0 in the data and from 1 on the screen, so item "2" is index 1.
    EXPECT_EQ(first["path"], 1);
    // A refused value does not hold up the save: the field stays marked, and the file keeps the
    // old start size, as the comparison below proves.
    const ordered_json* refused = Control(after, "Start size", panel);
    ASSERT_TRUE(refused);
    EXPECT_TRUE((*refused)["invalid"].get<bool>());
    EXPECT_NE(after["fieldMessage"].get<std::string>().find("m_initialSize: 99 is outside"), std::string::npos)
        << after["fieldMessage"];

    // The file holds exactly the two edits; everything else is as it was written.
    NodeStruct expected = original;
    expected.m_enemies[0].m_speed = 2.5f;
    expected.m_enemies[0].m_selectedPath = 1;
    EXPECT_EQ(Slurp(file), WriteNodeTemplateText(expected));
    // The save goes through a hidden file next to the template, which must be gone once it is
    // done.
    EXPECT_FALSE(fs::exists(file.parent_path() / ("." + file.filename().string() + ".saving")));

    // A story stage whose second node uses the saved template.
    fs::copy(fs::path(GECKO_TEST_FIXTURES) / "story", story.Path(), fs::copy_options::recursive);
    fs::copy_file(file, story.Path() / "Enemies" / file.filename());
    const fs::path stage = story.Path() / "Stages" / "Stage1.json";
    std::string stageText = Slurp(stage);
    const std::string from = "\"m_nodeName\": \"Orbit\"";
    ASSERT_NE(stageText.find(from), std::string::npos);
    stageText.replace(stageText.find(from), from.size(), std::string("\"m_nodeName\": \"") + kTemplate + "\"");
    std::ofstream(stage, std::ios::binary | std::ios::trunc) << stageText;

    AppOptions play;
    play.resources = story.Path().string();
    play.story = true;
    auto app = Boot(play, data3);
    app->RunFrames(5);
    NodeController* node = nullptr;
    // The node is switched on only further down, so inactive objects have to be searched as well.
    for (NodeController* n : app->GetEngine().FindObjectsOfType<NodeController>(true))
        if (n->gameObject().Name() == kTemplate) node = n;
    ASSERT_NE(node, nullptr);
    std::vector<EnemyController*> enemies = node->GetEnemies();
    ASSERT_EQ(enemies.size(), original.m_enemies.size());
    EXPECT_FLOAT_EQ(enemies[0]->GetDefaultSpeed(), 2.5f);
    EXPECT_EQ(enemies[0]->GetSelectedPath(), 1);
    EXPECT_EQ(enemies[0]->GetEnemyPath(), node->GetPath(1));
    // The second enemy was not edited and shows that the new speed went to the first one alone.
    EXPECT_FLOAT_EQ(enemies[1]->GetDefaultSpeed(), original.m_enemies[1].m_speed);
    // It runs at the new speed (times the stage node's multiplier) once its node is on.
    node->gameObject().SetActive(true);
    const float before = enemies[0]->GetDistanceTravelled();
    app->RunFrames(30);
    // Thirty frames at 60 a second are 0.5 s, so a multiplier of 1 gives 2.5 * 0.5 = 1.25 units.
    EXPECT_NEAR(enemies[0]->GetDistanceTravelled() - before, 2.5f * node->GetSpeedMultiplier() * 0.5f, 0.1f);
    app->Shutdown();
}

}  // namespace
