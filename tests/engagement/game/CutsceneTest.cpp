/*
 * Tests the cutscene panel, the scaling of its pictures, the parser for cutscene files and the
 * cutscenes the game ships. Panel builds the real UI inside a registered scene, because the label
 * of the last button depends on the scene's name. Tests then step through slides and watch the
 * index, the dots, the button's text key, the click sounds and the closing callback. The parser is
 * fed JSON text directly, with a callback that says which pictures exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/StoryPromptScreens.h"
#include "engagement/CutscenesManager.h"
#include "foundation/GameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/CutsceneImageResizer.h"
#include "screens/CutsceneUIController.h"
#include "screens/UIController.h"
#include "services/LocalizedText.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Makes n slides with numbered names, the second one without a picture so that the fallback can be
// checked. Zero gives an empty list.
CutsceneSO Slides(int n) {
    CutsceneSO c;
    c.m_cutsceneName = "Test";
    for (int i = 1; i <= n; ++i) c.m_cutsceneItems.push_back({i == 2 ? "" : "cutscene_0_" + std::to_string(i),
                                                              "CUTSCENE_0_" + std::to_string(i)});
    return c;
}

// The real panel, built as the scenes build it, in a scene of the given name.
struct Panel {
    // Owns the engine in which the panel lives. The scene builder and the sound listener capture
    // this, so a Panel has to stay where it was constructed.
    GameTestEnv env;
    CutsceneUIController* c = nullptr;
    int clicks = 0;
    int closed = 0;
    std::shared_ptr<ResponseEvent<std::string>> sfx = std::make_shared<ResponseEvent<std::string>>();
    explicit Panel(const std::string& scene) {
        env.engine.RegisterScene(scene, 90, [this](Engine& e) {
            UIController& ui = e.CreateObject("UIController").AddComponent<UIController>();
            c = &BuildCutscenePanel(e, ui, [this] { ++closed; });
        });
        env.engine.LoadScene(scene);
        env.Frames(2);
        // Adds one for the click sound and nothing for other sounds. Registered after the scene
        // has loaded, so the count starts with the test's own actions.
        sfx->AddListener([this](const std::string& name) { clicks += name == "SFX_GENERIC_CLICK"; });
        env.registry->m_onSfxRequested->RegisterListener(sfx.get());
    }
    // Reads the text key instead of the displayed words, so the result doesn't depend on the
    // language.
    std::string NextKey() const {
        return c->m_nextButton->gameObject().GetComponentInChildren<Label>(true)->gameObject().GetComponent<LocalizedText>()->m_key;
    }
    void Next() {
        c->m_nextButton->Press();
        env.Frames(1);
    }
    // Destroyed dots can still be listed as children, so they are left out of the count.
    int Dots() const {
        int n = 0;
        for (Transform* t : c->m_cutscenePaginationContainer->transform().Children()) n += !t->gameObject().IsDestroyed();
        return n;
    }
};

}  // namespace

// A cutscene of one slide (or none: the template slide alone) starts on its last slide: its
// button must lead on at once, or the player is stuck on it.
TEST(Cutscene, OneSlideShowsOneDotAndItsButtonLeadsOn) {
    // With no slides the template itself counts as the single slide, so both cases must give one
    // dot and a count of 1.
    for (int slides : {1, 0}) {
        SCOPED_TRACE(slides);
        Panel p("Main_Game_Menu_Screen");
        p.c->Init(Slides(slides));
        p.env.Frames(1);
        EXPECT_EQ(p.Dots(), 1);
        EXPECT_EQ(p.c->SlideCount(), 1);
        EXPECT_EQ(p.NextKey(), "CUTSCENE_START");
        p.c->PrevSlide();
        EXPECT_EQ(p.NextKey(), "CUTSCENE_START") << "back on the only slide changes nothing";
        p.Next();
        // One press closes the panel, and the single click shows that the earlier step back made
        // no sound.
        EXPECT_EQ(p.closed, 1);
        EXPECT_EQ(p.clicks, 1);
    }
}

// Walks three slides to the end: two presses move the index from 0 to 2, a step back gives 1, one
// press returns to 2 and the next closes. The last button's key is CONTINUE_BUTTON in the gameplay
// scene and CUTSCENE_START on the menu, while the other slides use CUTSCENE_NEXT.
TEST(Cutscene, TheLastSlidesButtonStartsOnTheMenuAndContinuesInThePlay) {
    for (const char* scene : {"Main_Game_Menu_Screen", "GameplayScene"}) {
        Panel p(scene);
        SCOPED_TRACE(scene);
        p.c->Init(Slides(3));
        p.env.Frames(1);
        EXPECT_EQ(p.Dots(), 3);
        // Back on the first slide: nothing, not even the click.
        p.c->PrevSlide();
        EXPECT_EQ(p.c->m_currentIndex, 0);
        EXPECT_EQ(p.clicks, 0);
        p.Next();
        p.Next();
        EXPECT_EQ(p.c->m_currentIndex, 2);
        EXPECT_EQ(p.clicks, 2);
        EXPECT_EQ(p.NextKey(), std::string(scene) == "GameplayScene" ? "CONTINUE_BUTTON" : "CUTSCENE_START");
        // Only the shown slide is active, and it is the one the dot says.
        const auto& slides = p.c->m_cutsceneItemsContainer->transform().Children();
        int active = 0;
        for (Transform* t : slides) active += t->gameObject().ActiveSelf();
        EXPECT_EQ(active, 1);
        p.c->PrevSlide();
        EXPECT_EQ(p.NextKey(), "CUTSCENE_NEXT") << "stepping back makes it a next button again";
        p.Next();
        p.Next();  // the closing sequence
        // Closing takes more than the press itself, so let it run before looking at the callback
        // and the panel.
        p.env.Frames(2);
        EXPECT_EQ(p.closed, 1);
        EXPECT_FALSE(p.c->gameObject().ActiveSelf());
        // A slide without its own picture keeps the one it had.
        Image* second = slides[1]->gameObject().GetComponentInChildren<Image>(true);
        // Slides gives the second item an empty picture name, so its image must still hold the
        // first slide's.
        EXPECT_EQ(second->sprite, "cutscene_0_1");
    }
}

TEST(Cutscene, PicturesFitTheScreensProportions) {
    struct Row {
        float sw, sh, w, h, scale;
    };
    // The expected scales match 2 - (w/h) / (sw/sh), rounded to two decimals. A 150x100 screen
    // with a 200x100 picture gives 2 - 2/1.5 = 0.67; swapped, it is 2 - 1.5/2 = 1.25. Only
    // proportions matter, so a picture twice the screen's size in both directions keeps 1.
    const Row rows[] = {{150, 100, 200, 100, 0.67f}, {200, 100, 150, 100, 1.25f}, {540, 960, 1080, 1920, 1.f}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(CutsceneImageResizer::FitScale(r.sw, r.sh, r.w, r.h), r.scale);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(CutsceneImageResizer::SpriteSize("cutscene_0_1"), (Vector2{540.f, 960.f}));
}

TEST(Cutscene, BrokenCutsceneFilesAreSkippedWithTheirFileAndField) {
    auto exists = [](const std::string& name) { return name == "cutscene_ok"; };
    struct Row {
        const char* text;
        bool shown;           // something is left to show
        size_t slides;
        const char* field;    // the problem reported
    };
    // Unreadable JSON, a wrong type and an empty list leave nothing to show. A slide without text
    // costs only that slide, so one of two remains. An unknown picture is reported, yet its slide
    // stays because the text can still be read.
    const Row rows[] = {
        {R"({"m_cutsceneItems": [)", false, 0, "(file)"},
        {R"({"m_cutsceneItems": 3})", false, 0, "(file)"},
        {R"({"m_cutsceneItems": []})", false, 0, "/m_cutsceneItems"},
        {R"({"m_cutsceneItems": [{"m_cutsceneImage": "cutscene_ok"}, {"m_cutsceneText": "T"}]})", true, 1,
         "/m_cutsceneItems/0/m_cutsceneText"},
        {R"({"m_cutsceneItems": [{"m_cutsceneImage": "nope", "m_cutsceneText": "T"}]})", true, 1,
         "/m_cutsceneItems/0/m_cutsceneImage"},
    };
    for (const Row& r : rows) {
        std::vector<CutsceneProblem> problems;
        auto c = CutscenesManager::ParseCutscene(r.text, "Cutscenes/Test.json", problems, exists);
        SCOPED_TRACE(r.text);
        EXPECT_EQ(c != nullptr, r.shown);
        if (c) {
            EXPECT_EQ(c->m_cutsceneItems.size(), r.slides);
        }
        // Every row must report something, including those that still yield a cutscene; stop here,
        // as front() on an empty list would be undefined.
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front().file, "Cutscenes/Test.json");
        EXPECT_EQ(problems.front().field, r.field);
    }
}

TEST(Cutscene, TheGamesCutscenesAreOpeningOnePerStageAndTheEnding) {
    GameTestEnv env;
    CutscenesManager& m = *env.registry->m_cutscenesManager;
    ASSERT_EQ(m.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const CutsceneSO* c = m.GetCutscene(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_GE(c->m_cutsceneItems.size(), 3u);
        EXPECT_LE(c->m_cutsceneItems.size(), 5u);
        // The parser lets a slide through without a usable picture, but the shipped cutscenes are
        // held to naming one on each slide.
        for (const CutsceneItem& item : c->m_cutsceneItems) EXPECT_FALSE(item.m_cutsceneImage.empty());
    }
    // One past the last index gives null, which callers can test for.
    EXPECT_EQ(m.GetCutscene(5), nullptr);
}
