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

// A round icon with its caption under it (the caption is the button's label).
Button& CaptionedIcon(Engine& engine, Transform& parent, const std::string& name, const std::string& icon,
                      const std::string& captionKey, float x, float y) {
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
    buttons.GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {680.f, 120.f});
    GameObject& pages = UISystem::CreateElement(engine, "Tabs", &c);
    RectTransform& pagesRect = *pages.GetComponent<RectTransform>();
    pagesRect.Stretch();
    pagesRect.sizeDelta = {0.f, -140.f};
    pagesRect.anchoredPosition = {0.f, -70.f};

    SubMenuUIController& tabs = content.gameObject().AddComponent<SubMenuUIController>();
    tabs.m_tabsButtonsContainer = &buttons;
    tabs.m_tabsContainer = &pages;
    const char* names[] = {"UpgradesTab", "SkinsTab"};
    const char* keys[] = {"UPGRADES_TITLE", "SKINS_TITLE"};
    Ref<SubMenuUIController> ref(&tabs);
    for (int i = 0; i < 2; ++i) {
        GameObject& tab = UISystem::CreateElement(engine, names[i], &buttons.transform());
        tab.GetComponent<RectTransform>()->Place({i == 0 ? 0.25f : 0.75f, 0.5f}, {0.5f, 0.5f}, {}, {320.f, 120.f});
        tab.AddComponent<Image>().sprite = "ui_tab_off";
        OnClick(tab.AddComponent<Button>(), tabs, [ref, i] {
            if (SubMenuUIController* t = ref.Get()) t->OpenTab(i);
        });
        AddText(engine, tab.transform(), "Text", keys[i], 40, {0.5f, 0.5f}, {0.f, 4.f}, {280.f, 90.f});

        GameObject& page = UISystem::CreateElement(engine, std::string(names[i]) + "Page", &pages.transform());
        page.GetComponent<RectTransform>()->Stretch();
        page.AddComponent<CanvasGroup>();
    }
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
    // The game's name reads the same in every language: a plain label.
    GameObject& titleObj = UISystem::CreateElement(engine, "Title", &m);
    titleObj.GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.5f, 0.5f}, {0.f, -330.f}, {1000.f, 220.f});
    Label& title = titleObj.AddComponent<Label>();
    title.text = "Gecko Run";
    title.fontSize = 150;
    title.alignment = TextAlign::Center;
    title.color = kLightText;
    title.raycastTarget = false;
    title.OutlineForScenery();
    AddText(engine, m, "Tagline", "MENU_TAGLINE", 48, {0.5f, 1.f}, {0.f, -480.f}, {960.f, 90.f}, TextAlign::Center,
            kLightText)
        .OutlineForScenery();

    Ref<GameMenuUIController> menuRef(&menu);
    OnClick(AddTextButton(engine, m, "PlayButton", "PLAY_BUTTON", ButtonStyle::Primary, kBottom, {0.f, 760.f},
                          {600.f, 200.f}),
            menu, [menuRef] {
                if (GameMenuUIController* g = menuRef.Get()) g->ToggleCutscenePanel(true);
            });
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    const bool endlessOpen = em && em->IsEndlessModeStageUnlocked(1);
    Button& endless = AddTextButton(engine, m, "EndlessModeButton", "ENDLESS_MODE_BUTTON",
                                    endlessOpen ? ButtonStyle::Secondary : ButtonStyle::Disabled, kBottom,
                                    {0.f, 560.f}, {520.f, 160.f});
    OnClickUI(endless, ui, &UIController::ShowEndlessModePanel);
    if (!endlessOpen) {
        GameObject& lock = UISystem::CreateElement(engine, "Lock", &endless.transform());
        lock.GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.5f, 0.5f}, {10.f, 6.f}, {90.f, 90.f});
        Image& lockImg = lock.AddComponent<Image>();
        lockImg.sprite = "ui_icon_lock";
        lockImg.preserveAspect = true;
        lockImg.raycastTarget = false;
    }
    const float row = 250.f, gap = 235.f;
    OnClickUI(CaptionedIcon(engine, m, "ShopButton", "shop", "SHOP_BUTTON", -1.5f * gap, row), ui,
              &UIController::ShowUpgradeOverlay);
    OnClickUI(CaptionedIcon(engine, m, "LeaderboardButton", "leaderboard", "LEADERBOARD_BUTTON", -0.5f * gap, row), ui,
              &UIController::ShowLeaderboardPanel);
    OnClickUI(CaptionedIcon(engine, m, "CreditsButton", "info", "CREDITS_BUTTON", 0.5f * gap, row), ui,
              &UIController::ShowCreditOverlay);
    OnClick(CaptionedIcon(engine, m, "SettingsButton", "settings", "SETTINGS_BUTTON", 1.5f * gap, row), menu,
            [menuRef] {
                if (GameMenuUIController* g = menuRef.Get()) g->ShowSettingOverlay();
            });
    ui.m_normalModeOverlay = &main;
    GameObject& gecko = BuildMenuGecko(engine);
    ui.m_geckoPlayer = &gecko;
    menu.m_geckoPlayer = &gecko;

    // Settings slide in and out as the menu does it.
    ScreenOverlay settings = BuildSettingsOverlay(engine, ui);
    menu.m_settingOverlay = settings.root;
    settings.close->onClick.RemoveAllListeners();
    AddClickSound(*settings.close);
    OnClick(*settings.close, menu, [menuRef] {
        if (GameMenuUIController* g = menuRef.Get()) g->HideSettingOverlay();
    });
    BuildCreditsOverlay(engine, ui);
    BuildLeaderboardOverlay(engine, ui);
    BuildNotUnlockedOverlay(engine, ui);

    // The shop: upgrades and skins tabs.
    ScreenOverlay shop =
        BuildScreen(engine, ui, "ShopOverlay", "SHOP_BUTTON", OverlayOrder::kShop, &UIController::HideUpgradeOverlay);
    BuildShopTabs(engine, *shop.content);
    BuildShopPages(engine, shop);
    ui.m_buyUpgradeOverlay = shop.root;
    ui.m_showUpgradeFeedback = shop.show;
    ui.m_hideUpgradeFeedback = shop.hide;

    // The endless panel: the stage picker goes in its content. Showing it puts the menu away.
    ScreenOverlay endlessPanel = BuildScreen(engine, ui, "EndlessModeOverlay", "ENDLESS_MODE_TITLE",
                                             OverlayOrder::kEndlessMode, &UIController::HideEndlessModePanel);
    AddText(engine, endlessPanel.content->transform(), "ChooseStage", "ENDLESS_MODE_CHOOSE_STAGE", 48, {0.5f, 1.f},
            {0.f, -50.f}, {760.f, 90.f});
    ui.m_endlessModeOverlay = endlessPanel.root;
    BuildEndlessStagePicker(engine, ui, endlessPanel);
    auto& menuOff = endlessPanel.show->AddStep<ActivateStep>();
    menuOff.target = &main;
    menuOff.active = false;
    auto& menuOn = endlessPanel.hide->AddStep<ActivateStep>();
    menuOn.target = &main;
    ui.m_showEndlessModeFeedback = endlessPanel.show;
    ui.m_hideEndlessModeFeedback = endlessPanel.hide;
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
