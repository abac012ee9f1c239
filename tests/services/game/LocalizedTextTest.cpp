/*
 * Puts LocalizedText and TextEventInvoker on real labels in a headless engine and checks what they
 * write, both in the label's own text and in the last frame the null device drew. The fixture
 * installs the UI, creates one canvas and starts the game state; its helpers then hang labels
 * under that canvas. The tests run a frame after adding components so the first texts get written,
 * whereas a language change is expected to rewrite them with no frame at all. Stored preferences
 * supply several of the shown values.
 */
#include <gtest/gtest.h>

#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/UISystem.h"
#include "progression/EconomyManager.h"
#include "progression/UpgradeManager.h"
#include "services/game/LocalizationTestSupport.h"
#include "services/LocalizedText.h"
#include "services/TextEventInvoker.h"

namespace gecko {
namespace {

// A canvas of real UI labels drawn by the null device, on the game's real tables.
struct Labels : ::testing::Test {
    test::LocalizationEnv t{"en"};
    NullRenderDevice device;
    // Built from the engine and the device, so it has to stay declared after both.
    SceneRenderer renderer{t.env.engine, device};
    GameObject* canvas = nullptr;

    void SetUp() override {
        UISystem::Install(t.env.engine, renderer);
        canvas = &UISystem::CreateCanvas(t.env.engine, "Menu");
        GameStateManager::Instance()->Init();
    }
    Label& AddLabel(const std::string& name, const std::string& text) {
        GameObject& o = UISystem::CreateElement(t.env.engine, name, &canvas->transform());
        Label& label = o.AddComponent<Label>();
        label.SetText(text);
        return label;
    }
    // The key travels as the label's own text: AddLabel sets it before LocalizedText is added, and
    // the component later replaces it with the translation.
    LocalizedText& Localized(const std::string& name, const std::string& key) {
        return AddLabel(name, key).gameObject().AddComponent<LocalizedText>();
    }
    static const std::string& TextOf(Component& c) { return c.gameObject().GetComponent<Label>()->Text(); }
};

TEST_F(Labels, SwitchingToFrenchRewritesEveryVisibleLabelAtOnce) {
    LocalizedText& play = Localized("Play", "PLAY_BUTTON");
    // The leading space, lower case and inner space are deliberate: such a loosely written key
    // must still resolve to the "Settings" entry.
    LocalizedText& settings = Localized("Settings", " settings button");
    LocalizedText& hidden = Localized("Credits", "CREDITS_BUTTON");
    TextEventInvoker& progress = AddLabel("Progress", "").gameObject().AddComponent<TextEventInvoker>();
    progress.m_parameterToDisplay = TextEventInvoker::Parameters::STAGE;
    // The stored index is the stage being played, so 3 means two stages are done and the label
    // reads "Stage 2 of 4 completed".
    PreferenceStore::Current().SetInt("STAGE_INDEX", 3);
    t.env.Frames(1);
    // Hidden only after a first frame, so this label has already been active once in English
    // before the language changes behind its back.
    hidden.gameObject().SetActive(false);
    t.env.Frames(1);
    EXPECT_TRUE(device.LastFrameHasText("Play"));
    EXPECT_TRUE(device.LastFrameHasText("Settings"));
    EXPECT_TRUE(device.LastFrameHasText("Stage 2 of 4 completed"));
    EXPECT_FALSE(device.LastFrameHasText("Credits"));

    GameStateManager::LocalizationManager()->SetCurrentLanguage(LANGUAGE::French);
    // No frame in between: the labels changed with the language.
    EXPECT_EQ(TextOf(play), "Jouer");
    EXPECT_EQ(TextOf(settings), "Réglages");
    EXPECT_EQ(TextOf(progress), "Étape 2 sur 4 terminée");
    EXPECT_EQ(PreferenceStore::Current().GetString("m_currentLanguage"), "French");
    // The null device holds the last drawn frame, so another one must be drawn before the French
    // text can be found there.
    t.env.Frames(1);
    EXPECT_TRUE(device.LastFrameHasText("Jouer"));
    EXPECT_FALSE(device.LastFrameHasText("Play"));

    // A label switched off meanwhile speaks French when it shows again.
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(TextOf(hidden), "Crédits");

    GameStateManager::LocalizationManager()->SetCurrentLanguage(LANGUAGE::English);
    EXPECT_EQ(TextOf(play), "Play");
    EXPECT_EQ(TextOf(hidden), "Credits");
}

TEST_F(Labels, ADestroyedLabelIsNoLongerRewritten) {
    LocalizedText& gone = Localized("Gone", "PLAY_BUTTON");
    LocalizedText& kept = Localized("Kept", "BACK_BUTTON");
    t.env.Frames(1);
    t.env.engine.Destroy(&gone.gameObject());
    // Gives the destruction a frame to take effect before the language change goes out to the
    // remaining labels.
    t.env.Frames(1);
    GameStateManager::LocalizationManager()->SetCurrentLanguage(LANGUAGE::French);  // would touch freed memory
    EXPECT_EQ(TextOf(kept), "Retour");
}

TEST_F(Labels, AKeyWithNoEntryShowsTheKeyAndWarnsOnce) {
    // Capturing starts before the label exists, so the warning from its very first lookup is
    // counted.
    LogCapture log;
    LocalizedText& label = Localized("Odd", "no such text");
    t.env.Frames(1);
    EXPECT_EQ(TextOf(label), "Key: NO_SUCH_TEXT");
    // Switching a label off and on makes it look up its text again. After three more lookups the
    // count below must still be one, so the warning is given once per key and not once per lookup.
    for (int i = 0; i < 3; ++i) {
        label.gameObject().SetActive(false);
        label.gameObject().SetActive(true);
        t.env.Frames(1);
    }
    EXPECT_EQ(log.Count("NO_SUCH_TEXT"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Localized text not found: NO_SUCH_TEXT in Localization/English.json"));
    // An empty label stays empty rather than showing "Key: ".
    LocalizedText& empty = Localized("Empty", "");
    t.env.Frames(1);
    EXPECT_EQ(TextOf(empty), "");
}

TEST_F(Labels, ValueLabelsWriteTheirValueBetweenPrefixAndSuffix) {
    using P = TextEventInvoker::Parameters;
    using D = TextEventInvoker::PreferenceDataType;
    PreferenceStore::Current().SetString("PLAYER_NAME", "Gigi");
    PreferenceStore::Current().SetFloat("BEST_TIME", 2.5f);
    UpgradeManager* up = GameStateManager::UpgradeManager();
    // UpdateRemainingLife takes a change, not a new total. Adding 4 minus the current count lands
    // on 4 whatever the run started with: from 1 it adds 3.
    up->UpdateRemainingLife(4 - up->GetRemainingLife());
    // The key matters to the PREFERENCE rows, and one that was never stored shows as 0. The NONE
    // row expects its starting text back without even the brackets, so such a label writes nothing
    // by itself.
    const struct {
        P parameter;
        D type;
        const char* prefKey;
        const char* shown;
    } cases[] = {
        {P::PREFERENCE, D::INT, "NEVER_STORED", "[0]"},
        {P::PREFERENCE, D::STRING, "PLAYER_NAME", "[Gigi]"},
        {P::PREFERENCE, D::FLOAT, "BEST_TIME", "[2.5]"},
        {P::LIFE, D::INT, "", "[4]"},
        {P::ENDLESS_MODE_STAGE, D::INT, "", "[Congratulations! You have unlocked endless mode for stage 0]"},
        {P::NONE, D::INT, "", "untouched"},
    };
    // Kept in the order of the cases, so an index means the same row in both. The later steps rely
    // on this: labels[2] is the float row and labels.back() the NONE row.
    std::vector<TextEventInvoker*> labels;
    for (const auto& c : cases) {
        auto& inv = AddLabel("Value", "untouched").gameObject().AddComponent<TextEventInvoker>();
        inv.m_prefix = "[";
        inv.m_suffix = "]";
        inv.m_parameterToDisplay = c.parameter;
        inv.preferenceDataType = c.type;
        inv.m_prefKey = c.prefKey;
        labels.push_back(&inv);
    }
    t.env.Frames(1);
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(TextOf(*labels[i]), cases[i].shown) << "case " << i;

    // Channel targets: the same frame, numbers as numbers.
    labels.back()->Invoke(7);
    // The NONE label writes nothing of its own accord but still takes a value pushed into it, now
    // with prefix and suffix.
    EXPECT_EQ(TextOf(*labels.back()), "[7]");
    labels.back()->InvokeStr("x");
    EXPECT_EQ(TextOf(*labels.back()), "[x]");
    // The coin balance comes formatted by the economy, without prefix or suffix.
    labels.back()->m_parameterToDisplay = P::MONEY;
    labels.back()->UpdateEconomyText();
    EconomyManager* eco = GameStateManager::EconomyManager();
    // The expected text comes from the economy's own formatter, so the check holds for any
    // starting balance.
    EXPECT_EQ(TextOf(*labels.back()), eco->GetFormattedMoney(eco->Money()));

    // In French a float takes the decimal comma.
    GameStateManager::LocalizationManager()->SetCurrentLanguage(LANGUAGE::French);
    // This is the BEST_TIME row, holding 2.5. The language change alone rewrites it, with no frame
    // and no new value.
    EXPECT_EQ(TextOf(*labels[2]), "[2,5]");
    // This row is declared INT, yet a pushed float is formatted by its own type: 1.25 becomes
    // "1,25" and is not cut to 1.
    labels[0]->Invoke(1.25f);
    EXPECT_EQ(TextOf(*labels[0]), "[1,25]");
}

}  // namespace
}  // namespace gecko
