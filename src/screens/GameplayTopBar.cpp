/*
 * Builds the gameplay HUD's top bar in code and keeps its coin and power-charge counters up to
 * date. BuildGameplayTopBar creates the canvas and its elements, then hands the stage, level,
 * shield, distance and score labels to a GameplayUIController and the rest to the GameplayTopBar
 * on the same canvas. Once enabled, the bar listens to two text channels, one for money and one
 * for charges; Start fills in the first values. While coins are in flight the counter is worked
 * out from the wallet instead of taken from the channel's text.
 */
#include "foundation/GameEvents.h"
#include "screens/GameplayTopBar.h"
#include "screens/OverlayKit.h"

#include "endless/EndlessModeStageManager.h"
#include <algorithm>

#include "foundation/GameStateManager.h"
#include "hazards/EffectsController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "progression/EconomyManager.h"
#include "progression/UpgradeManager.h"
#include "screens/GameplayUIController.h"
#include "screens/LayoutKit.h"
#include "story/LevelController.h"

namespace gecko {

namespace {

constexpr Color kBarColor{0.04f, 0.09f, 0.06f, 0.78f};
constexpr Color kAccentColor{0.55f, 0.85f, 0.45f, 0.6f};
constexpr Color kTextColor = Color::White();
constexpr Color kSecondaryTextColor{1.f, 1.f, 1.f, 0.8f};
constexpr Color kCoinTextColor{1.f, 0.86f, 0.3f, 1.f};
// Shared by the coin, the shield and the flying coin, and part of the column sums below, so
// changing it moves the right-hand column too.
constexpr float kIcon = 56.f;
constexpr float kMargin = 36.f;

// Right-hand column, from the right edge leftwards (anchored at the bar's right middle).
constexpr float kCoinsTextX = -24.f, kCoinsTextW = 130.f;
// The x values are right edges measured from the bar's right end, so each is the previous one less
// its width and a gap: -24 - 130 - 8 = -162.
constexpr float kCoinIconX = kCoinsTextX - kCoinsTextW - 8.f;
// 162 + 56 + 8 = 226, which reaches just past the coin icon's left edge at -218.
constexpr float kCoinBoxW = -kCoinIconX + kIcon + 8.f;  // the counter: the coin icon and the amount
// -162 - 56 - 20 = -238 for the text, which puts the shield icon at -238 - 56 - 8 = -302.
constexpr float kShieldsTextX = kCoinIconX - kIcon - 20.f, kShieldsTextW = 56.f;
constexpr float kShieldIconX = kShieldsTextX - kShieldsTextW - 8.f;

// The power-charge box hangs under the bar's right end, clear of the play area's middle.
constexpr float kPowerBoxW = 260.f, kPowerBoxH = 128.f, kPowerBoxGap = 18.f;  // 48 dp tall at least
constexpr float kRoundButton = 128.f;  // the pause and shop icons, as tall as the power-charge box
constexpr float kPowerIcon = 78.f;

// An invisible layer stretched over its parent. Labels inside it can be anchored as if they sat on
// the bar itself, and one SetActive switches the whole mode's set.
GameObject& Group(Engine& engine, const std::string& name, Transform& parent) {
    GameObject& g = UISystem::CreateElement(engine, name, &parent);
    g.GetComponent<RectTransform>()->Stretch();
    return g;
}

Label& AddLabel(Engine& engine, const std::string& name, Transform& parent, Vector2 anchor, Vector2 pivot,
                Vector2 pos, Vector2 size, TextAlign align, int fontSize = GameplayTopBar::kFontSize, Color color = kTextColor) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    obj.GetComponent<RectTransform>()->Place(anchor, pivot, pos, size);
    Label& l = obj.AddComponent<Label>();
    l.fontSize = fontSize;
    l.color = color;
    l.alignment = align;
    // The boxes have fixed sizes, so longer numbers or translations have to shrink to fit.
    l.autoShrink = true;
    l.OutlineForScenery();  // the bar is see-through: the forest shows behind its text
    l.raycastTarget = false;  // the bar behind takes the hits
    return l;
}

void AddIcon(Engine& engine, const std::string& name, const std::string& sprite, Transform& parent, float x) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    // Anchor and pivot are both the right middle, so x is the icon's right edge and is negative
    // inside the parent.
    obj.GetComponent<RectTransform>()->Place({1.f, 0.5f}, {1.f, 0.5f}, {x, 0.f}, {kIcon, kIcon});
    Image& img = obj.AddComponent<Image>();
    img.sprite = sprite;
    img.preserveAspect = true;
    img.raycastTarget = false;
}

// Called once for the story group and once for the endless group. Both use the same offsets, so
// the shields stay in place when the mode changes; only the label's name differs.
Label& AddShields(Engine& engine, Transform& group, const std::string& labelName) {
    AddIcon(engine, "ShieldIcon", "hud_shield", group, kShieldIconX);
    return AddLabel(engine, labelName, group, {1.f, 0.5f}, {1.f, 0.5f}, {kShieldsTextX, 0.f},
                    {kShieldsTextW, 100.f}, TextAlign::Left);
}

}  // namespace

// Exactly one group is switched on. Without a stage manager the story group is the one shown.
void GameplayTopBar::RefreshMode() {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    bool endless = esm && esm->m_isEndlessModeEnabled;
    if (GameObject* g = m_storyGroup.Get()) g->SetActive(!endless);
    if (GameObject* g = m_endlessGroup.Get()) g->SetActive(endless);
}

void GameplayTopBar::RefreshCoins() {
    Label* l = m_coinsText.Get();
    EconomyManager* eco = GameStateManager::EconomyManager();
    if (!l || !eco) return;
    const EffectsController* fx = m_effects.Get();
    const double flying = fx ? fx->CoinsInFlight() : 0.0;
    // Coins still in flight are already in the wallet, so they are taken off the shown amount: 500
    // with 30 flying shows 470. The floor at 0 covers money spent during the flight, such as 20
    // left with 30 flying.
    l->SetText(eco->GetFormattedMoney(flying > 0.0 ? std::max(0.0, eco->Money() - flying) : eco->Money()));
}

void GameplayTopBar::RefreshPowerCharges() {
    Label* l = m_powerChargeText.Get();
    UpgradeManager* u = GameStateManager::UpgradeManager();
    if (l && u) l->SetText(std::to_string(u->GetRemainingPowerCharge()));
}

void GameplayTopBar::OnEventRaised(std::string text) {
    // A bug's coins reach the wallet as their flight leaves; the counter waits for them.
    if (const EffectsController* fx = m_effects.Get(); fx && fx->CoinsInFlight() > 0.0) {
        // The raised text holds the full wallet, which would show the coins before they land, so
        // it is dropped and the amount is computed again.
        RefreshCoins();
        return;
    }
    if (Label* l = m_coinsText.Get()) l->SetText(std::move(text));
}

// A separate listener object, because the bar's own OnEventRaised already serves the money channel
// and both channels deliver plain text.
void GameplayTopBar::PowerChargeListener::OnEventRaised(std::string text) {
    if (Label* l = m_bar.m_powerChargeText.Get()) l->SetText(std::move(text));
}

// The channels are remembered in members so that OnDisable unregisters from the very ones
// registered here, even if a manager has gone or changed since. A missing manager leaves its
// channel null, and that counter then gets no updates.
void GameplayTopBar::OnEnable() {
    EconomyManager* eco = GameStateManager::EconomyManager();
    m_listening = eco ? eco->m_str_onEconomyChanged : nullptr;
    if (m_listening) m_listening->RegisterListener(this);
    UpgradeManager* u = GameStateManager::UpgradeManager();
    m_powerChargeChannel = u ? u->m_onPowerChargeUpdated : nullptr;
    if (m_powerChargeChannel) m_powerChargeChannel->RegisterListener(&m_powerChargeListener);
}

// The channels only report later changes, so the first values are read from the managers here.
void GameplayTopBar::Start() {
    RefreshMode();
    RefreshCoins();
    RefreshPowerCharges();
}

// Clearing the pointers after unregistering makes a second call harmless and leaves OnEnable to
// look the channels up afresh.
void GameplayTopBar::OnDisable() {
    if (m_listening) m_listening->UnregisterListener(this);
    m_listening = nullptr;
    if (m_powerChargeChannel) m_powerChargeChannel->UnregisterListener(&m_powerChargeListener);
    m_powerChargeChannel = nullptr;
}

namespace {

// The bar across the top, in its colour under the notch too, with its accent line.
GameObject& AddBar(Engine& engine, Transform& root) {
    GameObject& bar = UISystem::CreateElement(engine, "TopBar", &root);
    RectTransform& barRect = *bar.GetComponent<RectTransform>();
    // Both anchors lie on the top edge from left to right, so the bar follows the canvas width.
    // The zero width in sizeDelta then adds nothing to it, and the top pivot makes the bar hang
    // down from the edge.
    barRect.SetAnchors({0.f, 1.f}, {1.f, 1.f});
    barRect.pivot = {0.5f, 1.f};
    barRect.anchoredPosition = {};
    barRect.sizeDelta = {0.f, GameplayTopBar::kBarHeight};
    bar.AddComponent<Image>().color = kBarColor;
    Transform& barT = bar.transform();
    // The bar's colour under the notch too, so the forest does not show above it.
    GameObject& notch = UISystem::CreateElement(engine, "NotchFill", &barT);
    Image& notchImg = notch.AddComponent<Image>();
    notchImg.color = kBarColor;
    // Only the bar's own image is left to take hits; the notch fill and the accent line are
    // decoration.
    notchImg.raycastTarget = false;
    notch.AddComponent<LayoutKit::InsetBleed>().Apply();

    GameObject& accent = UISystem::CreateElement(engine, "Accent", &barT);
    RectTransform& accentRect = *accent.GetComponent<RectTransform>();
    // Anchored to the bottom edge at full width, so the line stays 4 units high along the bar's
    // lower edge whatever the bar's height.
    accentRect.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    accentRect.pivot = {0.5f, 0.f};
    accentRect.anchoredPosition = {};
    accentRect.sizeDelta = {0.f, 4.f};
    Image& accentImg = accent.AddComponent<Image>();
    accentImg.color = kAccentColor;
    accentImg.raycastTarget = false;
    return bar;
}

// Hands the built pieces back to BuildGameplayTopBar, which stores them in the bar's references.
// The pointers are plain views and own nothing.
struct PowerChargeBox {
    GameObject* box;
    Button* button;
    Label* count;
};

// Power charges: the whole box is the button, so a tap anywhere on it uses a charge.
PowerChargeBox AddPowerChargeBox(Engine& engine, Transform& root) {
    // The box is a child of the canvas root and not of the bar, so hiding the bar object does not
    // hide it; it has to be switched through m_powerChargeBox.
    GameObject& powerBox = UISystem::CreateElement(engine, "PowerChargeBox", &root);
    // Measured from the canvas's top right: 18 units in from the side, and the bar's height plus
    // 18 down.
    powerBox.GetComponent<RectTransform>()->Place({1.f, 1.f}, {1.f, 1.f},
                                                  {-kMargin * 0.5f, -GameplayTopBar::kBarHeight - kPowerBoxGap},
                                                  {kPowerBoxW, kPowerBoxH});
    Image& powerBg = powerBox.AddComponent<Image>();
    powerBg.sprite = "hud_power_charge_button";
    Button& powerButton = powerBox.AddComponent<Button>();
    powerButton.pressedSprite = "hud_power_charge_button_pressed";
    // Its sound is the charge's own, when one is spent.
    OverlayKit::AddButtonPress(powerButton);
    GameObject& powerIcon = UISystem::CreateElement(engine, "PowerChargeIcon", &powerBox.transform());
    powerIcon.GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.f, 0.5f}, {22.f, 2.f}, {kPowerIcon, kPowerIcon});
    Image& powerIconImg = powerIcon.AddComponent<Image>();
    powerIconImg.sprite = "hud_power_charge";
    powerIconImg.preserveAspect = true;
    powerIconImg.raycastTarget = false;
    // The width is 260 - 78 - 60 = 122. The icon covers 22 to 100 from the left and the text 108
    // to 230, so they stay 8 units apart; a wider icon narrows the text by the same amount.
    Label& powerCount = AddLabel(engine, "PowerChargeText", powerBox.transform(), {1.f, 0.5f}, {1.f, 0.5f},
                                 {-30.f, 2.f}, {kPowerBoxW - kPowerIcon - 60.f, 90.f}, TextAlign::Center, 56);
    return {&powerBox, &powerButton, &powerCount};
}

// The coin flight: drawn over the bar, placed by their offsets from the canvas's bottom-left.
std::pair<GameObject*, GameObject*> AddCoinFlight(Engine& engine, Transform& root) {
    GameObject& flyIcon = UISystem::CreateElement(engine, "CollectibleEffectIcon", &root);
    // With the pivot at the centre and the anchor at the bottom left, anchoredPosition is the
    // icon's middle in canvas units.
    flyIcon.GetComponent<RectTransform>()->Place({0.f, 0.f}, {0.5f, 0.5f}, {}, {kIcon, kIcon});
    Image& flyIconImg = flyIcon.AddComponent<Image>();
    flyIconImg.sprite = "hud_coin";
    flyIconImg.preserveAspect = true;
    flyIconImg.raycastTarget = false;
    // Both flight elements start hidden, as there is nothing to fly until coins are collected.
    flyIcon.SetActive(false);
    GameObject& flyText = UISystem::CreateElement(engine, "CollectibleText", &root);
    flyText.GetComponent<RectTransform>()->Place({0.f, 0.f}, {0.5f, 0.5f}, {}, {260.f, 90.f});
    Label& flyLabel = flyText.AddComponent<Label>();
    flyLabel.fontSize = 68;
    flyLabel.color = kCoinTextColor;
    flyLabel.alignment = TextAlign::Center;
    flyLabel.OutlineForScenery();  // gold on gold coins: the outline keeps it readable
    flyLabel.raycastTarget = false;
    flyText.SetActive(false);
    return {&flyIcon, &flyText};
}

}  // namespace

// Elements and references are set up between BeginConstruction and EndConstruction, so additions
// belong inside that pair. levelController is only stored for the GameplayUIController and is not
// used here.
GameplayTopBar& BuildGameplayTopBar(Engine& engine, LevelController* levelController, int sortingOrder) {
    engine.BeginConstruction();
    GameObject& canvas = UISystem::CreateCanvas(engine, "GameplayTopBar", sortingOrder);
    Transform& root = canvas.transform();

    GameObject& bar = AddBar(engine, root);
    Transform& barT = bar.transform();

    // Story labels.
    GameObject& story = Group(engine, "StoryBar", barT);
    Label& stage = AddLabel(engine, "CurrentStageText", story.transform(), {0.f, 0.5f}, {0.f, 0.5f}, {kMargin, 0.f},
                            {250.f, 100.f}, TextAlign::Left);
    Label& level = AddLabel(engine, "CurrentLevelText", story.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
                            {330.f, 100.f}, TextAlign::Center);  // clear of the shield icon, in French too
    Label& shields = AddShields(engine, story.transform(), "NumberOfShieldsText");

    // Endless labels: the same places, with distance over score in the middle.
    GameObject& endless = Group(engine, "EndlessBar", barT);
    Label& eStage = AddLabel(engine, "EndlessModeStageText", endless.transform(), {0.f, 0.5f}, {0.f, 0.5f},
                             {kMargin, 0.f}, {250.f, 100.f}, TextAlign::Left);
    // The distance is 64 high around 18, from -14 to 50, and the score 44 high around -36, from
    // -58 to -14. The two boxes meet at -14 without overlapping, so changing one height means
    // moving the other.
    Label& distance = AddLabel(engine, "DistanceText", endless.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                               {0.f, 18.f}, {360.f, 64.f}, TextAlign::Center, 44);
    Label& score = AddLabel(engine, "ScoreText", endless.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -36.f},
                            {360.f, 44.f}, TextAlign::Center, 32, kSecondaryTextColor);
    Label& eShields = AddShields(engine, endless.transform(), "EndlessModeNumberOfShieldsText");

    // Coins, shared by both modes: the box hugs the counter at the bar's right end, so the coin
    // flight lands on it and its shake moves the counter alone.
    GameObject& coinBox = UISystem::CreateElement(engine, "CoinBox", &barT);
    // Its right middle coincides with the bar's, so the column offsets hold inside the box
    // unchanged.
    coinBox.GetComponent<RectTransform>()->Place({1.f, 0.5f}, {1.f, 0.5f}, {}, {kCoinBoxW, 100.f});
    AddIcon(engine, "CoinIcon", "hud_coin", coinBox.transform(), kCoinIconX);
    Label& coins = AddLabel(engine, "CoinsText", coinBox.transform(), {1.f, 0.5f}, {1.f, 0.5f}, {kCoinsTextX, 0.f},
                            {kCoinsTextW, 100.f}, TextAlign::Left);

    const PowerChargeBox power = AddPowerChargeBox(engine, root);

    // Pause and shop: round icon buttons hanging under the bar's left end (they go with the bar
    // when it hides); the scene builder binds them.
    auto iconButton = [&](const std::string& name, const std::string& sprite, float x) -> Button& {
        GameObject& obj = UISystem::CreateElement(engine, name, &barT);
        // Anchored at the bar's bottom left with the pivot at the button's top left, so the button
        // hangs 18 units below the bar.
        obj.GetComponent<RectTransform>()->Place({0.f, 0.f}, {0.f, 1.f}, {x, -kPowerBoxGap}, {kRoundButton, kRoundButton});
        Image& img = obj.AddComponent<Image>();
        img.sprite = sprite;
        img.preserveAspect = true;
        return obj.AddComponent<Button>();
    };
    // Pause covers 18 to 146 from the left, and the shop starts at 18 + 128 + 16 = 162, leaving a
    // gap of 16.
    Button& pauseButton = iconButton("PauseButton", "ui_icon_pause", kMargin * 0.5f);
    Button& shopButton = iconButton("ShopButton", "ui_icon_shop", kMargin * 0.5f + kRoundButton + 16.f);

    const auto [flyIcon, flyText] = AddCoinFlight(engine, root);

    // This component gets the labels of both modes at once. The coin and charge labels are left
    // out, since GameplayTopBar drives those itself.
    GameplayUIController& ui = canvas.AddComponent<GameplayUIController>();
    ui.m_levelController = levelController;
    ui.m_currentStageText = &stage;
    ui.m_currentLevelText = &level;
    ui.m_numberOfShieldsText = &shields;
    ui.m_endlessModeStageText = &eStage;
    ui.m_endlessModeNumberOfShieldsText = &eShields;
    ui.m_distanceText = &distance;
    ui.m_scoreText = &score;

    // m_effects is not set here. While it is empty no coins count as flying, and the counter shows
    // the whole wallet.
    GameplayTopBar& top = canvas.AddComponent<GameplayTopBar>();
    top.m_controller = &ui;
    top.m_bar = &bar;
    top.m_storyGroup = &story;
    top.m_endlessGroup = &endless;
    top.m_coinBox = &coinBox;
    top.m_coinsText = &coins;
    top.m_powerChargeBox = power.box;
    top.m_powerChargeButton = power.button;
    top.m_powerChargeText = power.count;
    top.m_pauseButton = &pauseButton;
    top.m_shopButton = &shopButton;
    top.m_collectibleIcon = flyIcon;
    top.m_collectibleText = flyText;
    // Both groups are created over the same places, so one has to be hidden now for the bar to be
    // readable before Start runs. Start repeats this in case the mode has changed by then, and
    // fills the coins.
    top.RefreshMode();
    top.RefreshPowerCharges();

    EventSystem::Ensure(engine);
    engine.EndConstruction();
    return top;
}

}  // namespace gecko
