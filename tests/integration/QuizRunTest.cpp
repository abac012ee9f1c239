// The quiz, its extra chance, the level-fail facts and stage 1's tutorials, through the real
// play scene: taps from the dump's buttons, checks on the dump and the scene's objects.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "engagement/QuizManager.h"
#include "engagement/TutoPopupController.h"
#include "foundation/GameStateManager.h"
#include "hazards/EnemiesManager.h"
#include "integration/GameRun.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "screens/LevelFailUIController.h"
#include "screens/UIController.h"
#include "services/AnalyticsManager.h"
#include "services/LocalizedText.h"
#include "story/LevelController.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Hop left and right until the quiz or the level-fail screen comes up; the one that did.
std::string HopUntilFailure(GameRun& run) {
    // The screens are checked before each hop, so one that is already up is returned without a
    // tap. A hop takes 12 frames, which bounds the search at 150 * 12 = 1800 frames.
    for (int i = 0; i < 150; ++i) {
        for (const char* s : {"QuizOverlay", "LevelFailOverlay"})
            if (run.Shows(s)) return s;
        const float x = (i % 2) ? 800.f : 280.f;
        run.App().GetEngine().Input().QueuePointerDown(x, 700.f);
        run.Step(1);
        run.App().GetEngine().Input().QueuePointerUp(x, 700.f);
        run.Step(11);
    }
    return "";
}

// The quiz's answer button that is right (or wrong).
std::string AnswerButton(bool right) {
    // CheckAnswer is put to answer 1 alone, and answer 2 is taken as its opposite. If answer 1 is
    // wrong, right = true gives false == true, so button 2; right = false gives false == false, so
    // button 1.
    QuizManager* quiz = QuizManager::Instance();
    return quiz->CheckAnswer(1) == right ? "AnswerButton1" : "AnswerButton2";
}

// The whole text is drawn, word after word (the dump lists texts line by line, and labels break
// their lines where their box ends).
bool DumpShowsText(GameRun& run, const std::string& text) {
    const ordered_json dump = run.Dump();
    std::string drawn;
    for (const ordered_json& t : dump["texts"]) drawn += t["text"].get<std::string>() + " ";
    std::string words = text;
    for (char& c : words)
        if (c == '\n') c = ' ';
    return drawn.find(words + " ") != std::string::npos;
}

// The leading fact card's enemy kind, read from its text's key ("FACT_FIRE_2" -> FIRE).
ENEMY_TYPE LeadingFactKind(GameRun& run) {
    LevelFailUIController* c = run.App().GetEngine().FindObjectOfType<LevelFailUIController>();
    // NONE stands for each way of not finding a kind here: no controller, no card, no text object,
    // or a key that no fact lists. A caller has to rule it out before relying on a comparison.
    if (!c || c->Cards().empty() || !c->Cards()[0]) return ENEMY_TYPE::NONE;
    GameObject& card = *c->Cards()[0].Get();
    EXPECT_TRUE(card.ActiveInHierarchy()) << "the leading card is the one shown";
    Transform* text = card.transform().Find(LevelFailUIController::FACT_TEXT);
    if (!text) return ENEMY_TYPE::NONE;
    const std::string key = text->gameObject().GetComponent<LocalizedText>()->m_key;
    EXPECT_TRUE(DumpShowsText(run, text->gameObject().GetComponent<Label>()->Text())) << "the dump reads " << key;
    // The kind comes from the enemy whose fact list holds this exact key, not from the letters of
    // the key, so a key outside the lists gives NONE.
    for (const RandomFact& f : GameStateManager::EnemiesManager()->GetRandomFacts())
        for (const std::string& k : f.m_facts)
            if (k == key) return f.m_enemyType;
    return ENEMY_TYPE::NONE;
}

// Through every failure that first goes to the level-fail screen (the gecko came from a
// level's first node): try again until the quiz is offered. Each attempt leaves the level's
// first node on a power charge, so the blind hops fail further on.
void UntilTheQuiz(GameRun& run) {
    // The ASSERT and FAIL macros return from the function they stand in, which is why this helper
    // is void; they do not by themselves end the calling test.
    for (int attempt = 0; attempt < 6; ++attempt) {
        ASSERT_TRUE(run.Tap("PowerChargeBox"));
        run.Step(90);
        const std::string shown = HopUntilFailure(run);
        if (shown == "QuizOverlay") return;
        // Catches the empty name too, when 150 hops bring up neither screen.
        ASSERT_EQ(shown, "LevelFailOverlay");
        PlayerController* p = PlayerController::FindInScene();
        EXPECT_TRUE(p->GetPreviousTarget() && p->GetPreviousTarget()->IsLevelStart()) << "no quiz only from a level start";
        ASSERT_TRUE(run.Tap("RetryButton"));
    }
    FAIL() << "the quiz never came";
}

}  // namespace

TEST(QuizRun, ARightAnswerPutsTheGeckoBackOnItsNodeAndThePlayGoesOn) {
    GameRun run(Story({{"REMAINING_LIFE", 0}, {"STAGE_INDEX", 2}, {"REMAINING_POWER_CHARGE", 9}}));
    ASSERT_TRUE(run.Booted());
    UntilTheQuiz(run);
    run.Step(kSettle);
    ordered_json dump = run.Dump();
    ASSERT_TRUE(dump["gameOver"].get<bool>());
    for (const char* b : {"AnswerButton1", "AnswerButton2"}) {
        std::optional<ordered_json> button = run.FindButton(b);
        ASSERT_TRUE(button) << b;
        EXPECT_TRUE((*button)["interactable"].get<bool>());
        EXPECT_FALSE((*button)["text"].get<std::string>().empty()) << b << " carries an answer";
    }
    EXPECT_EQ(PreferenceStore::Current().GetInt("CURRENT_QUESTION_INDEX"), 1) << "the first question was asked";
    NodeController* previous = PlayerController::FindInScene()->GetPreviousTarget();
    ASSERT_NE(previous, nullptr);
    const int level = dump["level"].get<int>();

    ASSERT_TRUE(run.Tap(AnswerButton(true)));
    EXPECT_TRUE(DumpShowsText(run, "Correct"));
    EXPECT_FALSE((*run.FindButton("AnswerButton1"))["interactable"].get<bool>()) << "one answer only";
    run.Step(60);
    dump = run.Dump();
    EXPECT_FALSE(dump["gameOver"].get<bool>());
    EXPECT_EQ(dump["level"].get<int>(), level);
    EXPECT_EQ(dump["stage"].get<int>(), 2);
    EXPECT_EQ(dump["player"]["node"].get<int>(), previous->GetNodeIndex());
    EXPECT_FALSE(dump["player"]["moving"].get<bool>());
    for (const char* s : {"QuizOverlay", "LevelFailOverlay"}) EXPECT_FALSE(run.Shows(s)) << s;
    EXPECT_TRUE(UIController::FindInScene()->IsShopButtonInteractable());

    // And the gecko runs again; a second failure in this level goes straight to the level-fail screen.
    EXPECT_EQ(HopUntilFailure(run), "LevelFailOverlay");
}

TEST(QuizRun, AWrongAnswerShowsTheKillersFactAndASecondDeathByItLeadsWithAnother) {
    GameRun run(Story({{"REMAINING_LIFE", 0}, {"STAGE_INDEX", 2}, {"REMAINING_POWER_CHARGE", 9}}));
    ASSERT_TRUE(run.Booted());
    UntilTheQuiz(run);
    run.Step(kSettle);
    const std::string right = (*run.FindButton(AnswerButton(true)))["text"].get<std::string>();
    ASSERT_TRUE(run.Tap(AnswerButton(false)));
    EXPECT_TRUE(DumpShowsText(run, "Wrong"));
    // Read as one run of words, however the label breaks its lines.
    auto words = [](std::string t) {
        std::replace(t.begin(), t.end(), '\n', ' ');
        return t;
    };
    std::string told;
    for (Label* l : run.App().GetEngine().FindObjectsOfType<Label>())
        if (l->gameObject().Name() == "RightAnswer") told = words(l->PlainText());
    EXPECT_EQ(told, "The answer was: " + words(right)) << "a wrong answer teaches the right one";
    run.Step(60);
    EXPECT_FALSE(run.Shows("LevelFailOverlay")) << "the verdict and the right answer stay to be read";
    run.Step(60);
    ASSERT_TRUE(run.Shows("LevelFailOverlay"));
    EXPECT_FALSE(run.Shows("QuizOverlay"));
    EXPECT_TRUE(run.Dump()["gameOver"].get<bool>());
    const ENEMY_TYPE killer = LevelController::Instance()->GetEnemyTypeKilledPlayer();
    ASSERT_NE(killer, ENEMY_TYPE::NONE);
    EXPECT_EQ(LeadingFactKind(run), killer);
    EXPECT_EQ(PreferenceStore::Current().GetString("LAST_ENEMY_KILLED_PLAYER"), EnemyTypeName(killer));
    EXPECT_EQ(PreferenceStore::Current().GetString("LAST_RANDOM_FACT"), EnemyTypeName(killer));
    // One card per enemy kind; the arrows page round.
    LevelFailUIController* carousel = run.App().GetEngine().FindObjectOfType<LevelFailUIController>();
    EXPECT_EQ(carousel->Cards().size(), GameStateManager::EnemiesManager()->GetRandomFacts().size());
    ASSERT_TRUE(run.Tap("PrevFactButton"));
    EXPECT_EQ(carousel->m_currentItemIndex, static_cast<int>(carousel->Cards().size()) - 1);
    ASSERT_TRUE(run.Tap("NextFactButton"));
    EXPECT_EQ(carousel->m_currentItemIndex, 0);

    // The same attempt again: the same enemy catches the gecko.
    ASSERT_TRUE(run.Tap("RetryButton"));
    const std::string shown = HopUntilFailure(run);
    // This third failure brings the call-to-action popup over the screens: closed as a player
    // would, once the taps have stopped and its buttons take them.
    if (run.Shows("CTAPopup")) {
        run.Step(70);
        ASSERT_TRUE(run.Tap("CTACloseButton"));
    }
    if (shown == "QuizOverlay") {
        run.Step(kSettle);
        ASSERT_TRUE(run.Tap(AnswerButton(false)));
        run.Step(120);
    }
    ASSERT_TRUE(run.Shows("LevelFailOverlay"));
    ASSERT_EQ(LevelController::Instance()->GetEnemyTypeKilledPlayer(), killer) << "the replay meets the same enemy";
    const ENEMY_TYPE lead = LeadingFactKind(run);
    EXPECT_NE(lead, killer);
    EXPECT_NE(lead, ENEMY_TYPE::NONE);
    EXPECT_EQ(PreferenceStore::Current().GetString("LAST_RANDOM_FACT"), EnemyTypeName(lead));
}

TEST(QuizRun, WithoutAQuizTableAFailureGoesStraightToTheLevelFailScreen) {
    // The game's content with its Config folder minus the question table.
    TempDir content;
    namespace fs = std::filesystem;
    const fs::path data = GECKO_DEFAULT_DATA_DIR;
    // Config cannot be linked as a whole, or the question table would come along with it. It is
    // made as a real folder, and its entries are linked one by one without QuizSO.json.
    for (const fs::directory_entry& e : fs::directory_iterator(data))
        if (e.path().filename() != "Config") fs::create_symlink(e.path(), content.Path() / e.path().filename());
    fs::create_directory(content.Path() / "Config");
    for (const fs::directory_entry& e : fs::directory_iterator(data / "Config"))
        if (e.path().filename() != "QuizSO.json") fs::create_symlink(e.path(), content.Path() / "Config" / e.path().filename());
    AppOptions o = Story({{"REMAINING_LIFE", 0}, {"STAGE_INDEX", 2}, {"REMAINING_POWER_CHARGE", 9}});
    o.resources = content.Path().string();
    // Both the capture and the folder are declared before the run: the capture has to hear the
    // boot messages, and destruction in reverse order keeps the content in place until the run is
    // gone.
    LogCapture log;
    GameRun run(o);
    ASSERT_TRUE(run.Booted());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "QuizSO.json: /questions: no question to ask"));
    // Until a failure the quiz would have asked about (not from a level's first node).
    bool askable = false;
    for (int attempt = 0; attempt < 6 && !askable; ++attempt) {
        ASSERT_TRUE(run.Tap("PowerChargeBox"));
        run.Step(90);
        ASSERT_EQ(HopUntilFailure(run), "LevelFailOverlay");
        NodeController* previous = PlayerController::FindInScene()->GetPreviousTarget();
        askable = previous && !previous->IsLevelStart();
        if (!askable) {
            ASSERT_TRUE(run.Tap("RetryButton"));
        }
    }
    // Failures from first nodes alone would look the same with a question table in place, so at
    // least one askable failure is needed to prove the point.
    EXPECT_TRUE(askable);
}

TEST(QuizRun, TheMenuButtonOfTheLevelFailScreenLeavesThePlay) {
    GameRun run(Story({{"REMAINING_LIFE", 0}, {"STAGE_INDEX", 2}, {"REMAINING_POWER_CHARGE", 9}}));
    ASSERT_TRUE(run.Booted());
    if (HopUntilFailure(run) == "QuizOverlay") {
        run.Step(kSettle);
        ASSERT_TRUE(run.Tap(AnswerButton(false)));
        run.Step(120);
    }
    ASSERT_TRUE(run.Shows("LevelFailOverlay"));
    run.Step(kSettle);
    ASSERT_TRUE(run.Tap("MenuButton"));
    EXPECT_EQ(run.Scene(), "Main_Game_Menu_Screen");
}

TEST(TutorialRun, AFreshStageOneShowsTheSixTutorialsInOrderAndRevealsTheTopBar) {
    AppOptions o = Story();
    o.autoplay = true;
    GameRun run(o);
    ASSERT_TRUE(run.Booted());
    const std::vector<std::string> panels{"TapToMoveTuto",           "TimeYourMovementTuto", "TapToChargeTuto",
                                          "ChoosingDirectionTuto",   "TapToLandOnBugTuto",   "BuyUpgradeTuto"};
    // What each panel finds shown of the top bar: power charge, coins, shop.
    const std::vector<std::vector<bool>> boxes{{false, false, false}, {false, false, false}, {true, false, false},
                                               {true, false, false},  {true, true, false},   {true, true, true}};
    std::vector<std::string> seen;
    UIController* ui = UIController::FindInScene();
    auto shown = [](const Ref<GameObject>& o) { return o && o->ActiveInHierarchy(); };
    for (int frame = 0; frame < 8000 && run.Dump()["stage"].get<int>() == 1; frame += 10) {
        for (const std::string& s : run.Screens())
            if (std::find(panels.begin(), panels.end(), s) != panels.end() &&
                std::find(seen.begin(), seen.end(), s) == seen.end()) {
                seen.push_back(s);
                const size_t i = seen.size() - 1;
                if (i < boxes.size()) {
                    EXPECT_EQ(shown(ui->m_PowerChargeBox), boxes[i][0]) << s;
                    EXPECT_EQ(shown(ui->m_EnergyBox), boxes[i][1]) << s;
                    EXPECT_EQ(shown(ui->m_BuyUpgradeButtonBox), boxes[i][2]) << s;
                }
                if (s == "TapToMoveTuto") {
                    EXPECT_EQ(run.Dump()["powerCharges"].get<int>(), TutoPopupController::TUTORIAL_POWER_CHARGES);
                    EXPECT_FALSE(shown(ui->m_LevelInfoBox));
                }
                if (s == "ChoosingDirectionTuto") {
                    EXPECT_TRUE(run.Shows("ChoosingDirectionOverlay"));
                }
            }
        run.Step(10);
    }
    EXPECT_EQ(seen, panels);
    EXPECT_EQ(PreferenceStore::Current().GetInt("TUTO_COMPLETED"), 1);
    for (const Ref<GameObject>* box : {&ui->m_PowerChargeBox, &ui->m_EnergyBox, &ui->m_BuyUpgradeButtonBox,
                                       &ui->m_LevelInfoBox, &ui->m_LifeBox})
        EXPECT_TRUE(shown(*box)) << "the whole top bar is back on stage 2";
    const AnalyticsManager* analytics = GameStateManager::AnalyticsManager();
    EXPECT_EQ(analytics->CountEvents("FTUE"), 6);
    const AnalyticsManager::Event* last = analytics->LastEvent("FTUE");
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->parameters.size(), 3u);
    EXPECT_EQ(last->parameters[1], EventParameter::Integer("ftue_step", 6));
}
