/*
 * Builds the shop's upgrades page, its skins page, the coin balance under them and the notice for
 * a newly unlocked skin. The builders create the UI elements, then store references to them in the
 * controllers UpgradesUIController, UpgradeItemUIController and SkinUIOverlayController, whose
 * operations answer the clicks. A purchase on the upgrades page goes from the row's button to its
 * item controller, then the page is reloaded from the tab controller. The balance label is told
 * nothing: it compares the wallet with its last target on each late update. The unlock notice has
 * to be built before ShowSkinUnlockNotice can find it and fill it with a skin.
 */
#include "app/scenes/ShopScreens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/tween/Tweens.h"

#include "app/GameplayAssets.h"
#include "app/scenes/SceneScreens.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "progression/UpgradeManager.h"
#include "screens/GeckoPreview.h"
#include "screens/LayoutKit.h"
#include "screens/OverlayKit.h"
#include "screens/SkinUIOverlayController.h"
#include "screens/UpgradeItemUIController.h"
#include "screens/UpgradesUIController.h"
#include "story/PlayerController.h"

namespace gecko {

using namespace OverlayKit;

namespace {

// Anchors as fractions of the parent, y growing upwards: from kTop a negative y goes down into the
// page, from kMid positions count from the centre.
constexpr Vector2 kTop{0.5f, 1.f};
constexpr Vector2 kMid{0.5f, 0.5f};
// Three rows and two gaps take 3 * 190 + 2 * 12 = 594 units; BuildRow and BuildUpgradesTab both
// work from these two values, so rows and container change together.
constexpr float kRowHeight = 190.f, kRowGap = 12.f;  // three rows and the balance under them in the card
constexpr float kSlotSpacing = 195.f;  // the side geckos clear of the 48 dp arrows

// The pivot is fixed at the element's centre, so pos places the centre and not a corner. A 190
// tall element flush with a top anchor therefore needs y = -95.
GameObject& Element(Engine& engine, Transform& parent, const std::string& name, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
    GameObject& o = UISystem::CreateElement(engine, name, &parent);
    o.GetComponent<RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
    return o;
}

Image& Picture(Engine& engine, Transform& parent, const std::string& name, const std::string& sprite, Vector2 pos,
               Vector2 size, Vector2 anchor = kMid) {
    Image& img = Element(engine, parent, name, anchor, pos, size).AddComponent<Image>();
    img.sprite = sprite;
    img.preserveAspect = true;
    // Pictures take no taps: the coins lie on top of the buy buttons and would otherwise catch the
    // press meant for the button.
    img.raycastTarget = false;
    return img;
}

// A plain label (its text set by code): no translator on it.
Label& Plain(Engine& engine, Transform& parent, const std::string& name, int fontSize, Vector2 pos, Vector2 size,
             TextAlign align = TextAlign::Center, Color color = kPanelText) {
    // The anchor is fixed to the parent's middle. Callers that want the label hung from the top
    // call Place on it again afterwards.
    return AddPlainText(engine, parent, name, fontSize, kMid, pos, size, align, color);
}

// A button with an image and no label of its own (its children carry the texts).
Button& BareButton(Engine& engine, Transform& parent, const std::string& name, const std::string& sprite, Vector2 pos,
                   Vector2 size) {
    GameObject& o = Element(engine, parent, name, kMid, pos, size);
    o.AddComponent<Image>().sprite = sprite;
    Button& b = o.AddComponent<Button>();
    b.disabledSprite = "ui_button_disabled";
    return b;
}

// The default branch serves POWER_CHARGE, so a newly added type would silently show the power
// charge name until it gets its own case.
const char* RowNameKey(UPGRADE_TYPE t) {
    switch (t) {
        case UPGRADE_TYPE::MOVEMENT_SPEED: return "UPGRADE_SPEED";
        case UPGRADE_TYPE::LIFE: return "UPGRADE_SHIELD";
        default: return "UPGRADE_POWER_CHARGE";
    }
}

// The first upgrade of this type with a preview icon wins. Without a manager, a match or an icon
// name, the type's HUD sprite is used, and MOVEMENT_SPEED falls through to the star.
std::string RowIcon(UPGRADE_TYPE t) {
    if (UpgradeManager* um = GameStateManager::UpgradeManager())
        for (const UpgradeSO& k : um->m_upgrades)
            if (k.m_upgradeType == t && !k.m_previewIcon.empty()) return k.m_previewIcon;
    return t == UPGRADE_TYPE::LIFE ? "hud_shield" : t == UPGRADE_TYPE::POWER_CHARGE ? "hud_power_charge" : "hud_star";
}

// A bought row lights up and fades back to its own colour.
void FlashRow(Image& row, Color base) {
    // The tween reads and writes through a Ref, so a row destroyed in mid-flash is skipped: get
    // then answers white and set does nothing.
    Ref<Image> ref(&row);
    auto get = [ref] { return ref ? ref->color : Color::White(); };
    auto set = [ref](Color c) {
        if (Image* i = ref.Get()) i->color = c;
    };
    set(base);
    // Two steps: 0.12 s up to pale yellow, then 0.4 s back to base, started from the first step's
    // completion. The colour fades from base because set(base) has just run.
    Tweens::To(get, set, Color{1.f, 0.95f, 0.55f, 1.f}, 0.12f)
        ->SetUpdate(true)
        .SetLink(row.gameObject().LifeToken())
        .OnComplete([get, set, base, token = row.gameObject().LifeToken()] {
            // The token expires with the row's object, so no fade back is started for a row that
            // is gone.
            if (token.expired()) return;
            Tweens::To(get, set, base, 0.4f)->SetEase(Ease::OutSine).SetUpdate(true).SetLink(token);
        });
}

// Builds one upgrade row and wires its purchase. index picks both the object name and the
// position, so it must stay within 0 to 2 and agree with the order array in BuildUpgradesTab;
// onMainMenu is handed on to BuyUpgrade unchanged.
void BuildRow(Engine& engine, Transform& container, UpgradesUIController& tab, UPGRADE_TYPE type, int index,
              bool onMainMenu) {
    const char* names[] = {"SpeedRow", "LifeRow", "PowerChargeRow"};
    // The centres come out at y = -95, -297 and -499. The last row then ends at -499 - 95 = -594,
    // exactly the container's height.
    GameObject& row = Element(engine, container, names[index], kTop,
                              {0.f, -kRowHeight * 0.5f - index * (kRowHeight + kRowGap)}, {780.f, kRowHeight});
    Image& bg = row.AddComponent<Image>();
    bg.color = Color{0.93f, 0.86f, 0.7f, 1.f};  // a shade darker than the panel
    bg.raycastTarget = false;
    Transform& r = row.transform();
    Picture(engine, r, "Icon", RowIcon(type), {-320.f, 0.f}, {120.f, 120.f});
    AddText(engine, r, "Name", RowNameKey(type), 46, kMid, {-105.f, 45.f}, {300.f, 70.f}, TextAlign::Left);
    // Speed is captioned as a current value, the other two as a number owned. The figure itself is
    // a plain label beside it, since it has no localisation key.
    AddText(engine, r, "ValueCaption", type == UPGRADE_TYPE::MOVEMENT_SPEED ? "UPGRADE_CURRENT" : "UPGRADE_OWNED",
            34, kMid, {-150.f, -40.f}, {210.f, 60.f}, TextAlign::Left);
    Label& value = Plain(engine, r, "Value", 44, {20.f, -40.f}, {150.f, 60.f}, TextAlign::Left);

    Button& buy = BareButton(engine, r, "BuyUpgradeButton", "ui_button_primary", {240.f, 0.f}, {270.f, 150.f});
    Transform& b = buy.transform();
    // The Active and Inactive groups cover the same area of the button and go to the item
    // controller as two separate lists. Price and coin belong to the first; the maximum text and
    // the can't-afford box to the second.
    GameObject& active = Element(engine, b, "Active", kMid, {0.f, 6.f}, {270.f, 150.f});
    Label& price = Plain(engine, active.transform(), "Price", 52, {-40.f, 0.f}, {140.f, 80.f}, TextAlign::Right,
                         kLightText);
    price.effect = TextEffect::OnScenery(price.fontSize);
    Picture(engine, active.transform(), "Coin", "hud_coin", {75.f, 0.f}, {64.f, 64.f});
    GameObject& inactive = Element(engine, b, "Inactive", kMid, {0.f, 6.f}, {270.f, 150.f});
    Label& maximum = AddText(engine, inactive.transform(), "MaximumText", "MAXIMUM_TEXT", 42, kMid, {0.f, 0.f},
                             {240.f, 80.f});
    GameObject& cant = Element(engine, inactive.transform(), "CantAffordBox", kMid, {}, {270.f, 150.f});
    Label& cantPrice = Plain(engine, cant.transform(), "Price", 46, {-35.f, 18.f}, {140.f, 64.f}, TextAlign::Right);
    Picture(engine, cant.transform(), "Coin", "hud_coin", {70.f, 18.f}, {50.f, 50.f});
    AddText(engine, cant.transform(), "NotEnoughCoins", "NOT_ENOUGH_COINS", 28, kMid, {0.f, -36.f}, {250.f, 44.f});

    // The controller sits on the button's own object and is also the owner of its click, so the
    // binding is dropped along with it.
    auto& item = buy.gameObject().AddComponent<UpgradeItemUIController>();
    // No icon is handed over: the row has already drawn its own through RowIcon.
    item.m_upgradeIcon = nullptr;
    item.m_upgradePriceText = &price;
    item.m_upgradeValueText = &value;
    item.m_upgradePriceCanNotAffordText = &cantPrice;
    item.m_maximumText = &maximum;
    item.m_cantAffordBox = &cant;
    item.m_upgradeActiveElements = {Ref<GameObject>(&active)};
    item.m_upgradeInactiveElements = {Ref<GameObject>(&inactive)};
    item.m_button = &buy;
    Ref<UpgradeItemUIController> itemRef(&item);
    Ref<UpgradesUIController> tabRef(&tab);
    // Read now, while the background has its resting colour. Read at click time, it could be a
    // colour from the middle of a flash, and the row would settle on that.
    const Color rowColour = bg.color;
    OnClick(buy, item, [itemRef, tabRef, onMainMenu, bgRef = Ref<Image>(&bg), rowColour] {
        EconomyManager* economy = GameStateManager::EconomyManager();
        // The purchase is recognised by its effect on the wallet: 500 before and 400 after flashes
        // the row, 500 and 500 does not. Without an economy manager there is no flash, but the
        // purchase call and the reload still run.
        const double before = economy ? economy->Money() : 0.0;
        if (UpgradeItemUIController* i = itemRef.Get()) i->BuyUpgrade(onMainMenu);
        if (Image* row = bgRef.Get(); row && economy && economy->Money() < before) FlashRow(*row, rowColour);
        // The rows show the new levels, counts and balance at once.
        if (UpgradesUIController* t = tabRef.Get()) t->LoadUpgradesContainer();
    });
}

// Makes the object that holds one gecko's mesh. It is created without a UI parent; the caller ties
// it to a slot by storing its renderer in the slot's GeckoPreview.
GameObject& PreviewMesh(Engine& engine, const std::string& name) {
    // The mesh is drawn by its preview inside the UI, never in the world.
    GameObject& o = engine.CreateObject(name);
    o.SetLayer(kUILayer);  // part of the screens, not of the world
    // All preview meshes get this same position. They may share it because their renderers are
    // switched off just below.
    o.transform().SetPosition({0.f, -500.f, 0.f});
    CreatureMeshRenderer& mesh = o.AddComponent<CreatureMeshRenderer>();
    mesh.SetEnabled(false);
    return o;
}

// The wallet under the shop's pages: what the prices are weighed against.
// The balance under a shop page: it opens on the amount, then counts to each new amount (a
// purchase counts down), on real time since the pause's shop runs at time scale 0.
class CoinBalanceLabel : public Behaviour {
public:
    // Length of one count in real seconds, whatever the amount: a change of 10 coins and one of
    // 1000 both take 0.6 s.
    static constexpr float kCountSeconds = 0.6f;
    Ref<Label> m_label;
    void OnEnable() override {
        EconomyManager* e = GameStateManager::EconomyManager();
        m_from = m_to = m_shown = e ? e->Money() : 0.0;
        // A full timer means no count is running, so LateUpdate leaves the text alone until the
        // wallet differs from m_to.
        m_time = kCountSeconds;
        Show();
    }
    void LateUpdate() override {
        EconomyManager* e = GameStateManager::EconomyManager();
        if (!e) return;
        // A new target starts from the figure on screen, not from the old target. If 500 is
        // counting down to 400 and shows 450 when the wallet drops to 300, the next count runs
        // from 450 to 300 over a fresh 0.6 s.
        if (e->Money() != m_to) {
            m_from = m_shown;
            m_to = e->Money();
            m_time = 0.f;
        }
        // The exact comparison of doubles is sound here because the last step copies m_to into
        // m_shown instead of computing it.
        if (m_time >= kCountSeconds && m_shown == m_to) return;
        // Capped at the full duration, so a long frame cannot carry the figure past the target.
        m_time = std::min(kCountSeconds, m_time + Time::UnscaledDeltaTime());
        const double t = m_time / kCountSeconds;
        // Steps on the way are rounded to whole coins: from 500 to 400, after 0.15 s, t is 0.25
        // and 475 is shown. The final step takes m_to unrounded, so the label ends on the true
        // balance.
        m_shown = m_time >= kCountSeconds ? m_to : std::round(m_from + (m_to - m_from) * t);
        Show();
    }
    // The figure on display, which lags behind the wallet while a count is running.
    double Shown() const { return m_shown; }
    const char* TypeName() const override { return "CoinBalanceLabel"; }

private:
    // Writes m_shown in the economy manager's money format; with no label or no manager the text
    // is left as it is.
    void Show() {
        EconomyManager* e = GameStateManager::EconomyManager();
        if (Label* l = m_label.Get(); l && e) l->SetText(e->GetFormattedMoney(m_shown, false, false));
    }
    // The start and target of the count and the figure on screen. At rest, m_shown equals m_to.
    double m_from = 0.0, m_to = 0.0, m_shown = 0.0;
    float m_time = 0.f;
};


// Binds a button to a parameterless method of owner. The owner is held by Ref and checked at the
// click, so a press after its destruction does nothing.
template <class T>
void Bind(Button& b, T& owner, void (T::*op)()) {
    Ref<T> ref(&owner);
    OnClick(b, owner, [ref, op] {
        if (T* t = ref.Get()) (t->*op)();
    });
}

}  // namespace

// Adds the balance to the panel it is given, anchored to the bottom edge. With its centre 80 units
// up and a height of 70, the box spans 45 to 115 units above that edge.
void AddCoinBalance(Engine& engine, GameObject& panel) {
    // In the card's foot, under the page, on the paper (clear of the rim).
    GameObject& box = Element(engine, panel.transform(), "CoinBalance", {0.5f, 0.f}, {0.f, 80.f}, {360.f, 70.f});
    Picture(engine, box.transform(), "Coin", "hud_coin", {-90.f, 0.f}, {60.f, 60.f});
    Label& amount = Plain(engine, box.transform(), "Amount", 46, {50.f, 0.f}, {220.f, 64.f}, TextAlign::Left);
    box.AddComponent<CoinBalanceLabel>().m_label = &amount;
}

// This list is kept by hand: a key newly passed to AddText or AddTextButton, or returned by
// RowNameKey, has to be added here as well.
std::vector<std::string> ShopLocalizationKeys() {
    return {"UPGRADE_SPEED", "UPGRADE_SHIELD", "UPGRADE_POWER_CHARGE", "UPGRADE_CURRENT", "UPGRADE_OWNED",
            "MAXIMUM_TEXT", "NOT_ENOUGH_COINS", "SKIN_SELECT", "SKIN_SELECTED", "SKIN_UNLOCKED_TITLE", "CONTINUE_BUTTON",
            "SKIN_LOCKED_STORY", "SKIN_LOCKED_ENDLESS_DISTANCE", "SKIN_LOCKED_ENDLESS_PERFECT", "SKIN_NOTICE_PRICE", "SKIN_NOTICE_FREE"};
}

// Builds the three upgrade rows in page and returns their controller, which is added to the page's
// own object. The controller has to exist before the rows, since each row's click keeps a
// reference to it for the reload.
UpgradesUIController& BuildUpgradesTab(Engine& engine, Transform& page, bool onMainMenu) {
    GameObject& rows = UISystem::CreateElement(engine, "UpgradesButtonContainer", &page);
    rows.GetComponent<RectTransform>()->Place(kTop, {0.5f, 1.f}, {0.f, 0.f}, {780.f, 3 * kRowHeight + 2 * kRowGap});
    auto& tab = page.gameObject().AddComponent<UpgradesUIController>();
    tab.m_upgradesButtonContainer = &rows;
    // Must match the names array in BuildRow: entry 0 becomes SpeedRow, 1 LifeRow and 2
    // PowerChargeRow.
    const UPGRADE_TYPE order[] = {UPGRADE_TYPE::MOVEMENT_SPEED, UPGRADE_TYPE::LIFE, UPGRADE_TYPE::POWER_CHARGE};
    for (int i = 0; i < 3; ++i) BuildRow(engine, rows.transform(), tab, order[i], i, onMainMenu);
    return tab;
}

// Builds the skins page from top to bottom: name, carousel with arrows, description, then the lock
// or purchase area. Each part is handed to the gallery controller on the page, which is returned;
// the arrows and the buy and equip buttons call back into it.
SkinUIOverlayController& BuildSkinsTab(Engine& engine, Transform& page) {
    auto& gallery = page.gameObject().AddComponent<SkinUIOverlayController>();
    gallery.m_materialFor = [](const std::string& name) { return GeckoMaterial(name); };
    gallery.m_playerController = PlayerController::FindInScene();
    gallery.m_skinNameText = &Plain(engine, page, "SkinName", 54, {0.f, 0.f}, {640.f, 80.f});
    // Plain has centred the label in the page; this second placement hangs it from the top like
    // the rest of the page.
    gallery.m_skinNameText.Get()->gameObject().GetComponent<RectTransform>()->Place(kTop, {0.5f, 0.5f}, {0.f, -40.f},
                                                                                     {640.f, 80.f});

    // The carousel: three slots that slide, with the equip circle behind the middle one.
    GameObject& carousel = Element(engine, page, "GeckoUIContainer", kTop, {0.f, -235.f}, {780.f, 300.f});
    gallery.m_geckoUIContainer = &carousel;
    Transform& c = carousel.transform();
    // Created before the slots so that it comes ahead of them among the carousel's children and
    // lies behind the middle gecko.
    Image& glow = Picture(engine, c, "GeckoCircleEffect", "fx_ripple_ring", {}, {60.f, 60.f});
    glow.gameObject().SetActive(false);
    gallery.geckoCircleEffectImage = &glow;
    const char* slotNames[] = {"LeftGecko", "MiddleGecko", "RightGecko"};
    for (int i = 0; i < 3; ++i) {
        GameObject& slot = Element(engine, c, slotNames[i], kMid, {}, {230.f, 300.f});
        // Gives x = -195, 0 and 195 for the left, middle and right slots. The same vector is
        // stored in m_slotPositions, so the controller's idea of each resting place agrees with
        // where the slot starts.
        const Vector3 at{(i - 1) * kSlotSpacing, 0.f, 0.f};
        slot.transform().SetLocalPosition(at);
        gallery.m_slotPositions[i] = at;
        GeckoPreview& preview = slot.AddComponent<GeckoPreview>();
        preview.raycastTarget = false;
        GameObject& mesh = PreviewMesh(engine, std::string("SkinPreview") + slotNames[i]);
        preview.m_mesh = mesh.GetComponent<CreatureMeshRenderer>();
        // The four lists run in parallel: entry i of slots, previews, renderers and navigation
        // sequences belongs to the same gecko, with the middle one at index 1. Add to all of them
        // in the same pass.
        gallery.m_geckoSlots.emplace_back(&slot);
        gallery.m_geckoRotationFeedbacks.emplace_back(&preview);
        gallery.m_geckoMeshRenderers.emplace_back(mesh.GetComponent<CreatureMeshRenderer>());
        auto& nav = slot.AddComponent<FeedbackSequence>();
        gallery.m_geckoNavigationFeedbacks.emplace_back(&nav);
    }
    // The entrance points lie one spacing beyond the outer slots, at x = -390 and 390, so a gecko
    // coming in travels the same 195 units as its neighbours.
    gallery.m_leftEntranceNav = {-2.f * kSlotSpacing, 0.f, 0.f};
    gallery.m_rightEntranceNav = {2.f * kSlotSpacing, 0.f, 0.f};
    // The locks are centred on the left and right slots but are children of the carousel, so they
    // do not move with the slots.
    gallery.m_previousLockState = &Picture(engine, c, "PreviousLock", "ui_icon_lock", {-kSlotSpacing, 0.f},
                                           {90.f, 90.f}).gameObject();
    gallery.m_nextLockState = &Picture(engine, c, "NextLock", "ui_icon_lock", {kSlotSpacing, 0.f}, {90.f, 90.f})
                                   .gameObject();
    // The right arrow brings the next skin in from the right.
    Bind(AddIconButton(engine, page, "PreviousSkinButton", "arrow_left", kTop, {-372.f, -235.f}, 136.f), gallery,
         &SkinUIOverlayController::NextSkin);
    Bind(AddIconButton(engine, page, "NextSkinButton", "arrow_right", kTop, {372.f, -235.f}, 136.f), gallery,
         &SkinUIOverlayController::PrevSkin);

    Label& desc = Plain(engine, page, "SkinDescription", 30, {}, {740.f, 130.f});
    desc.gameObject().GetComponent<RectTransform>()->Place(kTop, {0.5f, 0.5f}, {0.f, -445.f}, {740.f, 130.f});
    gallery.m_skinDescriptionText = &desc;

    GameObject& buttons = Element(engine, page, "SkinButtonsContainer", kTop, {0.f, -580.f}, {780.f, 150.f});
    gallery.m_skinButtonsContainer = &buttons;
    Transform& bt = buttons.transform();
    // The locked and unlocked containers occupy the same place; the controller receives both as
    // whole objects, each with its contents inside.
    GameObject& locked = Element(engine, bt, "SkinLockStateContainer", kMid, {}, {780.f, 180.f});
    Picture(engine, locked.transform(), "Lock", "ui_icon_lock", {-330.f, 0.f}, {90.f, 90.f});
    gallery.m_skinLockStateText = &Plain(engine, locked.transform(), "LockText", 36, {50.f, 0.f}, {640.f, 150.f});
    gallery.m_skinLockStateContainer = &locked;
    GameObject& unlocked = Element(engine, bt, "SkinUnlockStateContainer", kMid, {}, {780.f, 180.f});
    gallery.m_skinUnlockStateContainer = &unlocked;
    Transform& u = unlocked.transform();
    Button& buy = BareButton(engine, u, "BuySkinButton", "ui_button_primary", {0.f, 10.f}, {340.f, 136.f});
    Label& price = Plain(engine, buy.transform(), "Price", 54, {-50.f, 6.f}, {200.f, 80.f}, TextAlign::Right,
                         kLightText);
    price.effect = TextEffect::OnScenery(price.fontSize);
    Picture(engine, buy.transform(), "Coin", "hud_coin", {90.f, 6.f}, {70.f, 70.f});
    gallery.m_skinPrice = &price;
    // The button's object is stored, so price and coin, being its children, are shown or hidden
    // with it. The equip button below has the same position and size, so the two are alternatives
    // for one spot.
    gallery.m_buyButton = &buy.gameObject();
    Bind(buy, gallery, &SkinUIOverlayController::BuySkin);
    gallery.m_cantAffordText =
        &AddText(engine, u, "NotEnoughCoins", "NOT_ENOUGH_COINS", 30, kMid, {0.f, -75.f}, {400.f, 40.f}).gameObject();
    Button& equip = AddTextButton(engine, u, "EquipSkinButton", "SKIN_SELECT", ButtonStyle::Primary, kMid,
                                  {0.f, 10.f}, {340.f, 136.f});
    gallery.m_equipButton = &equip.gameObject();
    Bind(equip, gallery, &SkinUIOverlayController::EquipSkin);
    Image& circle = Picture(engine, u, "CircleEffect", "fx_ripple_ring", {0.f, 10.f}, {120.f, 120.f});
    circle.gameObject().SetActive(false);
    gallery.circleEffectImage = &circle;
    return gallery;
}

// Builds the notice overlay around a second SkinUIOverlayController, marked as a notification. The
// skin's texts stay empty here; ShowSkinUnlockNotice has them filled for a given id.
void BuildSkinUnlockNotice(Engine& engine) {
    // Pairs with EndConstruction at the end of the function; an early return added in between
    // would leave the construction open.
    engine.BeginConstruction();
    OverlayStyle style = Stacked(860.f, 700.f);
    style.closeSprite.clear();
    // Order 113: just above the stage complete screen at 112 and still below the game complete
    // screen at 115.
    Overlay notice = BuildOverlay(engine, "SkinUnlockedOverlay", "SKIN_UNLOCKED_TITLE", OverlayOrder::kStageComplete + 1,
                                  style);
    Transform& c = notice.content->transform();
    // The controller belongs on the overlay's root, because ShowSkinUnlockNotice activates the
    // controller's own object to bring up the whole notice.
    auto& gallery = notice.root->AddComponent<SkinUIOverlayController>();
    // This flag tells the notice apart from the shop's gallery, which is a component of the same
    // type.
    gallery.m_isNotification = true;
    gallery.m_materialFor = [](const std::string& name) { return GeckoMaterial(name); };
    GameObject& carousel = Element(engine, c, "GeckoUIContainer", kTop, {}, {740.f, 340.f});
    gallery.m_geckoUIContainer = &carousel;
    // Only the middle slot shows in the notice; the outer two keep the lists whole.
    for (int i = 0; i < 3; ++i) {
        GameObject& slot = Element(engine, carousel.transform(), "Gecko" + std::to_string(i), kMid,
                                   {(i - 1) * kSlotSpacing, 0.f}, {260.f, 340.f});
        GeckoPreview& preview = slot.AddComponent<GeckoPreview>();
        preview.raycastTarget = false;
        GameObject& mesh = PreviewMesh(engine, "SkinNoticeGecko" + std::to_string(i));
        preview.m_mesh = mesh.GetComponent<CreatureMeshRenderer>();
        // Filled in step as in the shop, so index 1 is the middle gecko that ShowSkinUnlockNotice
        // sets turning.
        gallery.m_geckoSlots.emplace_back(&slot);
        gallery.m_geckoRotationFeedbacks.emplace_back(&preview);
        gallery.m_geckoMeshRenderers.emplace_back(mesh.GetComponent<CreatureMeshRenderer>());
    }
    Label& name = Plain(engine, c, "SkinNotificationName", 54, {}, {700.f, 80.f});
    // The position is left at zero for the texts and the button: the content uses the Stacked
    // style, which arranges its children itself.
    name.gameObject().GetComponent<RectTransform>()->Place(kTop, {0.5f, 0.5f}, {}, {700.f, 80.f});
    gallery.m_skinNotificationNameText = &name;
    Label& desc = Plain(engine, c, "SkinNotificationDescription", 36, {}, {700.f, 140.f});
    desc.gameObject().GetComponent<RectTransform>()->Place(kTop, {0.5f, 0.5f}, {}, {700.f, 140.f});
    gallery.m_skinNotificationDescText = &desc;
    Label& price = Plain(engine, c, "SkinNotificationPrice", 36, {}, {700.f, 110.f});
    price.gameObject().GetComponent<RectTransform>()->Place(kTop, {0.5f, 0.5f}, {}, {700.f, 110.f});
    price.color = {0.47f, 0.26f, 0.03f, 1.f};  // the coin's amber, darkened to read on the cream
    gallery.m_skinNotificationPriceText = &price;
    Ref<GameObject> root(notice.root);
    OnClick(AddTextButton(engine, c, "SkinUnlockedOkButton", "CONTINUE_BUTTON", ButtonStyle::Primary, kTop, {}),
            gallery, [root] {
                if (GameObject* r = root.Get()) r->SetActive(false);
            });
    // Runs after the last child has been added, so the stack is laid out with all of its contents.
    LayoutKit::LayoutNow(*notice.root);
    engine.EndConstruction();
}

// Shows the notice for skin id. Returns false, changing nothing on screen, when there is no skins
// manager, the id is unknown or no notice has been built.
bool ShowSkinUnlockNotice(Engine& engine, int id) {
    SkinsManager* sm = GameStateManager::SkinsManager();
    if (!sm || !sm->GetSkinByID(id)) return false;
    SkinUIOverlayController* gallery = nullptr;
    // The search includes inactive objects, since the notice is hidden between uses. Should
    // several notices exist, the last one found is used.
    for (auto* g : engine.FindObjectsOfType<SkinUIOverlayController>(true))
        if (g->m_isNotification) gallery = g;
    if (!gallery) return false;
    gallery->gameObject().SetActive(true);
    gallery->DisplayUnlockedSkinNotification(id);
    // Index 1 is the middle slot. The size check guards the access, and an empty reference simply
    // leaves the gecko still: the notice is up either way and the result stays true.
    if (auto* preview = gallery->m_geckoRotationFeedbacks.size() > 1 ? gallery->m_geckoRotationFeedbacks[1].Get()
                                                                      : nullptr)
        preview->SetTurning(true);
    return true;
}

}  // namespace gecko
