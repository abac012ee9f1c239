// Every screen of both scenes in English and in French: translated, and never a raw key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/EngagementContentCheck.h"
#include "app/GameApp.h"
#include "app/scenes/SceneScreens.h"
#include "app/Presentation.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "services/LocalizedText.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Texts that read the same in both languages: names, and the music tracks' titles.
std::set<std::string> Names() {
    std::set<std::string> names{"Gecko Run", "English", "Français"};
    std::ifstream in(std::string(GECKO_DEFAULT_DATA_DIR) + "/Config/SoundManager.json");
    // With exceptions off, a missing or malformed file parses to a discarded value. That is not an
    // object, so the set keeps just its three fixed names.
    const nlohmann::json sound = nlohmann::json::parse(in, nullptr, false);
    if (sound.is_object())
        for (const auto& g : sound.value("m_clipGroups", nlohmann::json::array()))
            if (g.value("soundType", -1) == 2) names.insert(g.value("label", std::string()));
    return names;
}
// Built during static initialisation, before main runs, so an exception escaping Names() would end
// the whole test program.
const std::set<std::string> kNames = Names();

// True for any text without a letter, so "3/5", "1,250" and an empty string all pass. The lambda
// takes unsigned char because isalpha is undefined for the negative values a plain char can give
// on UTF-8 bytes.
bool OnlyNumbers(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

// One headless run of the real game on the menu or in the story, a few frames in.
struct Headless {
    // Must stay declared before app: Options() reads its path while app is being constructed, and
    // reverse destruction keeps the directory until app is gone.
    TempDir data;
    GameApp app;
    Headless(bool story, const std::string& language) : app(Options(story, language)) {
        EXPECT_TRUE(app.Boot());
        app.RunFrames(3);
    }
    ~Headless() { app.Shutdown(); }
    AppOptions Options(bool story, const std::string& language) const {
        AppOptions o;
        o.headless = true;
        o.story = story;
        o.language = language;
        o.dataDir = data.Path().string();
        return o;
    }
};

// The texts on show with each overlay of the scene opened alone over the scene's base screens.
std::map<std::string, std::vector<std::string>> ScreenTexts(const std::string& language, bool story) {
    Headless run(story, language);
    GameApp& app = run.app;
    Engine& engine = app.GetEngine();
    std::map<std::string, std::vector<std::string>> out;
    // Every label on show, in object order.
    auto texts = [&] {
        std::vector<std::string> v;
        for (Label* l : engine.FindObjectsOfType<Label>())
            if (l->Enabled() && !l->PlainText().empty()) v.push_back(l->PlainText());
        return v;
    };
    // Taken before any overlay opens, as the baseline that is subtracted from each overlay's texts
    // below.
    out["(scene)"] = texts();
    for (Canvas* c : engine.FindObjectsOfType<Canvas>(true)) {
        GameObject& root = c->gameObject();
        // Nested canvases come with their root, and a root that is already active is part of the
        // baseline.
        if (!c->IsRootCanvas() || root.ActiveInHierarchy()) continue;
        root.SetActive(true);
        app.RunFrames(1);
        // Read while the overlay is still active. Each baseline text then removes one match only:
        // if the scene and the overlay both show "Play", two are found and one stays with the
        // overlay.
        std::vector<std::string> v = texts();
        root.SetActive(false);
        // Only what the overlay adds.
        for (const std::string& base : out["(scene)"])
            if (auto it = std::find(v.begin(), v.end(), base); it != v.end()) v.erase(it);
        out[root.Name()] = v;
    }
    return out;
}

// Shows a screen from inside a frame, as the game's own events and routines do.
class ShowDuringUpdate : public Behaviour {
public:
    Ref<GameObject> m_target;
    void Update() override {
        if (GameObject* t = m_target.Get()) t->SetActive(true);
        m_target = nullptr;
    }
    const char* TypeName() const override { return "ShowDuringUpdate"; }
};

// The English table's keys that are no English text themselves.
std::set<std::string> TableKeys() {
    std::ifstream in(std::string(GECKO_DEFAULT_DATA_DIR) + "/Localization/English.json");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    std::set<std::string> keys, values;
    if (table.is_object())
        for (const auto& item : table.value("items", nlohmann::json::array())) {
            keys.insert(item.value("key", std::string()));
            values.insert(item.value("value", std::string()));
        }
    for (const std::string& v : values) keys.erase(v);
    return keys;
}

}  // namespace

// Each overlay of both scenes shown in the middle of a frame: the frame that draws it first
// draws no table key.
TEST(ScreenTexts, AScreenShownMidFrameDrawsNoKeyOnItsFirstFrame) {
    const std::set<std::string> keys = TableKeys();
    ASSERT_GT(keys.size(), 100u);
    for (bool story : {false, true}) {
        Headless run(story, "English");
        GameApp& app = run.app;
        app.GetPresentation()->SetDrawing(true);
        auto& drawn = static_cast<NullRenderDevice&>(app.GetPresentation()->Device());
        Engine& engine = app.GetEngine();
        ShowDuringUpdate& shower = engine.CreateObject("ShowDuringUpdate").AddComponent<ShowDuringUpdate>();
        size_t shown = 0;
        for (Canvas* c : engine.FindObjectsOfType<Canvas>(true)) {
            GameObject& root = c->gameObject();
            if (!c->IsRootCanvas() || root.ActiveInHierarchy()) continue;
            shower.m_target = &root;
            app.RunFrames(1);
            ASSERT_TRUE(root.ActiveInHierarchy()) << root.Name();
            ++shown;
            for (const NullRenderDevice::TextDraw& t : drawn.LastFrame().texts)
                EXPECT_EQ(keys.count(t.text), 0u) << (story ? "play: " : "menu: ") << root.Name() << " drew " << t.text;
            root.SetActive(false);
            app.RunFrames(1);
        }
        EXPECT_GT(shown, 5u);
    }
}

TEST(ScreenTexts, EveryScreenSpeaksFrenchAndShowsNoRawKey) {
    for (bool story : {false, true}) {
        auto en = ScreenTexts("English", story);
        auto fr = ScreenTexts("French", story);
        ASSERT_EQ(en.size(), fr.size());
        std::set<std::string> screens;
        for (const auto& e : en) screens.insert(e.first);
        const std::set<std::string> menu{"(scene)", "SettingsOverlay", "CreditsOverlay", "LeaderboardOverlay",
                                         "EndlessModeNotUnlockedOverlay", "ShopOverlay", "EndlessModeOverlay",
                                         "CutscenePanel", "CTAPopup", "ResetProgressConfirm"};
        const std::set<std::string> play{"(scene)", "PauseOverlay", "QuizOverlay", "LevelFailOverlay",
                                         "StageCompleteOverlay", "GameCompleteOverlay", "SkinsOverlay", "SkinUnlockedOverlay",
                                         "UpgradesOverlay", "SettingsOverlay", "CreditsOverlay",
                                         "LeaderboardOverlay", "EndlessModeNotUnlockedOverlay", "CutscenePanel",
                                         "CTAPopup", "RatingDialog", "RatingContentPanel", "FeedbackPrompt", "EndlessRunEndOverlay",
                                         "EndlessStageUnlockedOverlay", "ResetProgressConfirm"};
        EXPECT_EQ(screens, story ? play : menu) << "every overlay of the scene was opened";
        for (const auto& [screen, english] : en) {
            const std::vector<std::string>& french = fr[screen];
            ASSERT_EQ(english.size(), french.size()) << screen;
            if (screen != "(scene)") {
                EXPECT_FALSE(english.empty()) << screen << " shows at least its title";
            }
            for (size_t i = 0; i < english.size(); ++i) {
                for (const std::string* t : {&english[i], &french[i]}) {
                    EXPECT_EQ(t->rfind("Key: ", 0), std::string::npos) << screen << ": raw key " << *t;
                }
                if (kNames.count(english[i]) || OnlyNumbers(english[i])) continue;
                EXPECT_NE(english[i], french[i]) << screen << ": not translated";
            }
        }
    }
}

TEST(ScreenTexts, TheTableCheckKnowsEveryKeyTheScenesShow) {
    // The scenes' own keys, and those the quiz, fact and tutorial tables name.
    std::vector<std::string> listed = SceneLocalizationKeys();
    for (std::string& k : EngagementTextKeys(GECKO_DEFAULT_DATA_DIR)) listed.push_back(std::move(k));
    for (bool story : {false, true}) {
        Headless run(story, "");
        // Passing true brings in inactive objects too, so closed overlays are checked without
        // being opened.
        for (LocalizedText* t : run.app.GetEngine().FindObjectsOfType<LocalizedText>(true))
            if (!t->m_key.empty()) {
                // Checked in one direction: a listed key that no scene object uses does not fail.
                EXPECT_NE(std::find(listed.begin(), listed.end(), t->m_key), listed.end())
                    << t->m_key << " on " << t->gameObject().Name() << " is not in SceneLocalizationKeys";
            }
    }
}


// A screen shown in the middle of a frame (the rating question after a stage) is drawn in the
// player's language from that very frame, never as its table keys.
TEST(ScreenTexts, ARatingQuestionsFirstDrawnFrameIsTranslated) {
    TempDir data;
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.autoplay = true;
    o.dataDir = data.Path().string();
    o.prefs = {{"FEEDBACK_NUMBER_OF_BOOT", 3}, {"STAGE_INDEX", 2}, {"LEVEL_INDEX", 10}};
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    app.GetPresentation()->SetDrawing(true);
    auto& drawn = static_cast<NullRenderDevice&>(app.GetPresentation()->Device());
    GameObject* dialog = nullptr;
    for (int f = 0; f < 3000 && !(dialog && dialog->ActiveInHierarchy()); ++f) {
        app.RunFrames(1);
        if (!dialog) dialog = app.GetEngine().Find("RatingDialog");
    }
    ASSERT_TRUE(dialog && dialog->ActiveInHierarchy()) << "the stage end asked the rating question";
    std::vector<std::string> texts;
    std::string all;  // the lines drawn, in order: a label breaks where its box ends
    for (const NullRenderDevice::TextDraw& t : drawn.LastFrame().texts) {
        texts.push_back(t.text);
        all += t.text + " ";
    }
    EXPECT_NE(all.find("Are you enjoying the game? "), std::string::npos);
    for (const std::string& t : texts) EXPECT_EQ(t.find("RATING_"), std::string::npos) << "raw key drawn: " << t;
    app.Shutdown();
}
