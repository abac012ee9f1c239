/*
 * Adds the quiz, the fact carousel and the tutorial panels to screens that already exist. In the
 * quiz, QuizManager passes a question to QuizUI through a callback, a tap goes to the AnswerUI on
 * its button, and feedback sequences show the verdict and take the card away. The carousel's
 * controller gets a container with one card and is paged by two arrows. The tutorial parts are
 * made inactive and handed to TutoPopupController, together with boxes copied from the
 * UIController, which must therefore be filled in first.
 */
#include "app/scenes/EngagementScreens.h"

#include <memory>

#include "engagement/QuizManager.h"
#include "engagement/TutoPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "screens/LayoutKit.h"
#include "screens/LevelFailUIController.h"
#include "screens/QuizUI.h"
#include "screens/UIController.h"

namespace gecko {

using namespace OverlayKit;

namespace {

constexpr Vector2 kTop{0.5f, 1.f};

// The result is used without a test, so the button must have a label somewhere under it; an
// inactive one counts too.
Label& ButtonLabel(Button& b) { return *b.gameObject().GetComponentInChildren<Label>(true); }

}  // namespace

void BuildQuizContent(Engine& engine, UIController& ui, ScreenOverlay& quiz, QuizSO* questions) {
    Transform& qc = quiz.content->transform();
    // Manager and QuizUI live on an object of their own outside the card, so switching the card
    // off leaves them running.
    GameObject& host = engine.CreateObject("QuizManager");
    auto& manager = host.AddComponent<QuizManager>();
    manager.m_quizSO = questions;
    auto& quizUI = host.AddComponent<QuizUI>();

    // Stacked by the kit: the message, the question, the two answers, the verdict's place.
    Label& question = AddText(engine, qc, "QuestionText", "", 46, kTop, {}, {760.f, 240.f});
    LayoutKit::WrapText(question);
    quizUI.m_questionText = &question;
    GameObject& answers = UISystem::CreateElement(engine, "Answers", &qc);
    // The height starts at 0 and fitHeight grows it to hold both buttons, at least 360 for two of
    // 180. With stretchWidth off the buttons keep their own width of 740.
    answers.GetComponent<RectTransform>()->sizeDelta = {760.f, 0.f};
    LayoutKit::VerticalLayout& answerStack = answers.AddComponent<LayoutKit::VerticalLayout>();
    answerStack.stretchWidth = false;
    answerStack.fitHeight = true;
    // The verdict (and after a wrong answer the right one) comes and goes in a place kept for
    // it, so the card does not jump.
    GameObject& verdictRow = UISystem::CreateElement(engine, "VerdictRow", &qc);
    verdictRow.GetComponent<RectTransform>()->sizeDelta = {760.f, 200.f};
    // The verdict takes the top 90 of the row and the right answer, centred at -145 and 110 high,
    // the rest from 90 to 200, so together they fill the kept place exactly.
    Label& verdict = AddText(engine, verdictRow.transform(), "AnswerVerdict", "", 60, kTop, {0.f, -45.f}, {760.f, 90.f});
    verdict.effect = TextEffect::OnScenery(verdict.fontSize);
    verdict.effect.color = Color{0.f, 0.f, 0.f, 1.f};  // pure red and green read only on a black rim
    verdict.gameObject().SetActive(false);
    Label& rightAnswer = AddText(engine, verdictRow.transform(), "RightAnswer", "", 34, kTop, {0.f, -145.f},
                                 {700.f, 110.f});
    LayoutKit::WrapText(rightAnswer);
    rightAnswer.gameObject().SetActive(false);

    // One sequence serves both answers: playing it switches the verdict label on.
    auto& verdictFeedback = ui.gameObject().AddComponent<FeedbackSequence>();
    verdictFeedback.AddStep<ActivateStep>().target = &verdict.gameObject();
    // Answers count from 1, and m_answerIndex keeps that count; an index from 0 would not match
    // the texts of answer 1 and answer 2.
    for (int i = 1; i <= 2; ++i) {
        Button& b = AddTextButton(engine, answers.transform(), "AnswerButton" + std::to_string(i), "",
                                  ButtonStyle::Secondary, kTop, {}, {740.f, 180.f});
        Label& text = ButtonLabel(b);
        text.fontSize = 40;
        (i == 1 ? quizUI.m_answer1Text : quizUI.m_answer2Text) = &text;
        quizUI.m_answerButtons.emplace_back(&b);
        auto& answer = b.gameObject().AddComponent<AnswerUI>();
        answer.m_answerIndex = i;
        // Both answers share the verdict label, the right-answer label and the sequence, so only
        // one verdict can stand on the card at a time.
        answer.m_answerTextFeedback = &verdict;
        answer.m_rightAnswerText = &rightAnswer;
        answer.m_answerFeedback = &verdictFeedback;
        Ref<AnswerUI> ref(&answer);
        OnClick(b, answer, [ref] {
            if (AnswerUI* a = ref.Get()) a->OnClick();
        });
    }
    Ref<QuizUI> quizRef(&quizUI);
    // The new texts go in before the buttons are enabled, so a tap cannot answer a question that
    // is not on the card yet.
    manager.m_showQuestion = [quizRef](const QuestionModel& q) {
        if (QuizUI* u = quizRef.Get()) {
            u->LoadQuestion(q);
            u->EnableAnswersButtons();
        }
    };
    // A new question comes without the last verdict.
    for (Label* l : {&verdict, &rightAnswer}) {
        auto& hide = quiz.show->AddStep<ActivateStep>();
        hide.target = &l->gameObject();
        // The step has to be told to switch off, since the verdict's own sequence uses the same
        // kind of step, with only a target set, to switch on.
        hide.active = false;
    }

    // A right answer: the verdict a moment, then the quiz slides away.
    auto wait = std::make_unique<WaitStep>();
    wait->duration = kQuizVerdictSeconds;
    // Put in front of the steps that are already there; at the end it would hold up the sequence
    // only after the card had gone. The pause applies whenever this hide sequence is played.
    quiz.hide->steps.insert(quiz.hide->steps.begin(), std::move(wait));
    ui.m_hideQuizFeedback = quiz.hide;
}

// Puts one card, a picture with its text, into the container and the paging controller on the fail
// screen's root. The controller receives only the container, which is why the card's children take
// their names from its constants.
void BuildFactCarousel(Engine& engine, UIController& ui, GameObject& failRoot, GameObject& container,
                       Transform& content) {
    GameObject& card = UISystem::CreateElement(engine, "FactCard", &container.transform());
    // Between the paging arrows.
    card.GetComponent<RectTransform>()->Stretch();
    GameObject& image = UISystem::CreateElement(engine, LevelFailUIController::FACT_IMAGE, &card.transform());
    image.GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {150.f, 150.f});
    image.AddComponent<Image>().preserveAspect = true;
    Label& fact = AddText(engine, card.transform(), LevelFailUIController::FACT_TEXT, "", 32, {0.f, 0.5f},
                          {0.f, 0.f}, {100.f, 100.f}, TextAlign::Left);
    // The rest of the card beside the picture.
    RectTransform& factRect = *fact.gameObject().GetComponent<RectTransform>();
    // Stretched, then narrowed by 170 and moved right by half of that, the text keeps the card's
    // right edge and starts 170 from the left. On a card 700 wide it covers 170 to 700, which
    // leaves 20 beside the 150 wide picture.
    factRect.Stretch();
    factRect.anchoredPosition = {85.f, 0.f};
    factRect.sizeDelta = {-170.f, 0.f};
    LayoutKit::WrapText(fact);

    auto& carousel = failRoot.AddComponent<LevelFailUIController>();
    carousel.m_infoItemsContainer = &container;
    Ref<LevelFailUIController> ref(&carousel);
    // The arrows at the row's ends, the facts between them.
    constexpr float arrow = LayoutKit::kMinTarget + 10.f;
    // Half its size in from the end of the row, the arrow stands flush with the edge; the right
    // one mirrors this with a negative offset.
    OnClick(AddIconButton(engine, content, "PrevFactButton", "arrow_left", {0.f, 0.5f}, {arrow * 0.5f, 0.f}, arrow), ui,
            [ref] {
        if (LevelFailUIController* c = ref.Get()) c->PrevInfo();
    });
    OnClick(AddIconButton(engine, content, "NextFactButton", "arrow_right", {1.f, 0.5f}, {-arrow * 0.5f, 0.f}, arrow), ui,
            [ref] {
        if (LevelFailUIController* c = ref.Get()) c->NextInfo();
    });
}

namespace {

// A tutorial panel: a rounded card with its text, under the top bar.
GameObject& TutorialPanel(Engine& engine, Transform& canvas, const std::string& name, float x, float y) {
    GameObject& panel = UISystem::CreateElement(engine, name, &canvas);
    // The pivot is the middle of the top edge, so y is where the panel begins: at -420 it covers
    // 420 to 650 below the top of the canvas.
    panel.GetComponent<RectTransform>()->Place(kTop, {0.5f, 1.f}, {0.f, y}, {900.f, 230.f});
    // The slides move the local position's x, which adds to the anchored one.
    panel.transform().SetLocalPosition({x, 0.f, 0.f});
    panel.AddComponent<Canvas>();
    panel.AddComponent<Image>().sprite = "ui_panel";
    // Leaves a margin of 80 at each side and 30 above and below. The text is empty here, as are
    // all the panels when they are built.
    AddText(engine, panel.transform(), "Text", "", 40, {0.5f, 0.5f}, {0.f, 0.f}, {740.f, 170.f});
    panel.SetActive(false);
    return panel;
}

// Unlike a plain element, the picture is returned switched off, so a caller that wants it to show
// with its parent has to activate it.
GameObject& Picture(Engine& engine, Transform& parent, const std::string& name, const std::string& sprite,
                    Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    obj.GetComponent<RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
    Image& img = obj.AddComponent<Image>();
    img.sprite = sprite;
    img.preserveAspect = true;
    img.raycastTarget = false;
    obj.SetActive(false);
    return obj;
}

}  // namespace

void BuildTutorialPanels(Engine& engine, UIController& ui, TutoPopupController& tutorials, Transform& hud) {
    // Under every overlay; the panels never take a tap.
    Transform& c = hud;
    tutorials.m_tapToMoveTutoUI = &TutorialPanel(engine, c, "TapToMoveTuto", 0.f, -420.f);
    // Stands off to the left: its display slides it to the middle.
    tutorials.m_timeYourMovementTutoUI = &TutorialPanel(engine, c, "TimeYourMovementTuto", -1500.f, -420.f);
    tutorials.m_tapToChargeTutoUI = &TutorialPanel(engine, c, "TapToChargeTuto", 0.f, -420.f);
    tutorials.m_choosingDirectionTutoUI = &TutorialPanel(engine, c, "ChoosingDirectionTuto", 0.f, -420.f);
    tutorials.m_tapToLandOnBugTutoUI = &TutorialPanel(engine, c, "TapToLandOnBugTuto", 0.f, -420.f);
    tutorials.m_buyUpgradeTutoUI = &TutorialPanel(engine, c, "BuyUpgradeTuto", 0.f, -420.f);
    // Runs after the assignments above because Panels() lists what the controller holds. Image and
    // label each take taps on their own, so both are turned off; the casts give the two types one
    // common pointer, and a missing one is skipped.
    for (GameObject* p : tutorials.Panels())
        for (Graphic* g : {static_cast<Graphic*>(p->GetComponent<Image>()),
                           static_cast<Graphic*>(p->GetComponentInChildren<Label>(true))})
            if (g) g->raycastTarget = false;
    // Two arrows, one on each half of the screen.
    GameObject& overlay = UISystem::CreateElement(engine, "ChoosingDirectionOverlay", &c);
    overlay.GetComponent<RectTransform>()->Stretch();
    overlay.AddComponent<Canvas>();
    // The arrows are active from the start so that the overlay alone decides whether they are
    // seen. Anchors at 0.25 and 0.75 are the middles of the left and right halves at any screen
    // width.
    Picture(engine, overlay.transform(), "Left", "ui_icon_arrow_left", {0.25f, 0.5f}, {0.f, -200.f}, {160.f, 160.f})
        .SetActive(true);
    Picture(engine, overlay.transform(), "Right", "ui_icon_arrow_right", {0.75f, 0.5f}, {0.f, -200.f}, {160.f, 160.f})
        .SetActive(true);
    overlay.SetActive(false);
    tutorials.m_choosingDirectionOverlay = &overlay;

    // The hands point at the power-charge box and the shop button.
    tutorials.m_powerChargeBox = ui.m_PowerChargeBox;
    tutorials.m_energyBox = ui.m_EnergyBox;
    tutorials.m_buyUpgradeBox = ui.m_BuyUpgradeButtonBox;
    tutorials.m_powerChargeAnimFeedback = ui.m_powerChargeAnimFeedback;
    // Each box that exists gets a hidden outline as its child, named by the controller's constant,
    // so it moves with the box.
    for (GameObject* box : {ui.m_PowerChargeBox.Get(), ui.m_BuyUpgradeButtonBox.Get()}) {
        if (!box) continue;
        GameObject& outline = UISystem::CreateElement(engine, TutoPopupController::OUTLINE, &box->transform());
        RectTransform* rt = outline.GetComponent<RectTransform>();
        rt->anchorMin = {0.f, 0.f};
        rt->anchorMax = {1.f, 1.f};
        // With the anchors on the box's corners this is the extra size: a box of 200 by 100 gets
        // an outline of 224 by 124.
        rt->sizeDelta = {24.f, 24.f};
        Image& img = outline.AddComponent<Image>();
        img.sprite = "ui_tuto_outline";
        img.raycastTarget = false;
        outline.SetActive(false);
    }
    // The hand is a child of the box and follows it. Centred 110 under the bottom edge and 150
    // high, it starts 35 below the box. Without the box there is no hand and the field is left
    // alone.
    if (GameObject* box = ui.m_PowerChargeBox.Get())
        tutorials.m_handTutoUI = &Picture(engine, box->transform(), "HandTuto", "ui_tuto_hand", {0.5f, 0.f},
                                          {0.f, -110.f}, {120.f, 150.f});
    if (GameObject* box = ui.m_BuyUpgradeButtonBox.Get())
        tutorials.m_handTutoBuyUpgradesUI = &Picture(engine, box->transform(), "HandTutoBuyUpgrades", "ui_tuto_hand",
                                                     {0.5f, 0.f}, {0.f, -110.f}, {120.f, 150.f});
    Ref<UIController> uiRef(&ui);
    // The shield count goes with its icon (the life box).
    Ref<GameObject> shieldCount;
    // Searched for in the story-mode container; if either is missing the Ref stays empty and the
    // callback below passes over it.
    if (GameObject* story = ui.m_levelInfoContainerNormalMode.Get())
        if (Transform* t = story->transform().Find("NumberOfShieldsText")) shieldCount = &t->gameObject();
    // The controller reaches the top bar only through these two callbacks, so it needs no pointer
    // to the UIController itself.
    tutorials.m_disableAllTopUI = [uiRef, shieldCount] {
        if (UIController* u = uiRef.Get()) u->DisableAllTopUIForFTUE();
        if (GameObject* o = shieldCount.Get()) o->SetActive(false);
    };
    tutorials.m_activateAllTopUI = [uiRef] {
        if (UIController* u = uiRef.Get()) u->ActivateAllTopUIForFTUE();
    };
}

}  // namespace gecko
