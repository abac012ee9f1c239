/*
 * Builds the overlay screens of the menu and gameplay scenes and connects them to the
 * UIController. BuildScreen makes a titled frame with its show and hide slides; each screen's
 * builder then fills the content, runs a layout pass and stores the root, and usually the slides,
 * in the controller's fields. BuildGameplayScreens runs the builders in order and hands the quiz,
 * level-fail, stage-complete and upgrades screens to WireResultSlides, which makes the slides that
 * lead from one to another. Callbacks that need a controller hold a Ref to it, looked up when they
 * run, and do nothing once it is gone.
 */
#include "app/scenes/SceneScreens.h"
#include "app/scenes/EndlessScreens.h"
#include "app/LeaderboardSetup.h"

#include "app/scenes/EngagementScreens.h"
#include "app/scenes/StoryPromptScreens.h"
#include "app/scenes/SettingsPanel.h"
#include "app/scenes/ShopScreens.h"

#include "engagement/QuizSO.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameEventListeners.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/render/scene/ParticleBurst.h"
#include "screens/GameCompleteUIController.h"
#include "screens/GameplayTopBar.h"
#include "screens/LayoutKit.h"
#include "screens/GameplayUIController.h"
#include "screens/SkinUIOverlayController.h"
#include "screens/StageCompleteUIController.h"
#include "screens/UIController.h"
#include "screens/UpgradesUIController.h"
#include "story/LevelController.h"

namespace gecko {

using namespace OverlayKit;

namespace {

// Plain strings, so the compiler cannot catch a mismatch: a key passed to BuildScreen, AddText or
// AddTextButton has to be spelled the same way here. Keys of the settings, shop, endless and story
// prompt screens come from their own lists and are joined in SceneLocalizationKeys.
constexpr const char* kSceneKeys[] = {
    "PLAY_BUTTON", "ENDLESS_MODE_BUTTON", "UPGRADES_BUTTON", "SKINS_BUTTON", "SETTINGS_BUTTON",
    "LEADERBOARD_BUTTON", "CREDITS_BUTTON", "SHOP_BUTTON", "RETRY_BUTTON", "MENU_BUTTON", "RESUME_BUTTON",
    "PAUSE_TITLE", "PAUSE_MESSAGE", "SETTINGS_TITLE", "CREDITS_TITLE", "LEVEL_FAILED_TITLE",
    "LEVEL_FAILED_MESSAGE", "DID_YOU_KNOW", "GAME_COMPLETE_TITLE", "GAME_COMPLETE_MESSAGE", "BACK_TO_MENU_BUTTON",
    "STAGE_COMPLETE_TITLE", "NEXT_STAGE_BUTTON", "QUIZ_TITLE", "QUIZ_MESSAGE", "ENDLESS_MODE_TITLE",
    "ENDLESS_MODE_CHOOSE_STAGE", "ENDLESS_MODE_NOT_UNLOCKED_TITLE", "ENDLESS_MODE_NOT_UNLOCKED_MESSAGE",
    "LEADERBOARD_TITLE", "SKINS_TITLE", "UPGRADES_TITLE", "MENU_TAGLINE", "STAGE_TEXT",
    "LEVEL_OF_TEXT",
    "LEADERBOARD_DISTANCE_TAB", "LEADERBOARD_SCORE_TAB", "LEADERBOARD_DISTANCE_HEADER", "LEADERBOARD_SCORE_HEADER",
    "LEADERBOARD_TOP_BUTTON", "LEADERBOARD_MY_RANK_BUTTON", "STAGE_COMPLETE_MESSAGE", "STAGE_COMPLETE_BUGS",
    "STAGE_COMPLETE_COINS", "STAGE_COMPLETE_SHIELDS", "STAGE_COMPLETE_NEXT", "STAGE_NAME_1", "STAGE_NAME_2",
    "STAGE_NAME_3", "STAGE_NAME_4", "STAGE_NAME_END", "QUIZ_RIGHT_ANSWER", "NEW_RECORD", "LEADERBOARD_EMPTY", "GAME_COMPLETE_STAGES", "GAME_COMPLETE_SKINS",
};

// The content area's centre column, from its top.
constexpr Vector2 kTop{0.5f, 1.f};

// Returns the label so that a controller can keep it and change the text later, as the
// stage-complete screen does with m_messageText. The text is wrapped at 700 units; a longer
// message needs more height, not a wider box.
Label& Message(Engine& engine, RectTransform& content, const std::string& key, float y = -60.f, float height = 150.f) {
    Label& l = AddText(engine, content.transform(), "Message", key, 42, kTop, {0.f, y}, {700.f, height});
    LayoutKit::WrapText(l);
    return l;
}


}  // namespace

// This file's keys come first, then the settings, shop, endless and story prompt keys. The strings
// are moved out of each list, so those functions must return a fresh list and not a shared one,
// which would be left emptied. Duplicates are kept: a key named in two lists appears twice.
std::vector<std::string> SceneLocalizationKeys() {
    std::vector<std::string> keys(std::begin(kSceneKeys), std::end(kSceneKeys));
    for (std::string& k : SettingsPanelKeys()) keys.push_back(std::move(k));
    for (std::string& k : ShopLocalizationKeys()) keys.push_back(std::move(k));
    for (std::string& k : EndlessScreenKeys()) keys.push_back(std::move(k));
    for (std::string& k : StoryPromptLocalizationKeys()) keys.push_back(std::move(k));
    return keys;
}

// The owner goes to AddListener along with the call. A callback that uses an object should still
// capture a Ref to it, not a bare reference, as the callers in this file do.
void OnClick(Button& button, const Object& owner, std::function<void()> call) {
    button.onClick.AddListener(owner, std::move(call));
}

// For clicks that run a UIController method without arguments. The method pointer is stored and
// called through the Ref at click time, so a click after the controller is gone does nothing.
// Buttons that act on another controller use OnClick with a Ref of their own.
void OnClickUI(Button& button, UIController& ui, void (UIController::*op)()) {
    Ref<UIController> ref(&ui);
    button.onClick.AddListener(ui, [ref, op] {
        if (UIController* u = ref.Get()) (u->*op)();
    });
}

// The closeOp decides how the screen can be left. With one, the close button runs it and is also
// listed in m_backButtons, which is how Escape reaches it. With nullptr, as for the quiz and the
// result screens, the close sprite is cleared and no back button is added here, so the builder
// must provide the way out.
ScreenOverlay BuildScreen(Engine& engine, UIController& ui, const std::string& name, const std::string& titleKey,
                          int order, void (UIController::*closeOp)(), const OverlayStyle& style) {
    ScreenOverlay s;
    // A copy, because the caller's style is const and only this screen should lose its close
    // sprite.
    OverlayStyle st = style;
    if (!closeOp) st.closeSprite.clear();
    // Fills only the Overlay part of the ScreenOverlay. It has to come before the two sequences,
    // which are built from s and need its parts in place.
    static_cast<Overlay&>(s) = BuildOverlay(engine, name, titleKey, order, st);
    // The sequences are components of the controller's object, not of the overlay, so they do not
    // belong to the object that gets switched on and off.
    s.show = &AddShowSequence(ui.gameObject(), s, UIController::SLIDE_DURATION);
    s.hide = &AddHideSequence(ui.gameObject(), s, UIController::SLIDE_DURATION);
    if (s.close && closeOp) {
        OnClickUI(*s.close, ui, closeOp);
        ui.m_backButtons.push_back(s.close);
    }
    return s;
}

// Each call adds a GameEventListener of its own, so one controller can listen to several channels.
// A null channel adds nothing, which lets callers pass an event that was not set up.
void ListenUI(UIController& ui, GameEvent* channel, std::function<void(UIController&)> response) {
    if (!channel) return;
    auto& l = ui.gameObject().AddComponent<GameEventListener>();
    l.SetGameEvent(channel);
    Ref<UIController> ref(&ui);
    l.ResponseList().AddListener(ui, [ref, response = std::move(response)] {
        if (UIController* u = ref.Get()) response(*u);
    });
}

// The ApplicationManager has to exist when the screens are built. Without it this returns quietly
// and does not try again, so pause and back requests would not reach this controller.
void ListenForAppRequests(UIController& ui) {
    ApplicationManager* app = GameStateManager::ApplicationManager();
    if (!app) return;
    ListenUI(ui, app->m_onPauseRequested, [](UIController& u) { u.OnPauseRequested(); });
    ListenUI(ui, app->m_onBackRequested, [](UIController& u) { u.Back(); });
}

// The panel's reset question may bring a second back button. It is added after the close button
// that BuildScreen has already listed, and skipped when BuildSettingsPanel returns null.
ScreenOverlay BuildSettingsOverlay(Engine& engine, UIController& ui) {
    ScreenOverlay s = BuildScreen(engine, ui, "SettingsOverlay", "SETTINGS_TITLE", OverlayOrder::kSettings,
                                  &UIController::HideSettingOverlay, Stacked(920.f));
    // Escape on the reset question answers no.
    if (Button* no = BuildSettingsPanel(engine, *s.content)) ui.m_backButtons.push_back(no);
    // The layout pass comes after the content is built, here and in the other builders, so that it
    // takes in every element. Something added to the content later needs another pass.
    LayoutKit::LayoutNow(*s.root);
    ui.m_settingsOverlay = s.root;
    ui.m_showSettingFeedback = s.show;
    ui.m_hideSettingFeedback = s.hide;
    return s;
}

// Follows the same steps as the settings screen, but the close button from BuildScreen is the only
// back button added here.
ScreenOverlay BuildCreditsOverlay(Engine& engine, UIController& ui) {
    ScreenOverlay s = BuildScreen(engine, ui, "CreditsOverlay", "CREDITS_TITLE", OverlayOrder::kCredits,
                                  &UIController::HideCreditOverlay, Stacked(920.f));
    BuildCreditsPanel(engine, *s.content);
    LayoutKit::LayoutNow(*s.root);
    ui.m_creditOverlay = s.root;
    ui.m_showCreditFeedback = s.show;
    ui.m_hideCreditFeedback = s.hide;
    return s;
}

ScreenOverlay BuildLeaderboardOverlay(Engine& engine, UIController& ui) {
    ScreenOverlay s = BuildScreen(engine, ui, "LeaderboardOverlay", "LEADERBOARD_TITLE", OverlayOrder::kLeaderboard,
                                  &UIController::HideLeaderboardPanel, Stacked());
    // The controller's fields are filled before BuildLeaderboardPanel runs, because that call
    // receives the controller as well as the screen. Keep this order when changing either side.
    ui.m_leaderboardPanel = s.root;
    ui.m_leaderboardContent = s.content;
    // One panel serves both scenes; the rows are the leaderboard's own.
    ui.m_showLeaderboardPanelFeedback = ui.m_showGameplayLeaderboardPanelFeedback = s.show;
    ui.m_hideLeaderboardPanelFeedback = ui.m_hideGameplayLeaderboardPanelFeedback = s.hide;
    BuildLeaderboardPanel(engine, ui, s);
    LayoutKit::LayoutNow(*s.root);
    return s;
}

ScreenOverlay BuildNotUnlockedOverlay(Engine& engine, UIController& ui) {
    const OverlayStyle style = Stacked(860.f, 560.f);
    ScreenOverlay s = BuildScreen(engine, ui, "EndlessModeNotUnlockedOverlay", "ENDLESS_MODE_NOT_UNLOCKED_TITLE",
                                  OverlayOrder::kNotUnlocked, &UIController::HideEndlessModeNotUnlockedOverlay, style);
    Message(engine, *s.content, "ENDLESS_MODE_NOT_UNLOCKED_MESSAGE", -120.f, 240.f);
    LayoutKit::LayoutNow(*s.root);
    // Shown and hidden at once (activation), so the panel rests in place.
    ui.m_endlessModeNotUnlockedOverlay = s.root;
    return s;
}

namespace {

// Top bar parts the controller switches.
void WireTopBar(UIController& ui, GameplayTopBar& topBar) {
    ui.m_topUI = topBar.m_bar;
    ui.m_PowerChargeBox = topBar.m_powerChargeBox;
    ui.m_EnergyBox = topBar.m_coinBox;
    ui.m_levelInfoContainerNormalMode = topBar.m_storyGroup;
    ui.m_levelInfoContainerEndlessMode = topBar.m_endlessGroup;
    ui.m_shopButton = topBar.m_shopButton;
    // The shop button may be absent. Then the upgrade box stays unset and no click is wired, while
    // the other top bar parts are still handed over.
    if (Button* b = topBar.m_shopButton.Get()) {
        ui.m_BuyUpgradeButtonBox = &b->gameObject();
        OnClickUI(*b, ui, &UIController::ShowUpgradeOverlay);
    }
    // Both children are found by name. Renaming CurrentLevelText or ShieldIcon in the top bar
    // raises no error here; it just leaves the controller's fields unset.
    if (GameObject* story = topBar.m_storyGroup.Get()) {
        if (Transform* level = story->transform().Find("CurrentLevelText")) ui.m_LevelInfoBox = &level->gameObject();
        // One icon serves two fields: m_heartIcon and m_LifeBox point to the same object, so
        // hiding it through one hides it for the other too.
        if (Transform* icon = story->transform().Find("ShieldIcon")) {
            ui.m_heartIcon = &icon->gameObject();
            ui.m_LifeBox = &icon->gameObject();
        }
    }
    if (Button* pause = topBar.m_pauseButton.Get()) OnClickUI(*pause, ui, &UIController::RequestPause);
}

// Pause: resume, settings, skins, the endless panel, credits, the menu.
ScreenOverlay BuildPauseOverlay(Engine& engine, UIController& ui) {
    // The frame's close button and the Resume button below both run Resume, so Escape, the close
    // button and the big button all end the pause in the same way.
    ScreenOverlay pause = BuildScreen(engine, ui, "PauseOverlay", "PAUSE_TITLE", OverlayOrder::kPause,
                                      &UIController::Resume, Stacked(880.f));
    ui.m_pauseOverlay = pause.root;
    ui.m_showPauseFeedback = pause.show;
    ui.m_hidePauseFeedback = pause.hide;
    Transform& pc = pause.content->transform();
    Message(engine, *pause.content, "PAUSE_MESSAGE", 0.f, 110.f);
    OnClickUI(AddTextButton(engine, pc, "ResumeButton", "RESUME_BUTTON", ButtonStyle::Primary, kTop, {}), ui,
              &UIController::Resume);
    OnClickUI(AddTextButton(engine, pc, "SettingsButton", "SETTINGS_BUTTON", ButtonStyle::Secondary, kTop, {},
                            {480.f, 140.f}),
              ui, &UIController::ShowSettingOverlay);
    OnClickUI(AddTextButton(engine, pc, "SkinsButton", "SKINS_BUTTON", ButtonStyle::Secondary, kTop, {}, {480.f, 140.f}),
              ui, &UIController::ShowSkinOverlay);
    OnClickUI(AddTextButton(engine, pc, "EndlessModeButton", "ENDLESS_MODE_BUTTON", ButtonStyle::Secondary, kTop, {},
                            {480.f, 140.f}),
              ui, &UIController::ShowEndlessModePanel);
    // The menu button with the credits' round button beside it, centred as one row.
    GameObject& menuRow = UISystem::CreateElement(engine, "MenuRow", &pc);
    // The row keeps the same room on both sides of the menu button, though only the right side is
    // used, so the button stays in the middle. Half the row is 240 + kGap + 140 units; the round
    // button fills the outer 140 with its centre 70 from the edge, which leaves exactly kGap
    // between the two.
    menuRow.GetComponent<RectTransform>()->sizeDelta = {480.f + 2.f * (LayoutKit::kGap + 140.f), 140.f};
    OnClickUI(AddTextButton(engine, menuRow.transform(), "MenuButton", "MENU_BUTTON", ButtonStyle::Secondary, {0.5f, 0.5f},
                            {}, {480.f, 140.f}),
              ui, &UIController::LoadMainMenu);
    OnClickUI(AddIconButton(engine, menuRow.transform(), "CreditsButton", "info", {1.f, 0.5f}, {-70.f, 0.f}, 140.f), ui,
              &UIController::ShowCreditOverlay);
    LayoutKit::LayoutNow(*pause.root);
    return pause;
}

// Quiz: the question and its two answers.
ScreenOverlay BuildQuizOverlay(Engine& engine, UIController& ui) {
    ScreenOverlay quiz = BuildScreen(engine, ui, "QuizOverlay", "QUIZ_TITLE", OverlayOrder::kQuiz, nullptr, Stacked());
    Message(engine, *quiz.content, "QUIZ_MESSAGE", -40.f, 130.f);
    const std::vector<QuizSO*> quizzes = engine.Assets().FindAll<QuizSO>();
    // Only the first quiz asset found is used. With none loaded, null is passed on, so
    // BuildQuizContent has to accept a null quiz.
    BuildQuizContent(engine, ui, quiz, quizzes.empty() ? nullptr : quizzes.front());
    LayoutKit::LayoutNow(*quiz.root);
    ui.m_quizOverlay = quiz.root;
    // Only the show slide is stored. After a wrong answer the sequence made in WireResultSlides
    // switches the quiz off without a slide.
    ui.m_showQuizFeedback = quiz.show;
    return quiz;
}

// Level fail: the fact carousel goes under "Did you know?".
ScreenOverlay BuildLevelFailOverlay(Engine& engine, UIController& ui) {
    ScreenOverlay fail = BuildScreen(engine, ui, "LevelFailOverlay", "LEVEL_FAILED_TITLE", OverlayOrder::kLevelFail,
                                     nullptr, Stacked(920.f));
    Transform& fc = fail.content->transform();
    Message(engine, *fail.content, "LEVEL_FAILED_MESSAGE", 0.f, 100.f);
    AddText(engine, fc, "DidYouKnow", "DID_YOU_KNOW", 48, kTop, {}, {760.f, 70.f});
    GameObject& factRow = UISystem::CreateElement(engine, "FactRow", &fc);
    factRow.GetComponent<RectTransform>()->sizeDelta = {800.f, 300.f};
    GameObject& facts = UISystem::CreateElement(engine, "InfoItemsContainer", &factRow.transform());
    RectTransform& factsRect = *facts.GetComponent<RectTransform>();
    factsRect.Stretch();
    // On a stretched element sizeDelta counts from the parent's size, so this negative width
    // narrows the facts by kMinTarget + 22 units on each side of the 800-wide row. If kMinTarget
    // were 100, the facts would be 800 - 244 = 556 units wide.
    factsRect.sizeDelta = {-2.f * (LayoutKit::kMinTarget + 10.f + 12.f), 0.f};
    BuildFactCarousel(engine, ui, *fail.root, facts, factRow.transform());
    // Retry loads the gameplay scene anew. The ApplicationManager is looked up at the click, not
    // while building, and a click without one does nothing.
    OnClick(AddTextButton(engine, fc, "RetryButton", "RETRY_BUTTON", ButtonStyle::Primary, kTop, {}), ui, [] {
        if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->LoadSceneByName(UIController::GAMEPLAY_SCENE);
    });
    // Upgrades and the menu side by side: the facts keep their room on a short screen.
    GameObject& failRow = UISystem::CreateElement(engine, "ButtonsRow", &fc);
    failRow.GetComponent<RectTransform>()->sizeDelta = {800.f, 140.f};
    // The two buttons take 2 x 380 = 760 of the row's 800 units, which leaves 40 for spacing. A
    // wider button or a third one needs new sizes.
    failRow.AddComponent<LayoutKit::HorizontalLayout>().stretchHeight = true;
    OnClickUI(AddTextButton(engine, failRow.transform(), "UpgradesButton", "UPGRADES_BUTTON", ButtonStyle::Secondary,
                            kTop, {}, {380.f, 140.f}),
              ui, &UIController::ShowUpgradeOverlay);
    OnClickUI(AddTextButton(engine, failRow.transform(), "MenuButton", "MENU_BUTTON", ButtonStyle::Secondary, kTop, {},
                            {380.f, 140.f}),
              ui, &UIController::LoadMainMenu);
    LayoutKit::LayoutNow(*fail.root);
    ui.m_levelFailOverlay = fail.root;
    ui.m_showLevelFailFeedback = fail.show;
    return fail;
}

// Stage complete: the first screen of the stage end; its button leads on to the notices.
ScreenOverlay BuildStageCompleteOverlay(Engine& engine, UIController& ui) {
    const OverlayStyle stageStyle = Stacked(880.f, 700.f);
    ScreenOverlay stageDone = BuildScreen(engine, ui, "StageCompleteOverlay", "STAGE_COMPLETE_TITLE",
                                          OverlayOrder::kStageComplete, nullptr, stageStyle);
    Transform& sc = stageDone.content->transform();
    // The controller sits on the overlay's own root and gets pointers to labels made below, so
    // each label it fills must be created here and assigned before the screen is used.
    auto& stageEnd = stageDone.root->AddComponent<StageCompleteUIController>();
    stageEnd.m_overlay = stageDone.root;
    stageEnd.m_messageText = &Message(engine, *stageDone.content, "STAGE_COMPLETE_MESSAGE", 0.f, 80.f);
    // One row a figure: its icon, then its text.
    auto statRow = [&](const std::string& name, const std::string& icon) -> Label& {
        // The name gives three objects: for BugsText, the row BugsTextRow, the icon BugsTextIcon
        // and the label BugsText itself, which is returned for the controller.
        GameObject& row = UISystem::CreateElement(engine, name + "Row", &sc);
        row.GetComponent<RectTransform>()->sizeDelta = {600.f, 80.f};
        GameObject& iconObj = UISystem::CreateElement(engine, name + "Icon", &row.transform());
        // The icon is centred 40 units from the row's left edge and 80 wide, so it covers 0 to 80.
        // The text, 500 wide around 350, covers 100 to 600, which leaves a gap of 20 and ends at
        // the row's right edge.
        iconObj.GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.5f, 0.5f}, {40.f, 0.f}, {80.f, 80.f});
        Image& img = iconObj.AddComponent<Image>();
        img.sprite = icon;
        img.preserveAspect = true;
        img.raycastTarget = false;
        return AddText(engine, row.transform(), name, "", 44, {0.f, 0.5f}, {350.f, 0.f}, {500.f, 80.f}, TextAlign::Left);
    };
    stageEnd.m_bugsText = &statRow("BugsText", "bug_ant_1");
    stageEnd.m_coinsText = &statRow("CoinsText", "hud_coin");
    stageEnd.m_shieldsText = &statRow("ShieldsText", "hud_shield");
    AddText(engine, sc, "NextStageLabel", "STAGE_COMPLETE_NEXT", 36, kTop, {}, {700.f, 56.f});
    stageEnd.m_nextStageName = &AddText(engine, sc, "NextStageName", "", 52, kTop, {}, {740.f, 76.f});
    Ref<StageCompleteUIController> stageEndRef(&stageEnd);
    Button& nextStage = AddTextButton(engine, sc, "NextStageButton", "CONTINUE_BUTTON", ButtonStyle::Primary, kTop, {});
    // OnClickUI cannot be used here, since Continue belongs to the StageCompleteUIController and
    // not to the UIController.
    OnClick(nextStage, ui, [stageEndRef] {
        if (StageCompleteUIController* c = stageEndRef.Get()) c->Continue();
    });
    ui.m_backButtons.push_back(&nextStage);  // Escape leads on as well
    OnClickUI(AddTextButton(engine, sc, "UpgradesButton", "UPGRADES_BUTTON", ButtonStyle::Secondary, kTop, {},
                            {480.f, 140.f}),
              ui, &UIController::ShowUpgradeOverlay);
    ui.m_stageCompleteOverlay = stageDone.root;
    LayoutKit::LayoutNow(*stageDone.root);
    return stageDone;
}

// Game complete: after the last stage, a burst of stars and the story's totals; its button
// forgets the story progress.
void BuildGameCompleteOverlay(Engine& engine, UIController& ui, Ref<GameplayUIController> hud) {
    const OverlayStyle doneStyle = Stacked(880.f, 700.f);
    ScreenOverlay done = BuildScreen(engine, ui, "GameCompleteOverlay", "GAME_COMPLETE_TITLE",
                                     OverlayOrder::kGameComplete, nullptr, doneStyle);
    Transform& dc = done.content->transform();
    Message(engine, *done.content, "GAME_COMPLETE_MESSAGE", 0.f, 130.f);
    auto& celebration = done.root->AddComponent<GameCompleteUIController>();
    celebration.m_stagesText = &AddText(engine, dc, "StoryStagesText", "", 48, kTop, {}, {700.f, 70.f});
    celebration.m_bugsText = &AddText(engine, dc, "StoryBugsText", "", 40, kTop, {}, {700.f, 56.f});
    celebration.m_coinsText = &AddText(engine, dc, "StoryCoinsText", "", 40, kTop, {}, {700.f, 56.f});
    celebration.m_skinsText = &AddText(engine, dc, "StorySkinsText", "", 40, kTop, {}, {700.f, 56.f});
    // The stars fly from the ribbon, over the card (the overlay's last children draw on top).
    GameObject& centre = UISystem::CreateElement(engine, "CelebrationCentre", &done.root->transform());
    centre.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 420.f}, {10.f, 10.f});
    GameObject& star = UISystem::CreateElement(engine, "CelebrationStar", &done.root->transform());
    star.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {70.f, 70.f});
    Image& starImg = star.AddComponent<Image>();
    starImg.sprite = "hud_star";
    starImg.raycastTarget = false;
    // The star is only the pattern the burst works from. Left active, it would stand still in the
    // middle of the screen as an ordinary image.
    star.SetActive(false);
    auto& burst = done.root->AddComponent<ParticleBurst>();
    burst.m_template = &star;
    celebration.m_burst = &burst;
    celebration.m_burstCentre = &centre;
    OnClick(AddTextButton(engine, dc, "GameCompleteButton", "BACK_TO_MENU_BUTTON", ButtonStyle::Primary, kTop, {},
                          {560.f, 160.f}),
            ui, [hud] {
                // The next story counts its totals afresh.
                GameCompleteUIController::ForgetStory();
                // The story is forgotten first, and even when the gameplay controller is gone;
                // only the step that follows depends on it.
                if (GameplayUIController* c = hud.Get()) c->GameCompleteBtn();
            });
    // No slide starts or ends at this screen in WireResultSlides, so unlike the other result
    // screens it is not returned to the caller.
    ui.m_gameCompleteOverlay = done.root;
    LayoutKit::LayoutNow(*done.root);
}

// Skins and upgrades: frames their screens fill.
ScreenOverlay BuildShopOverlays(Engine& engine, UIController& ui) {
    ScreenOverlay skins = BuildScreen(engine, ui, "SkinsOverlay", "SKINS_TITLE", OverlayOrder::kShop,
                                      &UIController::HideSkinOverlay);
    SkinUIOverlayController& gallery = BuildSkinsTab(engine, skins.content->transform());
    AddCoinBalance(engine, *skins.panel);
    // A second listener on the close button, next to HideSkinOverlay from BuildScreen: one click
    // both hides the screen and lets the gallery finish. Escape gets both as well, because it uses
    // the same button. The pointer is not checked, so this screen must keep its close button.
    OnClick(*skins.close, gallery, [g = Ref<SkinUIOverlayController>(&gallery)] {
        if (SkinUIOverlayController* c = g.Get()) c->ExitSkinUIOverlay();
    });
    ui.m_showSkinFeedback = skins.show;
    ui.m_hideSkinFeedback = skins.hide;
    ScreenOverlay upgrades = BuildScreen(engine, ui, "UpgradesOverlay", "UPGRADES_TITLE", OverlayOrder::kShop,
                                         &UIController::HideUpgradeOverlay);
    BuildUpgradesTab(engine, upgrades.content->transform(), false);
    AddCoinBalance(engine, *upgrades.panel);
    ui.m_buyUpgradeOverlay = upgrades.root;
    ui.m_showUpgradeFeedback = upgrades.show;
    ui.m_hideUpgradeFeedback = upgrades.hide;
    return upgrades;
}

// From and back to a result screen: its panel leaves while the upgrades are open.
void WireResultSlides(UIController& ui, const ScreenOverlay& quiz, const ScreenOverlay& fail, const ScreenOverlay& stageDone,
                      const ScreenOverlay& upgrades) {
    // Level-fail to upgrades: the fail panel leaves downwards, the upgrades root is switched on,
    // and its panel comes in from above. Each move sets only one end and leaves the other at the
    // step's default.
    auto& failToUpgrades = ui.gameObject().AddComponent<FeedbackSequence>();
    auto& away = failToUpgrades.AddStep<MoveStep>();
    away.target = fail.panel;
    away.to = {0.f, -kSlideDistance, 0.f};
    away.duration = UIController::SLIDE_DURATION;
    failToUpgrades.AddStep<ActivateStep>().target = upgrades.root;
    auto& upIn = failToUpgrades.AddStep<MoveStep>();
    upIn.target = upgrades.panel;
    upIn.from = {0.f, kSlideDistance, 0.f};
    upIn.duration = UIController::SLIDE_DURATION;
    // Despite the field's name, this sequence opens the upgrades from the level-fail screen; the
    // way back is m_hideUpgradeInFailedScreenFeedback.
    ui.m_showLevelFailInFailedScreenFeedback = &failToUpgrades;
    // Makes the way back for one result panel, with a sequence of its own for each call. The
    // upgrades leave downwards while the result panel rises from the same distance below, the
    // place where failToUpgrades sent the fail panel. Change both distances together.
    auto backTo = [&](GameObject* resultPanel) -> FeedbackSequence& {
        auto& seq = ui.gameObject().AddComponent<FeedbackSequence>();
        auto& out = seq.AddStep<MoveStep>();
        out.target = upgrades.panel;
        out.to = {0.f, -kSlideDistance, 0.f};
        out.duration = UIController::SLIDE_DURATION;
        auto& back = seq.AddStep<MoveStep>();
        back.target = resultPanel;
        back.from = {0.f, -kSlideDistance, 0.f};
        back.duration = UIController::SLIDE_DURATION;
        // Holds the switch-off back for the length of a slide. Without it the upgrades root could
        // go inactive while its panel is still moving.
        seq.AddStep<WaitStep>().duration = UIController::SLIDE_DURATION;
        auto& off = seq.AddStep<ActivateStep>();
        off.target = upgrades.root;
        off.active = false;
        return seq;
    };
    ui.m_hideUpgradeInFailedScreenFeedback = &backTo(fail.panel);
    ui.m_hideUpgradeInStageCompleteFeedback = &backTo(stageDone.panel);

    // A wrong answer: the verdict and the right answer a moment, then the quiz goes and the level-fail screen comes.
    auto& afterQuiz = ui.gameObject().AddComponent<FeedbackSequence>();
    afterQuiz.AddStep<WaitStep>().duration = kQuizWrongVerdictSeconds;
    auto& quizOff = afterQuiz.AddStep<ActivateStep>();
    quizOff.target = quiz.root;
    quizOff.active = false;
    // The root is switched on before its panel moves; the other way round, the slide would run on
    // a hidden screen.
    afterQuiz.AddStep<ActivateStep>().target = fail.root;
    auto& failIn = afterQuiz.AddStep<MoveStep>();
    failIn.target = fail.panel;
    failIn.from = {0.f, kSlideDistance, 0.f};
    failIn.duration = UIController::SLIDE_DURATION;
    ui.m_showLevelFailedAfterQuizFeedback = &afterQuiz;
}

}  // namespace

// The controller's fields are the lasting link to the screens; the returned overlays are kept only
// where WireResultSlides needs their panels and roots, so that call must follow the four builders.
// Which screen lies on top comes from the OverlayOrder given to each, not from the order of these
// calls. BeginConstruction and EndConstruction form a pair, so an early return in between would
// leave construction open.
void BuildGameplayScreens(Engine& engine, UIController& ui, GameplayTopBar& topBar) {
    engine.BeginConstruction();
    Ref<GameplayUIController> hud(topBar.m_controller);
    WireTopBar(ui, topBar);
    BuildPauseOverlay(engine, ui);
    const ScreenOverlay quiz = BuildQuizOverlay(engine, ui);
    const ScreenOverlay fail = BuildLevelFailOverlay(engine, ui);
    const ScreenOverlay stageDone = BuildStageCompleteOverlay(engine, ui);
    BuildGameCompleteOverlay(engine, ui, hud);
    const ScreenOverlay upgrades = BuildShopOverlays(engine, ui);
    WireResultSlides(ui, quiz, fail, stageDone, upgrades);

    BuildSettingsOverlay(engine, ui);
    BuildCreditsOverlay(engine, ui);
    BuildLeaderboardOverlay(engine, ui);
    BuildNotUnlockedOverlay(engine, ui);
    BuildSkinUnlockNotice(engine);
    ListenForAppRequests(ui);
    engine.EndConstruction();
}

// Fills the tab pages of an existing shop screen, finding them by name under Tabs. Without the
// content or that child it does nothing, and a missing panel costs only the coin balance.
void BuildShopPages(Engine& engine, const ScreenOverlay& shop) {
    Transform* pages = shop.content ? shop.content->transform().Find("Tabs") : nullptr;
    if (!pages) return;
    if (shop.panel) AddCoinBalance(engine, *shop.panel);
    if (Transform* up = pages->Find("UpgradesTabPage")) {
        UpgradesUIController& tab = BuildUpgradesTab(engine, *up, true);
        // Switching tabs only fades the pages: coins spent on a skin must show when coming back.
        Transform* tabButton = shop.content->transform().Find("TabsButtons");
        // The tab's button lies under TabsButtons, apart from its page under Tabs. If any link of
        // that path is missing the page still works, but is not reloaded when the tab is pressed.
        tabButton = tabButton ? tabButton->Find("UpgradesTab") : nullptr;
        if (Button* b = tabButton ? tabButton->gameObject().GetComponent<Button>() : nullptr)
            OnClick(*b, tab, [t = Ref<UpgradesUIController>(&tab)] {
                if (UpgradesUIController* c = t.Get()) c->LoadUpgradesContainer();
            });
    }
    Transform* sk = pages->Find("SkinsTabPage");
    // The gallery needs the close button as well as its page: without the button it is not built
    // at all, since its preview could not be put back on leaving. The upgrades page is already
    // done by this point.
    if (!sk || !shop.close) return;
    SkinUIOverlayController& gallery = BuildSkinsTab(engine, *sk);
    // Leaving the shop puts the equipped skin back in the preview.
    OnClick(*shop.close, gallery, [g = Ref<SkinUIOverlayController>(&gallery)] {
        if (SkinUIOverlayController* c = g.Get()) c->ExitSkinUIOverlay();
    });
}

}  // namespace gecko
