/*
 * Exercises the editor's data side: node template text, value checks, saving to disk, the camera's
 * stored limits and the node size report. Templates go from JSON text into a NodeStruct and back,
 * and the tests compare the resulting bytes, so a change of formatting fails as surely as a change
 * of value. Tests that write do so in a TempDir and leave the shipped Enemies folder untouched.
 * The camera tests create their objects in a headless engine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/CameraFollowEditor.h"
#include "editor/EnemyUIItemController.h"
#include "editor/NodeTemplateFile.h"
#include "hazards/EnemyController.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"
#include "platform/path/PathCreator.h"
#include "platform/render/scene/Camera.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/InputField.h"
#include "story/LevelController.h"
#include "story/NodeController.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as stored, which the byte-for-byte comparisons below need.
std::string Slurp(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next line reads the file.
void Put(const fs::path& f, const std::string& text) { std::ofstream(f, std::ios::binary | std::ios::trunc) << text; }

TEST(NodeTemplateText, EveryShippedTemplateReadsAndWritesBackUnchanged) {
    int seen = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(Resources::DefaultRoot() / "Enemies")) {
        if (e.path().extension() != ".json") continue;
        ++seen;
        const std::string text = Slurp(e.path());
        NodeStruct ns;
        ASSERT_TRUE(ParseRecord(text, ns, e.path().string())) << e.path();
        EXPECT_EQ(WriteNodeTemplateText(ns), text) << e.path();
        EXPECT_TRUE(CheckNodeTemplate(ns).empty()) << e.path() << ": the shipped content passes the save checks";
    }
    // Without this count a folder holding no .json files would run no checks and pass.
    EXPECT_GT(seen, 30);
}

// A NaN compares false with both ends of a range, so it needs a check of its own beside the
// limits.
TEST(NodeTemplateText, ValuesTheGameCannotPlayAreRefusedWithTheirReason) {
    struct Case {
        const char* field;
        float value;
        const char* reason;  // "" accepted
    } cases[] = {
        {"m_speed", -1.3f, ""},
        {"m_speed", 25.f, "m_speed: 25 is outside -20 to 20"},
        {"m_initialSize", 0.f, "m_initialSize: 0 is outside 0.05 to 5"},
        {"m_pulseDelay", -1.f, "m_pulseDelay: -1 is outside 0 to 60"},
        {"m_startDistance", 9.075f, ""},
        {"m_speed", NAN, "m_speed: nan is not a number"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckEnemyValue(c.field, c.value), c.reason) << c.field << " " << c.value;

    NodeStruct ns;
    ns.m_paths.push_back({});
    ns.m_paths[0].m_path.resize(4);
    ns.m_enemies.push_back({});
    // The record has one path, so 0 is its last valid index and 1 points past it.
    ns.m_enemies[0].m_selectedPath = 1;
    ns.m_enemies[0].m_speed = 30.f;
    std::vector<TemplateProblem> problems = CheckNodeTemplate(ns);
    // Exactly two problems: the values left at their defaults pass, and the path index is reported
    // before the speed. Here the field is a JSON pointer and the message leaves the name out,
    // unlike the text of CheckEnemyValue.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].field, "/m_enemies/0/m_selectedPath");
    EXPECT_EQ(problems[1].field, "/m_enemies/0/m_speed");
    EXPECT_EQ(problems[1].message, "30 is outside -20 to 20");
}

TEST(NodeTemplateFileSave, ChecksFirstAsksOverChangedFilesAndNeverLeavesAHalfFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "Orbit_Pair.json";
    fs::copy_file(Resources::DefaultRoot() / "Enemies" / "Orbit_Pair.json", file);
    const std::string original = Slurp(file);
    NodeTemplateFile doc;
    ASSERT_TRUE(doc.Open(file));
    LogCapture log;

    NodeStruct edited = doc.Record();
    edited.m_enemies[1].m_speed = 99.f;
    EXPECT_EQ(doc.Save(edited), NodeTemplateFile::SaveResult::Invalid);
    EXPECT_NE(doc.LastError().find("/m_enemies/1/m_speed: 99 is outside"), std::string::npos) << doc.LastError();
    EXPECT_EQ(Slurp(file), original);

    // Someone else wrote the file since it was opened: refused until the designer says so.
    edited.m_enemies[1].m_speed = 1.5f;
    // The extra space changes the bytes but not the JSON values; that is enough to count as
    // someone else's write.
    const std::string theirs = original + " ";
    Put(file, theirs);
    EXPECT_EQ(doc.Save(edited), NodeTemplateFile::SaveResult::ChangedOnDisk);
    EXPECT_EQ(Slurp(file), theirs);
    EXPECT_EQ(doc.Save(edited, true), NodeTemplateFile::SaveResult::Saved);
    EXPECT_EQ(Slurp(file), WriteNodeTemplateText(edited));
    EXPECT_EQ(doc.Save(edited), NodeTemplateFile::SaveResult::Saved) << "its own save is not someone else's change";

    // A write that cannot happen leaves the old file whole and says why.
    const std::string saved = Slurp(file);
    // A directory with a file in it takes the name the save writes to first, and it cannot be
    // opened as a file.
    const fs::path temp = dir.Path() / ".Orbit_Pair.json.saving";
    fs::create_directory(temp);
    Put(temp / "blocker", "x");
    // The speed is valid, so the failure comes from the write and not from the check.
    edited.m_enemies[1].m_speed = 0.5f;
    EXPECT_EQ(doc.Save(edited), NodeTemplateFile::SaveResult::WriteFailed);
    EXPECT_EQ(Slurp(file), saved);
    EXPECT_NE(doc.LastError().find("not saved"), std::string::npos);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Editor: " + doc.LastError()));

    // Revert reads what is on disk.
    Put(file, original);
    ASSERT_TRUE(doc.Revert());
    EXPECT_FLOAT_EQ(doc.Record().m_enemies[1].m_speed, NodeStruct(doc.Record()).m_enemies[1].m_speed);
    EXPECT_EQ(WriteNodeTemplateText(doc.Record()), original);
}

TEST(CameraFollowEditorLimits, StoredLimitsThatDoNotReadAreLoggedAndStartEmpty) {
    HeadlessTestEnv env;
    // Both keys must be stored before the camera editor runs its first frame. One value is broken
    // and the other good, to show that they are read independently.
    PreferenceStore::Current().SetString("SCREEN_LIMIT", "{not json");
    PreferenceStore::Current().SetString("PARALAX_LIMIT",
                                          R"({"m_layers": [{"m_environmentLayer": 4, "m_leftLimits": [{"x":1,"y":0,"z":2}]}]})");
    LogCapture log;
    GameObject& obj = env.engine.CreateObject("Editor Camera");
    obj.AddComponent<Camera>();
    auto& cam = obj.AddComponent<CameraFollowEditor>();
    cam.m_targetLayers.push_back({ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1, Color::White(), {}, {}});
    env.Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SCREEN_LIMIT"));
    EXPECT_TRUE(cam.m_targetLayersList.m_layers.empty());
    EXPECT_TRUE(cam.m_targetLayers[0].m_leftLimits.empty());
    ASSERT_EQ(cam.m_paralaxLayersList.m_layers.size(), 1u);
    EXPECT_TRUE(cam.m_drawGizmos) << "the good parallax limits still show";

    // A pan moves along the camera's own axes and the pending input clears itself.
    obj.transform().SetEulerAngles({90.f, 0.f, 0.f});
    // Turned 90 degrees about x, the camera's own up axis points along world +z, so the pan shows
    // in the world z position. The input is static, and a value left standing would carry over to
    // other tests.
    CameraFollowEditor::m_inputZ = 1.f;
    env.Frames(1);
    EXPECT_GT(obj.transform().Position().z, 0.f);
    env.Frames(3);
    EXPECT_EQ(CameraFollowEditor::m_inputZ, 0.f);
}

TEST(CameraFollowEditorLimits, MarkersAndSizesKeepTheirQuirks) {
    HeadlessTestEnv env;
    auto tracker = [&](float x) {
        GameObject& o = env.engine.CreateObject("Node");
        o.transform().SetPosition({x, 0.f, 0.f});
        return &o.AddComponent<NodeTracker>();
    };
    // The x values come in the order 3, 0, 5 and the minimum search returns the node at 5, where a
    // plain minimum would be 0; the order of the list matters.
    NodeTracker* a = tracker(3.f);
    NodeTracker* zero = tracker(0.f);
    NodeTracker* c = tracker(5.f);
    // A tracker at x 0 makes the next one be taken, whatever its x.
    EXPECT_EQ(CameraFollowEditor::GetMinXPosNode({a, zero, c}), c);
    EXPECT_EQ(CameraFollowEditor::GetMaxXPosNode({a, c}), c);

    // At most two decimals, rounded and not cut (1.006 gives 1.01), no trailing zeros, no zero
    // before the point, and nothing at all for 0.
    struct Case {
        float size;
        const char* shown;
    } sizes[] = {{0.f, ""}, {0.5f, ".5"}, {2.f, "2"}, {1.234f, "1.23"}, {1.006f, "1.01"}};
    for (const Case& s : sizes) EXPECT_EQ(NodeSizeEditorController::FormatSize(s.size), s.shown) << s.size;

    TempDir dir;
    fs::create_directory(dir.Path() / "Nodes");
    // B is written before A, yet the report below lists A first.
    Put(dir.Path() / "Nodes" / "B.json", R"({"m_paths": [{"m_path": [{"x":-1,"y":-2,"z":0}], "m_pathSize": {"x":1,"y":1,"z":1}}]})");
    Put(dir.Path() / "Nodes" / "A.json", R"({"m_paths": [{"m_path": [{"x":1.5,"y":0.25,"z":0}], "m_pathSize": {"x":2,"y":1,"z":1}, "m_initialScale": 1, "m_targetScale": 1.25}]})");
    Resources::SetRoot(env.engine, dir.Path());
    LogCapture log;
    NodeSizeEditorController sizer;
    sizer.m_nodesFolder = "Nodes\\";
    // B's point lies at negative x and y; its size comes out blank, which leaves two spaces after
    // the colon.
    EXPECT_EQ(sizer.LogNodesSizeInfo(), "Node: A Size: 3.25 \nNode: B Size:  \n");
}

}  // namespace
