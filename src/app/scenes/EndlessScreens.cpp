/*
 * Builds the interface of endless mode in code: the stage picker for the menu, and for the play
 * scene the distance meter, the run-end card and the hooks the pickups use. Each builder creates
 * its objects, hands pointers to them to a controller component, and leaves the rest to events:
 * channels owned by the managers feed labels and meter, while clicks and the game-over channel
 * call the controllers. Callbacks that need a scene object keep a Ref and test it before use. The
 * gameplay builder looks up the top bar's controller, the managers and the generator as it runs,
 * and skips the wiring of those it does not find.
 */
#include "app/scenes/EndlessScreens.h"

#include "app/GameLinks.h"

#include <string>

#include "endless/CollectibleController.h"
#include "endless/EndlessModeController.h"
#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeStageManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EventManager.h"
#include "foundation/GameEventListeners.h"
#include "foundation/GameStateManager.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/path/PathCreator.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"
#include "screens/LayoutKit.h"
#include "services/LeaderboardManager.h"
#include "screens/EndlessModeFailScreenUIController.h"
#include "screens/EndlessModeGPUIController.h"
#include "screens/EndlessModeUIController.h"
#include "screens/GameplayTopBar.h"
#include "screens/GameplayUIController.h"
#include "progression/UpgradeManager.h"
#include "screens/UIController.h"

namespace gecko {

using namespace OverlayKit;

namespace {

// Anchors are fractions of the parent with y pointing up, so {0.5, 1} is the middle of its top
// edge.
constexpr Vector2 kTop{0.5f, 1.f};
constexpr Vector2 kBottom{0.5f, 0.f};

// The pivot is the centre, so pos runs from the anchor to the middle of the box. A box 60 high at
// y -30 under a top anchor therefore just touches its parent's top edge.
GameObject& Box(Engine& engine, Transform& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    obj.GetComponent<RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
    return obj;
}

// Adds the image to an object that already has its place. It ignores taps, so a picture laid on a
// button, such as the lock in the stage picker, leaves the tap to the button. The image is
// returned because some callers go on to change it, as the ribbon does with its aspect.
Image& Picture(GameObject& obj, const std::string& sprite) {
    Image& img = obj.AddComponent<Image>();
    img.sprite = sprite;
    img.preserveAspect = true;
    img.raycastTarget = false;
    return img;
}

// A label following a channel: the distance (an int) or the score (a text).
void FollowDistance(Label& label, IntEvent* channel) {
    // The channel is null when its manager is missing; the label then keeps the text it was built
    // with.
    if (!channel) return;
    auto& l = label.gameObject().AddComponent<IntEventListener>();
    l.SetGameEvent(channel);
    Ref<Label> ref(&label);
    l.ResponseList().AddListener(label, [ref](int d) {
        // The number goes in twice: for 120 the call gets "120" alone and the finished phrase
        // "Distance: 120".
        const std::string s = std::to_string(d);
        if (Label* t = ref.Get()) t->SetText(EndlessText("DISTANCE_TEXT", s, "Distance: " + s));
    });
}

// Works as FollowDistance does, except that the score arrives as text, so whoever raises the
// channel decides how it is written.
void FollowScore(Label& label, StringEvent* channel) {
    if (!channel) return;
    auto& l = label.gameObject().AddComponent<StringEventListener>();
    l.SetGameEvent(channel);
    Ref<Label> ref(&label);
    l.ResponseList().AddListener(label, [ref](const std::string& s) {
        if (Label* t = ref.Get()) t->SetText(EndlessText("SCORE_TEXT", s, "Score: " + s));
    });
}

// The meter down the left edge, under the bar: the slider fills upwards; markers for your
// best, the world best, the next distance to beat and the gecko ride along it.
EndlessModeGPUIController& BuildProgressMeter(Engine& engine, Transform& canvas) {
    constexpr float kWidth = 44.f, kHeight = 900.f;
    GameObject& meter = UISystem::CreateElement(engine, "EndlessModeProgressMeter", &canvas);
    // Anchor and pivot are both the top left corner, so the offsets run from corner to corner: 28
    // in from the edge and 200 below the bar. The holder is 164 wide for a tube of 44, which
    // leaves room at the right for the next distance.
    meter.GetComponent<RectTransform>()->Place({0.f, 1.f}, {0.f, 1.f}, {28.f, -GameplayTopBar::kBarHeight - 200.f},
                                               {kWidth + 120.f, kHeight});
    // Centred 22 from the holder's left side, half its own width, so the tube stands flush with
    // that side.
    GameObject& sliderObj = Box(engine, meter.transform(), "DistanceSlider", {0.f, 0.5f}, {kWidth * 0.5f, 0.f},
                                {kWidth, kHeight});
    // Upright sprites, nine-sliced by their round ends: the tube keeps its shape at any height.
    Image& track = Picture(sliderObj, "ui_meter_track");
    LayoutKit::NineSlice(track);
    GameObject& area = UISystem::CreateElement(engine, "FillArea", &sliderObj.transform());
    area.GetComponent<RectTransform>()->Stretch();
    GameObject& fill = UISystem::CreateElement(engine, "Fill", &area.transform());
    Image& fillImg = Picture(fill, "ui_meter_fill");
    LayoutKit::NineSlice(fillImg);
    Slider& slider = sliderObj.AddComponent<Slider>();
    slider.direction = SliderDirection::BottomToTop;
    slider.interactable = false;  // a gauge, not a control
    slider.fillRect = fill.GetComponent<RectTransform>();
    // The gauge starts empty, and no listener hears of it.
    slider.SetValueWithoutNotify(0.f);

    // Markers sit in the fill area's space: local y from its bottom.
    auto marker = [&](const std::string& name, const std::string& sprite, float size) -> RectTransform& {
        // Anchored to the bottom of the tube and placed by its centre, so the anchored y is the
        // height of the marker's middle: 450 stands halfway up the 900 tube. It starts at the
        // bottom, and the controller gets the rectangle to move it.
        GameObject& m = UISystem::CreateElement(engine, name, &area.transform());
        RectTransform& r = *m.GetComponent<RectTransform>();
        r.Place({0.5f, 0.f}, {0.5f, 0.5f}, {}, {size, size});
        Picture(m, sprite);
        return r;
    };
    // What the meter measures, over its top (clear of its markers), on the scenery.
    Label& caption = AddText(engine, meter.transform(), "MeterLabel", "ENDLESS_METER_LABEL", 30, {0.f, 0.f}, {},
                             {200.f, 44.f}, TextAlign::Left, kLightText);
    // Replaces the place given by AddText: with its pivot at the bottom left, the caption spans 40
    // to 84 above the meter's top. A 64 marker at the very top reaches 32 above it, which leaves 8
    // between them.
    caption.gameObject().GetComponent<RectTransform>()->Place({0.f, 1.f}, {0.f, 0.f}, {0.f, 40.f}, {200.f, 44.f});
    caption.effect = TextEffect::OnScenery(caption.fontSize);
    RectTransform& yours = marker("YourBestProgressBox", "ui_icon_star", 64.f);
    RectTransform& world = marker("WorldBestProgressBox", "ui_icon_leaderboard", 64.f);
    RectTransform& gecko = marker("GeckoMarker", "hud_shield", 56.f);
    // Centred at x 104 and 110 wide, the box runs from 49 to 159: clear of the tube, which ends at
    // 44, and inside the 164 of the holder.
    GameObject& next = Box(engine, meter.transform(), "NextBox", {0.f, 1.f}, {kWidth + 60.f, -30.f}, {110.f, 60.f});
    Label& nextText = AddPlainText(engine, next.transform(), "NextBoxText", 34, {0.5f, 0.5f}, {}, {110.f, 60.f},
                                TextAlign::Center, kLightText);

    EndlessModeGPUIController& c = meter.AddComponent<EndlessModeGPUIController>();
    c.m_distanceSlider = &slider;
    c.m_nextBoxText = &nextText;
    c.m_yourBestProgressBox = &yours;
    c.m_worldBestProgressBox = &world;
    c.m_gecko = &gecko;
    // Without the manager or its channel the meter is still built and returned, but no distance
    // reaches it.
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager(); em && em->m_onDistanceUpdated) {
        auto& l = meter.AddComponent<IntEventListener>();
        l.SetGameEvent(em->m_onDistanceUpdated);
        Ref<EndlessModeGPUIController> ref(&c);
        l.ResponseList().AddListener(meter, [ref](int d) {
            // A distance of 0 is taken as the start of a run and sets the meter up afresh; other
            // values only move it on. The channel therefore has to send 0 before the first real
            // distance.
            if (EndlessModeGPUIController* m = ref.Get()) d == 0 ? m->InitProgressMeter() : m->UpdateProgressMeter(d);
        });
    }
    return c;
}

// Builds the card once, with the play scene, and connects it at both ends: the controller on its
// root gets the labels and the button calls, and a listener on host plays the card's show sequence
// when the run is over.
void BuildRunEndScreen(Engine& engine, UIController& ui, GameObject& host) {
    // The results, then the buttons, stacked by the kit: the card as tall as they are.
    ScreenOverlay s = BuildScreen(engine, ui, "EndlessRunEndOverlay", "RUN_OVER_TITLE", OverlayOrder::kLevelFail,
                                  nullptr, Stacked());
    // The order of creation is the order on the card, so a new line belongs at the place where it
    // should appear. Positions stay zero because the stack sets them; the sizes do count.
    Transform& c = s.content->transform();
    Label& stage = AddPlainText(engine, c, "StageText", 44, kTop, {}, {760.f, 64.f});
    Label& distance = AddPlainText(engine, c, "DistanceText", 72, kTop, {}, {760.f, 100.f});
    // The record's moment: a gold ribbon between two stars that pops in under the distance.
    GameObject& record = Box(engine, c, "NewRecord", kTop, {}, {680.f, 90.f});
    GameObject& ribbon = Box(engine, record.transform(), "Ribbon", {0.5f, 0.5f}, {}, {520.f, 90.f});
    // The ribbon has to fill its 520 by 90 box, so the aspect that Picture preserves is given up
    // here.
    Picture(ribbon, "ui_button_secondary").preserveAspect = false;
    // Each star is 80 wide and centred 300 from the middle, so it covers 260 to 340: it begins
    // where the ribbon ends and stops at the edge of the 680 wide holder.
    for (float x : {-300.f, 300.f})
        Picture(Box(engine, record.transform(), "Star", {0.5f, 0.5f}, {x, 0.f}, {80.f, 80.f}), "ui_icon_star");
    Label& recordText = AddText(engine, record.transform(), "NewRecordText", "NEW_RECORD", 50, {0.5f, 0.5f}, {},
                                {500.f, 80.f}, TextAlign::Center, kLightText);
    recordText.effect = TextEffect::OnScenery(recordText.fontSize);
    record.SetActive(false);
    Label& best = AddPlainText(engine, c, "BestText", 44, kTop, {}, {760.f, 60.f});
    Label& score = AddPlainText(engine, c, "ScoreText", 52, kTop, {}, {760.f, 76.f});
    Label& coins = AddPlainText(engine, c, "CoinsText", 44, kTop, {}, {760.f, 60.f});
    Button& retry = AddTextButton(engine, c, "RetryButton", "RETRY_BUTTON", ButtonStyle::Primary, kTop, {},
                                  {560.f, 160.f});
    Button& menu = AddTextButton(engine, c, "MenuButton", "MENU_BUTTON", ButtonStyle::Secondary, kTop, {},
                                 {480.f, 140.f});
    Button& board = AddTextButton(engine, c, "LeaderboardButton", "LEADERBOARD_BUTTON", ButtonStyle::Secondary, kTop,
                                  {}, {480.f, 140.f});
    // Runs after the last row is added, since the height of the card depends on all of them.
    LayoutKit::LayoutNow(*s.root);

    auto& end = s.root->AddComponent<EndlessModeFailScreenUIController>();
    end.m_distanceText = &distance;
    end.m_scoreText = &score;
    end.m_stageText = &stage;
    end.m_bestText = &best;
    end.m_coinsText = &coins;
    end.m_newRecord = &record;
    // Built with the run's scene, before the run moves the best or pays a bug.
    end.RememberRunStart();
    // The number of bug payments on record now is kept as the starting mark, so payments made
    // before this run's scene stay out of its total. The listeners are looked up again when the
    // sum is asked for, and the answer is 0 if there are none by then.
    if (const GameChannelListeners* link = GameChannelListeners::Current())
        end.m_coinsEarned = [from = link->m_bugsPaid.size()] {
            const GameChannelListeners* l = GameChannelListeners::Current();
            return l ? l->PaidSince(from).coins : 0;
        };
    end.m_leaderboardButton = &board;
    end.m_isNetworkReachable = ui.m_isNetworkReachable;
    Ref<EndlessModeFailScreenUIController> ref(&end);
    OnClick(retry, end, [ref] {
        if (EndlessModeFailScreenUIController* e = ref.Get()) e->Retry();
    });
    OnClick(menu, end, [ref] {
        if (EndlessModeFailScreenUIController* e = ref.Get()) e->BackToMenu();
    });
    // The controller holds this button, but the click goes straight to the UIController, to the
    // gameplay form of the leaderboard rather than the one the menu opens.
    OnClickUI(board, ui, &UIController::ShowGameplayLeaderboardPanel);

    // The fatal fall of an endless run ends here. The listener sits on the HUD canvas, which
    // stays active all the play long.
    GameStateManager* g = GameStateManager::Instance();
    if (g && g->m_onEndlessModeGameOver) {
        auto& l = host.AddComponent<GameEventListener>();
        l.SetGameEvent(g->m_onEndlessModeGameOver);
        Ref<FeedbackSequence> showRef(s.show);
        Ref<UIController> uiRef(&ui);
        // The HUD goes first, then the card comes in. The two are tested apart, so losing one does
        // not stop the other.
        l.ResponseList().AddListener(host, [showRef, uiRef] {
            if (UIController* u = uiRef.Get()) u->HideUI();
            if (FeedbackSequence* f = showRef.Get()) f->PlayFeedbacks();
        });
    }
}

// The generator readies each spawned pickup through this: the collectible (the pooled
// object's second child) gets its behaviour once, then its kind, speed and turn.
void ConnectEndlessPickups(Engine& engine, UIController& ui, Camera& canvasCamera) {
    // BuildEndlessGenerator creates this object, and only in endless mode, so it has to run before
    // this lookup. In a story level nothing is found and there is nothing to wire.
    EndlessModeController* generator = engine.FindObjectOfType<EndlessModeController>(true);
    if (!generator) return;
    Ref<UIController> uiRef(&ui);
    Ref<Camera> camRef(&canvasCamera);
    Ref<EndlessModeController> genRef(generator);
    generator->m_setupCollectible = [uiRef, camRef, genRef](GameObject& _object, float _speed,
                                                            const Quaternion& _rotation, const CollectibleInfo& _info) {
        Transform& t = _object.transform();
        // In the generator's own template child 0 is the glide path and child 1 the pickup. An
        // object with fewer than two children carries the behaviour on its root instead.
        GameObject& pickup = t.ChildCount() > 1 ? t.GetChild(1)->gameObject() : _object;
        CollectibleController* c = pickup.GetComponent<CollectibleController>();
        // Pooled objects come back with the component still on them, so it is added only at the
        // first spawn. The path is searched from the root because it is the pickup's sibling,
        // while the icon is searched from the pickup itself.
        if (!c) {
            c = &pickup.AddComponent<CollectibleController>();
            c->m_path = _object.GetComponentInChildren<PathCreator>(true);
            c->m_collectibleIcon = pickup.GetComponentInChildren<SpriteRenderer>(true);
        }
        // A set m_applyGain doubles as the mark that this pickup is wired, so the callbacks and
        // HUD targets are filled in once. It is tested apart from the creation above, so a
        // controller that was already on the object gets them too.
        if (!c->m_applyGain) {
            c->m_applyGain = ApplyEndlessPickupGain;
            // Gives the object back to the generator's pool; if the generator is gone, the object
            // is merely switched off so that it leaves the screen.
            c->m_returnToPool = [genRef](GameObject& _pooled) {
                if (EndlessModeController* g = genRef.Get())
                    g->ReturnObjectToPool(_pooled);
                else
                    _pooled.SetActive(false);
            };
            if (UIController* u = uiRef.Get()) {
                c->m_powerChargeBox = u->m_PowerChargeBox;
                c->m_shieldContainer = u->m_shieldContainerEndlessMode;
                c->m_powerChargeIcon = u->m_powerChargeIcon;
                c->m_lifeIcon = u->m_lifeIcon;
            }
            c->m_canvasCamera = camRef;
        }
        // Done at every spawn, unlike the wiring above, because a reused object may come back as
        // another kind with another speed and turn.
        c->SetCollectibleInfo(_info);
        c->SetSpeed(_speed, _rotation);
    };
}

}  // namespace

// A touched shield or charge pickup: given only below the upgrade's limit.
void ApplyEndlessPickupGain(const CollectibleInfo& _info) {
    // Without an upgrade manager there is no count to raise, and the pickup gives nothing.
    UpgradeManager* u = GameStateManager::UpgradeManager();
    if (!u) return;
    // The test is strict: with a limit of 3, a player holding 2 shields is given one and a player
    // holding 3 is not. Charges follow the same rule with their own limit.
    if (_info.m_type == EM_COLLECTIBLE_TYPE::LIFE && u->GetRemainingLife() < u->m_lifeLimit) u->UpdateRemainingLife(1);
    if (_info.m_type == EM_COLLECTIBLE_TYPE::POWER_CHARGE && u->GetRemainingPowerCharge() < u->m_powerChargeLimit)
        u->IncreasePowerCharge(1);
}

std::vector<std::string> EndlessScreenKeys() {
    return {"RUN_OVER_TITLE", "CLOSE_BUTTON", "ENDLESS_METER_LABEL"};
}

// Fills the panel with a button for each stage, the leaderboard button and a hidden notice. The
// controller sits on the panel's root and is handed only the stage buttons, not the labels, boxes
// and lock made under them.
void BuildEndlessStagePicker(Engine& engine, UIController& ui, const ScreenOverlay& panel) {
    Transform& c = panel.content->transform();
    auto& picker = panel.root->AddComponent<EndlessModeUIController>();
    picker.m_isNetworkReachable = ui.m_isNetworkReachable;
    Ref<EndlessModeUIController> ref(&picker);
    // Stages count from 1, and this same number names the button and is later passed to
    // StartEndlessMode.
    for (int stage = 1; stage <= EndlessModeManager::kStageCount; ++stage) {
        GameObject& obj = Box(engine, c, "StageButton" + std::to_string(stage), kTop, {}, {780.f, 150.f});
        Image& img = obj.AddComponent<Image>();
        img.sprite = "ui_button_secondary";
        LayoutKit::NineSlice(img);
        Button& b = obj.AddComponent<Button>();
        // The picker tints it white or locked grey: the dark rim keeps either readable on the button.
        AddPlainText(engine, obj.transform(), "StageNumber", 56, {0.f, 0.5f}, {160.f, 0.f}, {280.f, 100.f},
                     TextAlign::Center, kLightText)
            .OutlineForScenery();
        // The best distance spans -2 to 58 around the button's middle and the last distance -58 to
        // -2, so the two lines meet without overlapping, inside the button's 150.
        GameObject& best = Box(engine, obj.transform(), "BestDistanceBox", {1.f, 0.5f}, {-190.f, 28.f}, {340.f, 60.f});
        AddPlainText(engine, best.transform(), "BestDistance", 38, {0.5f, 0.5f}, {}, {340.f, 60.f}, TextAlign::Left,
                  kPanelText);
        GameObject& last = Box(engine, obj.transform(), "LastDistanceBox", {1.f, 0.5f}, {-190.f, -30.f}, {340.f, 56.f});
        AddPlainText(engine, last.transform(), "LastDistance", 32, {0.5f, 0.5f}, {}, {340.f, 56.f}, TextAlign::Left,
                  kPanelText);
        // Shares the right-hand side with the two distances: it covers 62 to 158 from the right
        // edge, and they cover 20 to 360.
        GameObject& clock = Box(engine, obj.transform(), "Clock", {1.f, 0.5f}, {-110.f, 0.f}, {96.f, 96.f});
        Picture(clock, "ui_icon_lock");
        // The stage is captured by value, so each button keeps its own number after the loop has
        // moved on.
        OnClick(b, picker, [ref, stage] {
            if (EndlessModeUIController* p = ref.Get()) p->StartEndlessMode(stage);
        });
        // Added in stage order, so stage n is found at index n - 1.
        picker.m_stageButtons.push_back(&b);
    }
    Button& board = AddTextButton(engine, c, "LeaderboardButton", "LEADERBOARD_BUTTON", ButtonStyle::Secondary,
                                  kTop, {}, {440.f, 136.f});
    OnClickUI(board, ui, &UIController::ShowLeaderboardPanel);
    picker.m_leaderboardButton = &board;

    // The "complete stage n" notice over the picker, closed by its own button.
    GameObject& notice = Box(engine, panel.root->transform(), "EndlessModeFeedbackPanel", {0.5f, 0.5f}, {0.f, 0.f},
                             {820.f, 420.f});
    // The notice hangs from the panel's root and not from its content, so it is not one of the
    // picker's rows.
    Image& bg = notice.AddComponent<Image>();
    bg.sprite = "ui_panel";
    LayoutKit::NineSlice(bg);
    Label& text = AddPlainText(engine, notice.transform(), "EndlessModeFeedbackText", 44, kTop, {0.f, -130.f},
                            {700.f, 180.f});
    Button& ok = AddTextButton(engine, notice.transform(), "CloseButton", "CLOSE_BUTTON", ButtonStyle::Primary,
                               kBottom, {0.f, 90.f}, {360.f, 130.f});
    OnClick(ok, picker, [ref] {
        if (EndlessModeUIController* p = ref.Get()) p->CloseEndlessModeFeedbackPanel();
    });
    // Stays hidden until the controller, which gets the panel and its text below, has something to
    // say.
    notice.SetActive(false);
    picker.m_endlessModeFeedbackPanel = &notice;
    picker.m_endlessModeFeedbackText = &text;
    LayoutKit::LayoutNow(*panel.root);
}

void BuildEndlessGameplayScreens(Engine& engine, UIController& ui, GameplayTopBar& topBar, Camera& canvasCamera) {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    if (GameplayUIController* hud = topBar.m_controller.Get()) {
        // A missing manager is passed on as a null channel, which FollowDistance and FollowScore
        // accept by doing nothing.
        if (Label* d = hud->m_distanceText.Get()) FollowDistance(*d, em ? em->m_onDistanceUpdated : nullptr);
        if (Label* s = hud->m_scoreText.Get()) FollowScore(*s, sm ? sm->m_onEndlessModeScoreUpdated : nullptr);
    }
    // The endless-mode bar: a full-canvas holder whose resting place is (0, 0), so the banner
    // slides the meter in from the right without moving it off its corner.
    GameObject& bar = UISystem::CreateElement(engine, "EndlessModeUI", &topBar.transform());
    bar.GetComponent<RectTransform>()->Stretch();
    // The meter itself stays active; showing and hiding is done on the holder around it, which is
    // switched off next.
    BuildProgressMeter(engine, bar.transform()).gameObject().SetActive(true);
    bar.SetActive(false);  // shown with the leaderboard (UIController::EnableAllEndlessModeUI)
    ui.m_endlessModeUI = &bar;
    // The same holder is given to the leaderboard manager as well, because the callback below asks
    // that manager to display it.
    if (LeaderboardManager* lm = LeaderboardManager::Instance()) lm->m_endlessModeUI = &bar;
    // Looks the manager up at each call instead of keeping a pointer, and does nothing if there is
    // none.
    ui.m_onEndlessModeUIEnabled = [] {
        if (LeaderboardManager* lm = LeaderboardManager::Instance()) lm->DisplayEndlessModeUI();
    };
    BuildRunEndScreen(engine, ui, topBar.gameObject());

    // The pickups' HUD ends: the power-charge box, and the endless shields for the rest.
    Transform& canvas = topBar.transform();
    // Anchored to the canvas's bottom left corner and placed by its centre, so the anchored
    // position reads directly as a canvas coordinate. Both icons start hidden.
    auto icon = [&](const std::string& name, const std::string& sprite) -> GameObject& {
        GameObject& obj = UISystem::CreateElement(engine, name, &canvas);
        obj.GetComponent<RectTransform>()->Place({0.f, 0.f}, {0.5f, 0.5f}, {}, {96.f, 96.f});
        Picture(obj, sprite);
        obj.SetActive(false);
        return obj;
    };
    ui.m_lifeIcon = &icon("LifeIcon", "hud_shield");
    ui.m_powerChargeIcon = &icon("PowerChargeIcon", "hud_power_charge");
    // The endless shields are found by name inside the endless group. If the group or the icon is
    // missing, the field keeps the value it had.
    if (GameObject* endless = topBar.m_endlessGroup.Get())
        if (Transform* shields = endless->transform().Find("ShieldIcon"))
            ui.m_shieldContainerEndlessMode = &shields->gameObject();
    ui.m_canvasRectTransform = topBar.gameObject().GetComponent<RectTransform>();
    // A pickup copies the HUD targets from the UIController the first time it is readied, so the
    // fields set above must be filled before the generator spawns one.
    ConnectEndlessPickups(engine, ui, canvasCamera);

    // Endless mode became available: the process-wide notification follows the channel.
    if (em && em->m_onEndlessModeUnlocked) {
        auto& l = topBar.gameObject().AddComponent<GameEventListener>();
        l.SetGameEvent(em->m_onEndlessModeUnlocked);
        l.ResponseList().AddListener(topBar, [] { EventManager::TriggerOnEndlessModeUnlocked(); });
    }
    // The first endless stage unlocked is endless mode unlocked.
    if (em && em->m_onEndlessModeStageUnlocked) {
        auto& l = topBar.gameObject().AddComponent<StringEventListener>();
        l.SetGameEvent(em->m_onEndlessModeStageUnlocked);
        l.ResponseList().AddListener(topBar, [](const std::string& stage) {
            EndlessModeManager* m = GameStateManager::EndlessModeManager();
            // Stage "1" raises the mode's own channel, whose listener above passes the news on to
            // EventManager; "2" and later stages stop here.
            if (stage == "1" && m && m->m_onEndlessModeUnlocked) m->m_onEndlessModeUnlocked->Raise();
        });
    }
}

}  // namespace gecko
