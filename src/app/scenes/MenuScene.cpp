#include <algorithm>

#include "app/scenes/StoryPromptScreens.h"
#include "app/scenes/MenuGecko.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/EndlessScreens.h"
#include "app/scenes/SceneScreens.h"
#include "app/scenes/ShopScreens.h"
#include "endless/EndlessModeManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "screens/LayoutKit.h"
#include "screens/CTAPopupController.h"
#include "screens/CutsceneUIController.h"
#include "screens/GameMenuUIController.h"
#include "screens/SubMenuUIController.h"
#include "screens/UIController.h"

namespace gecko {

using namespace OverlayKit;

namespace {

constexpr Vector2 kBottom{0.5f, 0.f};
constexpr float kRoundButton = 150.f;

// The menu's bottom stack as tall as its content, up to the lower part of the screen under the
// gecko (which sits in the middle fifth): past that its gaps shrink.
class MenuWaysFit : public Behaviour {
public:
    Ref<LayoutKit::VerticalLayout> m_stack;
    void LateUpdate() override { Fit(); }
    void Fit() {
        LayoutKit::VerticalLayout* stack = m_stack.Get();
        RectTransform* r = gameObject().GetComponent<RectTransform>();
        const Transform* parent = transform().Parent();
        if (!stack || !r || !parent) return;
        const GameObject& root = parent->gameObject();
        const float height =
            RectTransform::ContentLayout(RectTransform::RootLayout(root), root).local.height;
        // Never tighter than its gaps allow: the buttons stay on the screen.
        const size_t n = static_cast<size_t>(transform().ChildCount());
        const float tightest =
            stack->PreferredHeight() - (n > 1 ? float(n - 1) * (stack->spacing - stack->minSpacing) : 0.f);
        r->sizeDelta.y = std::min(stack->PreferredHeight(), std::max(tightest, height * 0.4f));
        stack->Apply();
    }
    const char* TypeName() const override { return "MenuWaysFit"; }
};

// A round icon with its caption under it (the caption is the button's label).
Button& CaptionedIcon(Engine& engine, Transform& parent, const std::string& name, const std::string& icon,
                      const std::string& captionKey, float x, float y) {
    // The icon comes first because the caption is its child: it hangs from the icon's bottom
    // centre, 36 units lower, and moves with it. Its box is 240 wide, so it reaches past the 150
    // icon on both sides.
    Button& b = AddIconButton(engine, parent, name, icon, kBottom, {x, y}, kRoundButton);
    Label& caption = AddText(engine, b.transform(), "Caption", captionKey, 34, {0.5f, 0.f}, {0.f, -36.f},
                             {240.f, 56.f}, TextAlign::Center, kLightText);
    caption.OutlineForScenery();
    return b;
}

// The shop's two tabs (upgrades, skins), each a page the shop screens fill.
void BuildShopTabs(Engine& engine, RectTransform& content) {
    Transform& c = content.transform();
    GameObject& buttons = UISystem::CreateElement(engine, "TabsButtons", &c);
    buttons.GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {680.f, 132.f});
    GameObject& pages = UISystem::CreateElement(engine, "Tabs", &c);
    RectTransform& pagesRect = *pages.GetComponent<RectTransform>();
    pagesRect.Stretch();
    // Right under the tabs.
    pagesRect.sizeDelta = {0.f, -132.f};
    pagesRect.anchoredPosition = {0.f, -66.f};

    SubMenuUIController& tabs = content.gameObject().AddComponent<SubMenuUIController>();
    tabs.m_tabsButtonsContainer = &buttons;
    tabs.m_tabsContainer = &pages;
    // The inactive tab's own grey face tells it apart; a further tint would sink its text.
    tabs.m_defaultTabColor = Color::White();
    const char* names[] = {"UpgradesTab", "SkinsTab"};
    const char* keys[] = {"UPGRADES_TITLE", "SKINS_TITLE"};
    Ref<SubMenuUIController> ref(&tabs);
    for (int i = 0; i < 2; ++i) {
        GameObject& tab = UISystem::CreateElement(engine, names[i], &buttons.transform());
        tab.GetComponent<RectTransform>()->Place({i == 0 ? 0.25f : 0.75f, 0.5f}, {0.5f, 0.5f}, {}, {330.f, 132.f});
        tab.AddComponent<Image>().sprite = "ui_tab_off";
        LayoutKit::NineSlice(*tab.GetComponent<Image>());
        OnClick(tab.AddComponent<Button>(), tabs, [ref, i] {
            if (SubMenuUIController* t = ref.Get()) t->OpenTab(i);
        });
        LayoutKit::WrapText(AddText(engine, tab.transform(), "Text", keys[i], 40, {0.5f, 0.5f}, {0.f, 4.f}, {300.f, 96.f}));

        GameObject& page = UISystem::CreateElement(engine, std::string(names[i]) + "Page", &pages.transform());
        page.GetComponent<RectTransform>()->Stretch();
        page.AddComponent<CanvasGroup>();
    }
}

}  // namespace

namespace {

// The game's name reads the same in every language: a plain label.
// On a screen shorter than 9:16 the title and tagline rise toward the top, leaving the gecko room.
void BuildMenuTitle(Engine& engine, Transform& m) {
    const Vector2 screen = UISystem::ScreenSize(engine);
    const float canvasHeight = screen.x > 0.f ? screen.y * float(kReferenceWidth) / screen.x : float(kReferenceHeight);
    const float shortBy = std::clamp(float(kReferenceHeight) - canvasHeight, 0.f, 480.f);
    GameObject& titleObj = UISystem::CreateElement(engine, "Title", &m);
    titleObj.GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.5f, 0.5f}, {0.f, -330.f + 0.12f * shortBy},
                                                  {1000.f, 220.f});
    Label& title = titleObj.AddComponent<Label>();
    title.text = "Gecko Run";
    title.fontSize = 150;
    title.alignment = TextAlign::Center;
    title.color = kLightText;
    title.raycastTarget = false;
    title.OutlineForScenery();
    AddText(engine, m, "Tagline", "MENU_TAGLINE", 48, {0.5f, 1.f}, {0.f, -480.f + 0.16f * shortBy}, {960.f, 90.f},
            TextAlign::Center,
            kLightText)
        .OutlineForScenery();
}

// Play, the endless mode and the round buttons stacked up from the bottom; on a short screen
// their gaps give way first, so the gecko between them and the title stays in view.
void BuildMenuWays(Engine& engine, Transform& m, UIController& ui, GameMenuUIController& menu) {
    Ref<GameMenuUIController> menuRef(&menu);
    GameObject& ways = UISystem::CreateElement(engine, "Ways", &m);
    RectTransform& waysRect = *ways.GetComponent<RectTransform>();
    waysRect.Place({0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {1080.f, 0.f});
    LayoutKit::VerticalLayout& waysStack = ways.AddComponent<LayoutKit::VerticalLayout>();
    waysStack.stretchWidth = false;
    waysStack.spacing = 40.f;
    waysStack.minSpacing = 10.f;
    waysStack.padding.bottom = 20.f;
    MenuWaysFit& fit = ways.AddComponent<MenuWaysFit>();
    fit.m_stack = &waysStack;
    Transform& w = ways.transform();

    OnClick(AddTextButton(engine, w, "PlayButton", "PLAY_BUTTON", ButtonStyle::Primary, kBottom, {}, {600.f, 180.f}),
            menu, [menuRef] {
                if (GameMenuUIController* g = menuRef.Get()) g->ToggleCutscenePanel(true);
            });
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    const bool endlessOpen = em && em->IsEndlessModeStageUnlocked(1);
    Button& endless = AddTextButton(engine, w, "EndlessModeButton", "ENDLESS_MODE_BUTTON",
                                    endlessOpen ? ButtonStyle::Secondary : ButtonStyle::Disabled, kBottom, {},
                                    {520.f, 150.f});
    OnClickUI(endless, ui, &UIController::ShowEndlessModePanel);
    if (!endlessOpen) {
        // The label moves right of the lock.
        if (Label* l = endless.gameObject().GetComponentInChildren<Label>(true)) {
            RectTransform& lr = *l->gameObject().GetComponent<RectTransform>();
            lr.anchoredPosition.x += 50.f;
            lr.sizeDelta.x -= 100.f;
        }
        GameObject& lock = UISystem::CreateElement(engine, "Lock", &endless.transform());
        // Inside the button's left end, clear of its label.
        lock.GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.5f, 0.5f}, {78.f, 6.f}, {84.f, 84.f});
        Image& lockImg = lock.AddComponent<Image>();
        lockImg.sprite = "ui_icon_lock";
        lockImg.preserveAspect = true;
        lockImg.raycastTarget = false;
    }
    // The round buttons with their captions under them.
    GameObject& icons = UISystem::CreateElement(engine, "IconRow", &w);
    icons.GetComponent<RectTransform>()->sizeDelta = {1000.f, kRoundButton + 60.f};
    Transform& ir = icons.transform();
    const float row = 60.f + kRoundButton * 0.5f, gap = 235.f;
    OnClickUI(CaptionedIcon(engine, ir, "ShopButton", "shop", "SHOP_BUTTON", -1.5f * gap, row), ui,
              &UIController::ShowUpgradeOverlay);
    OnClickUI(CaptionedIcon(engine, ir, "LeaderboardButton", "leaderboard", "LEADERBOARD_BUTTON", -0.5f * gap, row), ui,
              &UIController::ShowLeaderboardPanel);
    OnClickUI(CaptionedIcon(engine, ir, "CreditsButton", "info", "CREDITS_BUTTON", 0.5f * gap, row), ui,
              &UIController::ShowCreditOverlay);
    OnClick(CaptionedIcon(engine, ir, "SettingsButton", "settings", "SETTINGS_BUTTON", 1.5f * gap, row), menu,
            [menuRef] {
                if (GameMenuUIController* g = menuRef.Get()) g->ShowSettingOverlay();
            });
    fit.Fit();
}

// Settings slide in and out as the menu does it.
void BuildMenuSettings(Engine& engine, UIController& ui, GameMenuUIController& menu) {
    Ref<GameMenuUIController> menuRef(&menu);
    ScreenOverlay settings = BuildSettingsOverlay(engine, ui);
    menu.m_settingOverlay = settings.root;
    settings.close->onClick.RemoveAllListeners();
    AddClickSound(*settings.close);
    OnClick(*settings.close, menu, [menuRef] {
        if (GameMenuUIController* g = menuRef.Get()) g->HideSettingOverlay();
    });
}

// The shop: upgrades and skins tabs.
void BuildMenuShop(Engine& engine, UIController& ui) {
    ScreenOverlay shop =
        BuildScreen(engine, ui, "ShopOverlay", "SHOP_BUTTON", OverlayOrder::kShop, &UIController::HideUpgradeOverlay);
    BuildShopTabs(engine, *shop.content);
    BuildShopPages(engine, shop);
    ui.m_buyUpgradeOverlay = shop.root;
    ui.m_showUpgradeFeedback = shop.show;
    ui.m_hideUpgradeFeedback = shop.hide;
}

// The endless panel: the stage picker goes in its content. Showing it puts the menu away.
void BuildMenuEndlessPanel(Engine& engine, UIController& ui, GameObject& main, GameObject& gecko) {
    ScreenOverlay endlessPanel = BuildScreen(engine, ui, "EndlessModeOverlay", "ENDLESS_MODE_TITLE",
                                             OverlayOrder::kEndlessMode, &UIController::HideEndlessModePanel, Stacked());
    AddText(engine, endlessPanel.content->transform(), "ChooseStage", "ENDLESS_MODE_CHOOSE_STAGE", 48, {0.5f, 1.f},
            {}, {760.f, 80.f});
    ui.m_endlessModeOverlay = endlessPanel.root;
    BuildEndlessStagePicker(engine, ui, endlessPanel);
    auto& menuOff = endlessPanel.show->AddStep<ActivateStep>();
    menuOff.target = &main;
    menuOff.active = false;
    auto& menuOn = endlessPanel.hide->AddStep<ActivateStep>();
    menuOn.target = &main;
    // The panel opened from the play put the gecko away too (DisplayEndlessModePanel).
    endlessPanel.hide->AddStep<ActivateStep>().target = &gecko;
    ui.m_showEndlessModeFeedback = endlessPanel.show;
    ui.m_hideEndlessModeFeedback = endlessPanel.hide;
}

}  // namespace

void BuildMenuScene(Engine& engine) {
    AddStartupObject(engine);
    EventSystem::Ensure(engine);
    engine.BeginConstruction();
    GameObject& uiObj = engine.CreateObject("UIController");
    UIController& ui = uiObj.AddComponent<UIController>();
    GameMenuUIController& menu = uiObj.AddComponent<GameMenuUIController>();

    // The normal-mode screen: the forest floor, the title, play and the other ways on.
    GameObject& main = UISystem::CreateCanvas(engine, "MainMenu", OverlayOrder::kMenu);
    // No backdrop on the canvas: the forest floor lies in the world under the gecko
    // (BuildMenuGecko), so the gecko shows and a drag on the background spins it.
    Transform& m = main.transform();
    BuildMenuTitle(engine, m);
    BuildMenuWays(engine, m, ui, menu);
    ui.m_normalModeOverlay = &main;
    GameObject& gecko = BuildMenuGecko(engine);
    ui.m_geckoPlayer = &gecko;
    menu.m_geckoPlayer = &gecko;

    BuildMenuSettings(engine, ui, menu);
    BuildCreditsOverlay(engine, ui);
    BuildLeaderboardOverlay(engine, ui);
    BuildNotUnlockedOverlay(engine, ui);
    BuildMenuShop(engine, ui);
    BuildMenuEndlessPanel(engine, ui, main, gecko);
    Ref<GameMenuUIController> menuRef(&menu);
    // The opening cutscene leads into the story; a call-to-action popup may stand before it.
    CutsceneUIController& cutscene = BuildCutscenePanel(engine, ui, [menuRef] {
        if (GameMenuUIController* g = menuRef.Get()) g->StartStory();
    });
    menu.m_cutscenePanel = cutscene.m_panel;
    menu.m_cutscenePlayer = &cutscene;
    menu.m_CTAPopup = BuildCTAPopup(engine, ui, &menu).m_popup;
    CountBootOnMenu(ui);
    ListenForAppRequests(ui);
    engine.EndConstruction();
}

}  // namespace gecko
