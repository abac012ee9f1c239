/*
 * Builds the cutscene panel, the endless-mode notice, the call-to-action popup and the rating and
 * feedback prompts out of UI objects, and hands their parts to controllers. Most builders get a
 * ready overlay from BuildScreen, fill its content inside a BeginConstruction and EndConstruction
 * pair, and run LayoutNow once the last child is in; the cutscene makes its own canvas instead.
 * Apart from the cutscene's, the controllers created here sit on the UIController's object,
 * outside the overlays they show and hide. Click handlers hold a Ref and test it on each call, so
 * a click after the controller has gone does nothing. The feedback screens also listen to the
 * feedback manager's channels, which set off the prompts without a click.
 */
#include "app/scenes/StoryPromptScreens.h"

#include "app/scenes/SceneScreens.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/CutscenesManager.h"
#include "engagement/FeedbackManager.h"
#include "foundation/GameEventListeners.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "screens/CTAPopupController.h"
#include "screens/CutsceneImageResizer.h"
#include "screens/CutsceneItemController.h"
#include "screens/CutsceneUIController.h"
#include "screens/FeedbackController.h"
#include "screens/GameMenuUIController.h"
#include "screens/GameplayUIController.h"
#include "screens/LayoutKit.h"
#include "screens/UIController.h"
#include "services/TextEventInvoker.h"

namespace gecko {

using namespace OverlayKit;

namespace {

constexpr Vector2 kTop{0.5f, 1.f};
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kBottom{0.5f, 0.f};

// Kept by hand: nothing ties this list to the keys passed to the builders below, so a key that is
// renamed there has to be renamed here too, or the table check looks for the old one.
constexpr const char* kKeys[] = {
    "CUTSCENE_NEXT", "CUTSCENE_START", "CUTSCENE_BACK", "CUTSCENE_SKIP", "CTA_TITLE", "RATING_TITLE", "RATING_QUESTION",
    "RATING_YES", "RATING_NO", "RATING_DISMISS", "RATING_CONTENT", "REVIEW_CONTENT", "RATING_STORE_BUTTON",
    "REVIEW_STORE_BUTTON", "FEEDBACK_TITLE", "FEEDBACK_SEND_QUESTION", "YES_BUTTON", "NO_BUTTON",
};

// A step that calls back: the end of a closing sequence.
struct CallStep : FeedbackStep {
    // May be empty, for a caller with nothing to do on closing; Play then passes over it.
    std::function<void()> call;
    void Play() override {
        if (call) call();
    }
    const char* Kind() const override { return "Call"; }
};

// A button without the kit's click: the controller plays the click where it means it.
Button& QuietButton(Button& b) {
    // Clears every listener, not just the click sound, so it has to run before the button's own
    // handler is added. BuildCutscenePanel wraps the creation in it and calls OnClick afterwards.
    b.onClick.RemoveAllListeners();
    return b;
}

// Adds a new listener component on each call, so one host can carry several, one for each channel.
// The caller adds the response to the listener that is returned.
GameEventListener& Listen(GameObject& host, GameEvent* channel) {
    auto& l = host.AddComponent<GameEventListener>();
    l.SetGameEvent(channel);
    return l;
}

// Counts the boot once the menu's screens listen: the start-up popup may be due at once.
class EngagementBoot : public Behaviour {
public:
    // Runs in Start and not in CountBootOnMenu, so that attaching the component counts nothing
    // yet. Either manager may be absent; the other is still told.
    void Start() override {
        if (CTAPopupManager* cta = GameStateManager::CTAPopupManager()) cta->OnBoot();
        if (FeedbackManager* f = GameStateManager::FeedbackManager()) f->OnBoot();
    }
    const char* TypeName() const override { return "EngagementBoot"; }
};

}  // namespace

// Each call adds another counter, and so counts another boot; call it once for a process, on the
// menu's UIController.
void CountBootOnMenu(UIController& ui) { ui.gameObject().AddComponent<EngagementBoot>(); }

std::vector<std::string> StoryPromptLocalizationKeys() { return {std::begin(kKeys), std::end(kKeys)}; }

// Builds one slide and one dot as templates and leaves the panel inactive. The player component
// lives on the panel itself, while its closing sequence lives on the UIController's object.
CutsceneUIController& BuildCutscenePanel(Engine& engine, UIController& ui, std::function<void()> onClosed) {
    engine.BeginConstruction();
    GameObject& root = UISystem::CreateCanvas(engine, "CutscenePanel", StoryPromptOrder::kCutscene);
    Image& back = root.AddComponent<Image>();  // swallows taps meant for the play behind
    back.color = Color{0.11f, 0.16f, 0.08f, 1.f};

    GameObject& items = UISystem::CreateElement(engine, "CutsceneItems", &root.transform());
    items.GetComponent<RectTransform>()->Stretch();
    GameObject& slide = UISystem::CreateElement(engine, "CutsceneItem", &items.transform());
    slide.GetComponent<RectTransform>()->Stretch();
    slide.AddComponent<CutsceneItemController>();
    // The picture, like the text below, is created under a name constant of CutsceneItemController
    // and not stored in a field here, so the constant and the object's name have to stay the same.
    GameObject& picture = UISystem::CreateElement(engine, CutsceneItemController::IMAGE_NAME, &slide.transform());
    picture.GetComponent<RectTransform>()->Stretch();
    Image& pictureImg = picture.AddComponent<Image>();
    pictureImg.preserveAspect = true;
    // The picture and the card let taps through; the full-panel image on root is what catches
    // them.
    pictureImg.raycastTarget = false;
    picture.AddComponent<CutsceneImageResizer>();
    // The text on a cream card over the lower part of the picture.
    GameObject& card = UISystem::CreateElement(engine, "TextCard", &slide.transform());
    // The pivot is on the card's bottom edge, so it covers 330 to 800 above the bottom of the
    // screen. The dots, 40 high and centred on 280, end at 300 and leave a gap of 30 below it.
    card.GetComponent<RectTransform>()->Place(kBottom, {0.5f, 0.f}, {0.f, 330.f}, {980.f, 470.f});
    Image& cardImg = card.AddComponent<Image>();
    cardImg.sprite = "ui_panel";
    cardImg.raycastTarget = false;
    // Text of 860 by 380 in a card of 980 by 470 leaves margins of 60 at the sides and 45 above
    // and below.
    AddText(engine, card.transform(), CutsceneItemController::TEXT_NAME, "", 46, kCentre, {0.f, 0.f}, {860.f, 380.f});

    GameObject& dots = UISystem::CreateElement(engine, "CutscenePagination", &root.transform());
    dots.GetComponent<RectTransform>()->Place(kBottom, {0.5f, 0.5f}, {0.f, 280.f}, {600.f, 40.f});
    GameObject& dot = UISystem::CreateElement(engine, "Dot", &dots.transform());
    dot.GetComponent<RectTransform>()->Place(kCentre, {0.5f, 0.5f}, {0.f, 0.f}, {34.f, 34.f});
    Image& dotImg = dot.AddComponent<Image>();
    dotImg.sprite = "cutscene_dot";
    dotImg.raycastTarget = false;

    auto& player = root.AddComponent<CutsceneUIController>();
    player.m_panel = &root;
    player.m_cutsceneItemsContainer = &items;
    player.m_cutscenePaginationContainer = &dots;
    Button& next = QuietButton(AddTextButton(engine, root.transform(), "CutsceneNextButton", "CUTSCENE_NEXT",
                                             ButtonStyle::Primary, kBottom, {250.f, 150.f}, {440.f, 160.f}));
    // Only the reference is handed over; unlike back and skip, this button gets no handler here.
    player.m_nextButton = &next;
    Ref<CutsceneUIController> ref(&player);
    Button& previous = QuietButton(AddTextButton(engine, root.transform(), "CutsceneBackButton", "CUTSCENE_BACK",
                                                 ButtonStyle::Secondary, kBottom, {-270.f, 150.f}, {360.f, 140.f}));
    OnClick(previous, player, [ref] {
        if (CutsceneUIController* c = ref.Get()) c->PrevSlide();
    });
    // Escape (a phone's back button) on a slide is the back button.
    ui.m_backButtons.push_back(&previous);
    // Not wrapped in QuietButton, so it keeps the kit's click, unlike next and back.
    Button& skip = AddTextButton(engine, root.transform(), "CutsceneSkipButton", "CUTSCENE_SKIP",
                                 ButtonStyle::Secondary, {1.f, 1.f}, {-170.f, -150.f}, {260.f, 130.f});
    OnClick(skip, player, [ref] {
        if (CutsceneUIController* c = ref.Get()) c->Skip();
    });
    // Starts hidden. The player gets the whole object and not the Button, so it can switch it on
    // and off.
    skip.gameObject().SetActive(false);
    player.m_skipButton = &skip.gameObject();

    // On the UIController's object and not on root: the first step switches root off, and the
    // sequence still has to reach its second step.
    auto& hide = ui.gameObject().AddComponent<FeedbackSequence>();
    auto& off = hide.AddStep<ActivateStep>();
    off.target = &root;
    off.active = false;
    // Added after the step that hides the panel, so onClosed runs with the cutscene already off
    // the screen. The function is moved from here and must not be used again below.
    hide.AddStep<CallStep>().call = std::move(onClosed);
    player.m_hideCutscene = &hide;
    // Last, when all parts are in place; the panel stays hidden until it is activated.
    root.SetActive(false);
    engine.EndConstruction();
    return player;
}

// Builds the notice one order above the stage-complete overlay, so it covers that screen when both
// are up. The caller gets the root, and the button goes to the play screen's controller and not to
// one of its own.
GameObject& BuildEndlessUnlockedNotice(Engine& engine, UIController& ui, GameplayUIController& hud) {
    ScreenOverlay s = BuildScreen(engine, ui, "EndlessStageUnlockedOverlay", "ENDLESS_MODE_TITLE",
                                  OverlayOrder::kStageComplete + 1, nullptr, Stacked(860.f, 600.f));
    engine.BeginConstruction();
    Transform& c = s.content->transform();
    // "... endless mode for stage N", N the stage just finished, written each time it shows.
    Label& text = AddPlainText(engine, c, "EndlessStageUnlockedText", 48, kTop, {}, {720.f, 240.f});
    text.gameObject().AddComponent<TextEventInvoker>().m_parameterToDisplay =
        TextEventInvoker::Parameters::ENDLESS_MODE_STAGE;
    LayoutKit::WrapText(text);
    Button& ok = AddTextButton(engine, c, "EndlessStageUnlockedOkButton", "CONTINUE_BUTTON", ButtonStyle::Primary, kTop,
                               {});
    Ref<GameplayUIController> ref(&hud);
    OnClick(ok, hud, [ref] {
        if (GameplayUIController* h = ref.Get()) h->InitCutscene();
    });
    // Escape leads on as well: the notice has no other way out.
    ui.m_backButtons.push_back(&ok);
    // The children above were given empty positions because the stacked content places them, in
    // the order they were created. This has to come after the last of them.
    LayoutKit::LayoutNow(*s.root);
    engine.EndConstruction();
    return *s.root;
}

// Creates the popup and fills in the controller's references. The picture and the main button are
// only handed over; the close button is the one wired here.
CTAPopupController& BuildCTAPopup(Engine& engine, UIController& ui, GameMenuUIController* menu) {
    OverlayStyle style = Stacked();
    style.cornerButton = true;  // its close button
    ScreenOverlay s = BuildScreen(engine, ui, "CTAPopup", "CTA_TITLE", StoryPromptOrder::kCTAPopup, nullptr, style);
    engine.BeginConstruction();
    Transform& c = s.content->transform();
    // On the UIController's object, so the controller stays active while the popup itself is
    // hidden.
    auto& ctl = ui.gameObject().AddComponent<CTAPopupController>();
    GameObject& picture = UISystem::CreateElement(engine, "CTAPopupImage", &c);
    picture.GetComponent<RectTransform>()->Place(kTop, {0.5f, 1.f}, {}, {590.f, 440.f});
    Image& img = picture.AddComponent<Image>();
    img.preserveAspect = true;
    ctl.m_CTAPopupImage = &img;
    // The picture is a button too, which is why its image keeps its raycast target, unlike the
    // cutscene's picture.
    ctl.m_CTAPopupImageButton = &picture.AddComponent<Button>();
    Label& description = AddText(engine, c, "CTAPopupDescription", "", 42, kTop, {}, {740.f, 230.f});
    LayoutKit::WrapText(description);
    ctl.m_CTAPopupDescriptionText = &description;
    Button& go = AddTextButton(engine, c, "CTAPopupButton", "", ButtonStyle::Primary, kTop, {}, {600.f, 170.f});
    ctl.m_CTAPopupButton = &go;
    // The label is a child that AddTextButton has just made; the controller needs it separately to
    // change the caption.
    ctl.m_CTAPopupButtonText = go.gameObject().GetComponentInChildren<Label>(true);
    // Closing is the panel's round button, named for the tap scripts.
    // Inside the card's corner; the card may be scaled down on a short screen, so a size to spare.
    const float size = 152.f;
    // Parented to the panel and not to the stacked content, so the layout leaves it in the corner.
    // The offset is 18 plus half the size: 18 + 76 = 94 in from the right and from the top, which
    // keeps an 18 margin round a button of 152.
    Button& close = AddIconButton(engine, s.panel->transform(), "CTACloseButton", "close", {1.f, 1.f},
                                  {-18.f - size * 0.5f, -18.f - size * 0.5f}, size);
    ctl.m_CTAPopupCloseButton = &close;
    Ref<CTAPopupController> ref(&ctl);
    OnClick(close, ctl, [ref] {
        if (CTAPopupController* p = ref.Get()) p->CloseCTAPopup();
    });
    ctl.m_popup = s.root;
    ctl.m_showScreenFeedback = s.show;
    ctl.m_hideScreenFeedback = s.hide;
    // Null away from the main menu, so code using this field has to allow for that.
    ctl.m_gameMenuUIController = menu;
    LayoutKit::LayoutNow(*s.root);
    engine.EndConstruction();
    return ctl;
}

namespace {

// A call of the controller's operation while it lives.
std::function<void()> CallOn(Ref<FeedbackController> ref, void (FeedbackController::*op)()) {
    return [ref, op] {
        if (FeedbackController* c = ref.Get()) (c->*op)();
    };
}

// The rating question and the store panel: one card width.
OverlayStyle DialogStyle() { return Stacked(880.f); }

// The question, with the three answers of the phones' alert.
void BuildRatingDialog(Engine& engine, UIController& ui, FeedbackController& ctl) {
    Ref<FeedbackController> ref(&ctl);
    auto call = [ref](void (FeedbackController::*op)()) { return CallOn(ref, op); };
    ScreenOverlay dialog =
        BuildScreen(engine, ui, "RatingDialog", "RATING_TITLE", StoryPromptOrder::kRatingDialog, nullptr, DialogStyle());
    engine.BeginConstruction();
    Transform& dc = dialog.content->transform();
    LayoutKit::WrapText(AddText(engine, dc, "RatingQuestion", "RATING_QUESTION", 50, kTop, {}, {700.f, 140.f}));
    const char* answers[] = {"RatingYesButton", "RatingNoButton", "RatingDismissButton"};
    const char* answerKeys[] = {"RATING_YES", "RATING_NO", "RATING_DISMISS"};
    // The index is the answer passed to ClickedAlert: 0 for yes, 1 for no, 2 for dismiss.
    // Reordering the two arrays changes what each button reports, and only index 0 gets the
    // primary style and the taller 160 button.
    for (int i = 0; i < 3; ++i) {
        Button& b = AddTextButton(engine, dc, answers[i], answerKeys[i], i == 0 ? ButtonStyle::Primary : ButtonStyle::Secondary,
                                  kTop, {}, {600.f, i == 0 ? 160.f : 140.f});
        // Captures i by value; by reference, the handlers would all refer to a loop variable that
        // no longer exists.
        OnClick(b, ctl, [ref, i] {
            if (FeedbackController* c = ref.Get()) c->ClickedAlert(i);
        });
    }
    // "No!" also offers to write to us.
    if (Transform* no = dc.Find("RatingNoButton"))
        OnClick(*no->gameObject().GetComponent<Button>(), ctl, call(&FeedbackController::DisplaySendFeedbackPrompt));
    ctl.m_nativeDialog = dialog.root;
    LayoutKit::LayoutNow(*dialog.root);
    engine.EndConstruction();
}

// Rate or review in the store.
void BuildRatingContentPanel(Engine& engine, UIController& ui, FeedbackController& ctl) {
    Ref<FeedbackController> ref(&ctl);
    auto call = [ref](void (FeedbackController::*op)()) { return CallOn(ref, op); };
    OverlayStyle contentStyle = DialogStyle();
    contentStyle.cornerButton = true;  // its close button
    ScreenOverlay content = BuildScreen(engine, ui, "RatingContentPanel", "RATING_TITLE",
                                        StoryPromptOrder::kRatingDialog, nullptr, contentStyle);
    engine.BeginConstruction();
    Transform& cc = content.content->transform();
    // Captures by reference, which is fine because it is called only inside this function; the
    // click handlers it adds take copies through CallOn.
    auto group = [&](const char* name, const char* textKey, const char* buttonKey) -> GameObject& {
        // One of the two shows at a time; each stacks its message over its button.
        GameObject& g = UISystem::CreateElement(engine, name, &cc);
        // The height of 0 is a starting value: fitHeight sets it from the message and the button,
        // while the width stays at 760.
        g.GetComponent<RectTransform>()->sizeDelta = {760.f, 0.f};
        LayoutKit::VerticalLayout& stack = g.AddComponent<LayoutKit::VerticalLayout>();
        stack.stretchWidth = false;
        stack.fitHeight = true;
        LayoutKit::WrapText(AddText(engine, g.transform(), "Message", textKey, 46, kTop, {}, {700.f, 240.f}));
        OnClick(AddTextButton(engine, g.transform(), "FeedbackStoreButton", buttonKey, ButtonStyle::Primary, kTop,
                              {}, {600.f, 170.f}),
                ctl, call(&FeedbackController::OpenFeedbackPanel));
        return g;
    };
    ctl.m_ratingPanel = &group("RatingContent", "RATING_CONTENT", "RATING_STORE_BUTTON");
    ctl.m_reviewPanel = &group("ReviewContent", "REVIEW_CONTENT", "REVIEW_STORE_BUTTON");
    const float size = 134.f;
    OnClick(AddIconButton(engine, content.panel->transform(), "FeedbackCloseButton", "close", {1.f, 1.f},
                          {-18.f - size * 0.5f, -18.f - size * 0.5f}, size),
            ctl, call(&FeedbackController::ClosePanel));
    ctl.m_contentPanel = content.root;
    // Both modes share one overlay, so the show and hide fields point to the same two sequences. A
    // change to either sequence affects rating and review alike.
    ctl.m_showQuestionsFeedback = content.show;
    ctl.m_showReviewFeedback = content.show;
    ctl.m_hideRatingPanel = content.hide;
    ctl.m_hideReviewPanel = content.hide;
    LayoutKit::LayoutNow(*content.root);
    engine.EndConstruction();
}

// Send us feedback?
void BuildFeedbackPrompt(Engine& engine, UIController& ui, FeedbackController& ctl) {
    ScreenOverlay prompt = BuildScreen(engine, ui, "FeedbackPrompt", "FEEDBACK_TITLE", StoryPromptOrder::kFeedbackPrompt,
                                       nullptr, Stacked(860.f));
    engine.BeginConstruction();
    Transform& pc = prompt.content->transform();
    ctl.m_preRatingText = &AddText(engine, pc, "FeedbackQuestion", "FEEDBACK_SEND_QUESTION", 50, kTop, {},
                                   {680.f, 140.f});
    LayoutKit::WrapText(*ctl.m_preRatingText.Get());
    // Yes and no are handed over without handlers, unlike the rating dialog's answers.
    ctl.m_preRatingYesBtn = &AddTextButton(engine, pc, "FeedbackYesButton", "YES_BUTTON", ButtonStyle::Primary, kTop,
                                           {}, {480.f, 150.f});
    ctl.m_preRatingNoBtn = &AddTextButton(engine, pc, "FeedbackNoButton", "NO_BUTTON", ButtonStyle::Secondary, kTop,
                                          {}, {480.f, 140.f});
    ctl.m_preRatingQuestionPanel = prompt.root;
    LayoutKit::LayoutNow(*prompt.root);
    // Shown by activation, so it goes the same way and is in place the next time.
    auto& promptOff = ui.gameObject().AddComponent<FeedbackSequence>();
    auto& promptOffStep = promptOff.AddStep<ActivateStep>();
    promptOffStep.target = prompt.root;
    promptOffStep.active = false;
    ctl.m_hidePreRatingPanel = &promptOff;
}

// The manager's channels, answered here (the designer's bindings).
void ListenForFeedbackChannels(UIController& ui, FeedbackController& ctl) {
    Ref<FeedbackController> ref(&ctl);
    auto call = [ref](void (FeedbackController::*op)()) { return CallOn(ref, op); };
    if (FeedbackManager* f = GameStateManager::FeedbackManager()) {
        GameObject& host = ui.gameObject();
        Listen(host, f->m_onRatingScreenShown).ResponseList().AddListener(ctl, [ref] {
            if (FeedbackController* c = ref.Get()) {
                // The mode is set before the dialog opens. Rating and review open the same dialog,
                // and this flag is the only difference between the two responses.
                c->SetIsReviewPanel(false);
                c->OpenNativeUI();
            }
        });
        Listen(host, f->m_onReviewScreenShown).ResponseList().AddListener(ctl, [ref] {
            if (FeedbackController* c = ref.Get()) {
                c->SetIsReviewPanel(true);
                c->OpenNativeUI();
            }
        });
        Listen(host, f->m_onContentPanelShown).ResponseList().AddListener(ctl, call(&FeedbackController::OpenContentPanel));
        Listen(host, f->m_onInitFeedbackTracker)
            .ResponseList()
            .AddListener(ctl, call(&FeedbackController::InitFeedbackTracker));
    }
}

}  // namespace

// The controller comes first because each builder writes into it. The prompt has to be the last
// screen built: the other two close their own construction, while the prompt's stays open so that
// the listeners get their channels and responses inside it.
FeedbackController& BuildFeedbackScreens(Engine& engine, UIController& ui) {
    auto& ctl = ui.gameObject().AddComponent<FeedbackController>();
    BuildRatingDialog(engine, ui, ctl);
    BuildRatingContentPanel(engine, ui, ctl);
    BuildFeedbackPrompt(engine, ui, ctl);
    ListenForFeedbackChannels(ui, ctl);
    engine.EndConstruction();  // the prompt's, its listeners included
    return ctl;
}

}  // namespace gecko
