/*
 * Drives the level editor scene as a designer would and checks what reaches the running enemies.
 * The fixture picks a start template, registers the scenes and loads the editor; a panel then
 * leads from its input fields to the EnemyController it edits. A number typed into a field is
 * checked first, and a refused one marks the field and leaves the enemy as it was. An accepted
 * speed sends the enemies back to their start points.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/EngineFinders.h"
#include "app/scenes/EditorScene.h"
#include "app/scenes/SceneBuilders.h"
#include "editor/CameraFollowEditor.h"
#include "editor/EnemyUIItemController.h"
#include "editor/NodeTemplateFile.h"
#include "hazards/EnemyController.h"
#include "platform/core/Log.h"
#include "platform/path/PathCreator.h"
#include "platform/render/scene/Camera.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/InputField.h"
#include "story/LevelController.h"
#include "story/NodeController.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;
namespace fs = std::filesystem;

namespace {

// The editor scene as the game builds it, on the shipped content.
struct EditorScene : ::testing::Test {
    GameTestEnv env;
    void Open(const std::string& name) {
        // The template name must be set before the scene loads; the two frames at the end let the
        // panels and enemies come up.
        SetEditorStartTemplate(name);
        RegisterGameScenes(env.engine);
        env.engine.LoadScene(kEditorScene);
        env.Frames(2);
    }
    // The start template is not held by the engine, so it is reset here for the next test.
    ~EditorScene() override { SetEditorStartTemplate(""); }
    std::vector<EnemyUIItemController*> Panels() {
        std::vector<EnemyUIItemController*> out;
        for (auto* p : env.engine.FindObjectsOfType<EnemyUIItemController>(true))
            if (p->GetEnemyController() && !p->gameObject().IsDestroyed()) out.push_back(p);
        return out;
    }
    static void Type(InputField* f, const std::string& text) {
        // Leaving the field commits the text. Typing 2 after 40 gives 2, so new text replaces the
        // old and does not extend it.
        f->ActivateInputField();
        f->AppendText(text);
        f->DeactivateInputField();
    }
};

TEST_F(EditorScene, EditsShowFromTheStartAndBadNumbersChangeNothing) {
    Open("Orbit_Pair");
    LevelController* lc = LevelController::Instance();
    ASSERT_TRUE(lc && lc->IsLevelEditor());
    std::vector<EnemyUIItemController*> panels = Panels();
    ASSERT_EQ(panels.size(), 2u);
    EnemyUIItemController& p = *panels[0];
    EnemyController& e = *p.GetEnemyController();
    EnemyController& other = *panels[1]->GetEnemyController();
    // The other enemy has to be away from its start, or the replay check further down would prove
    // nothing.
    env.Frames(30);
    ASSERT_GT(other.GetDistanceTravelled(), other.GetStartDist()) << "the enemies move";

    InputField* speed = p.m_enemySpeedInputField.Get();
    // The text is set without callbacks, so the handler is called by hand; 2x must not pass as 2.
    for (const char* bad : {"", "-", "2x"}) {
        speed->SetTextWithoutNotify(bad);
        p.SetEnemySpeed();
        EXPECT_FLOAT_EQ(e.GetDefaultSpeed(), 1.f) << bad;
    }
    EXPECT_TRUE(speed->IsInvalid());
    Type(speed, "40");
    EXPECT_FLOAT_EQ(e.GetDefaultSpeed(), 1.f);
    EXPECT_EQ(speed->InvalidReason(), "m_speed: 40 is outside -20 to 20");
    Type(speed, "2");
    EXPECT_FALSE(speed->IsInvalid());
    EXPECT_FLOAT_EQ(e.GetDefaultSpeed(), 2.f);
    EXPECT_FLOAT_EQ(e.GetSpeed(), 2.f);
    EXPECT_FLOAT_EQ(other.GetDistanceTravelled(), other.GetStartDist()) << "every enemy replays from its start";

    // The start point is a percentage of the path.
    const float length = e.GetEnemyPath()->Length();
    Type(p.m_enemyStartDistInputField.Get(), "50");
    EXPECT_FLOAT_EQ(e.GetStartDist(), length * 0.5f);
    Type(p.m_enemyStartDistInputField.Get(), "150");
    EXPECT_FLOAT_EQ(e.GetStartDist(), length * 0.5f);
    EXPECT_TRUE(p.m_enemyStartDistInputField->IsInvalid());

    // The edited enemy is highlighted; hovering it again changes nothing.
    const Color highlighted = e.GetEnemyColor();
    EXPECT_FALSE(highlighted.r == 1.f && highlighted.g == 1.f && highlighted.b == 1.f);
    // A hover that coloured the enemy again would now use red instead of the colour read above.
    p.SetSelectedColor(Color::Red());
    p.OnHoverUI();
    EXPECT_EQ(e.GetEnemyColor().g, highlighted.g);

    // Removing the enemy takes its panel with it.
    Ref<EnemyUIItemController> panel(&p);
    // Both handles are taken before the removal, because p and e refer to destroyed objects after
    // the next frame.
    Ref<EnemyController> enemy(&e);
    p.RemoveEnemy();
    env.Frames(1);
    EXPECT_FALSE(panel);
    EXPECT_FALSE(enemy);
    ASSERT_EQ(Panels().size(), 1u);
}

}  // namespace
