// The shop as a player meets it: the menu's Upgrades and Skins tabs tapped through the state
// dump's buttons, then a level played in the bought skin.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/StateDump.h"
#include "app/scenes/ShopScreens.h"
#include "foundation/GameStateManager.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "screens/SkinUIOverlayController.h"
#include "screens/UpgradeItemUIController.h"
#include "story/LevelController.h"
#include "story/PlayerController.h"
#include "integration/DumpTap.h"
#include "support/TestEnv.h"
#include "world/WorldPlayLink.h"

using namespace gecko;
using namespace gecko::test;
using nlohmann::ordered_json;

namespace {

constexpr int kSettle = 30;  // frames for a slide (0.2 s) or an overlay to finish

// The real game on the real content, headless, driven through the dump's buttons.
class ShopRun {
public:
    // save: the text of upgrades/upgrade.json before start-up (empty: none).
    explicit ShopRun(std::vector<PrefSetting> prefs, bool autoplay = false, bool story = false,
                     const std::string& save = "") {
        if (!save.empty()) WriteFile(m_data.Path() / "upgrades" / "upgrade.json", save);
        AppOptions o;
        o.headless = true;
        o.autoplay = autoplay;
        o.story = story;
        o.dataDir = m_data.Path().string();
        o.prefs = std::move(prefs);
        o.prefs.push_back({"IS_FIRST_CUTSCENE_PLAYED", 1});
        m_app = std::make_unique<GameApp>(o);
        m_booted = m_app->Boot();
        Step(20);  // the menu's buttons wait for the start-up money (0.1 s)
    }
    ~ShopRun() { m_app->Shutdown(); }

    bool Booted() const { return m_booted; }
    GameApp& App() { return *m_app; }
    void Step(int frames) { m_app->RunFrames(frames); }
    ordered_json Dump() { return CollectState(*m_app); }

    // The nth interactable shown button of that name (rows share their button's name).
    std::optional<ordered_json> ShownButton(const std::string& name, size_t nth = 0) {
        size_t seen = 0;
        const ordered_json dump = Dump();
        for (const ordered_json& b : dump["buttons"])
            if (b["name"] == name && b["interactable"].get<bool>() && seen++ == nth) return b;
        return std::nullopt;
    }
    bool Tap(const std::string& name, size_t nth = 0, int settle = kSettle) {
        std::optional<ordered_json> hit = ShownButton(name, nth);
        if (!hit) return false;
        TapDumpButton(*m_app, *hit, settle);
        return true;
    }
    GameObject* Find(const std::string& name) { return m_app->GetEngine().Find(name); }
    SkinUIOverlayController* Gallery() {
        for (auto* g : m_app->GetEngine().FindObjectsOfType<SkinUIOverlayController>(true))
            if (!g->m_isNotification) return g;
        return nullptr;
    }

private:
    TempDir m_data;
    std::unique_ptr<GameApp> m_app;
    bool m_booted = false;
};

bool Shown(GameObject* o) { return o && o->ActiveInHierarchy(); }

// The skin each preview shows, left to right on screen.
std::vector<std::string> PreviewsOnScreen(SkinUIOverlayController& g) {
    std::vector<std::pair<float, std::string>> at;
    for (size_t i = 0; i < g.m_geckoSlots.size(); ++i) {
        CreatureMeshRenderer* mesh = g.m_geckoMeshRenderers[i].Get();
        at.emplace_back(g.m_geckoSlots[i]->transform().LocalPosition().x,
                        mesh && !mesh->materials.empty() ? mesh->materials.front().name : "");
    }
    std::sort(at.begin(), at.end());
    std::vector<std::string> out;
    for (auto& [x, name] : at) out.push_back(name);
    return out;
}

std::string Material(int id) { return GameStateManager::SkinsManager()->GetSkinByID(id)->m_skinMaterial; }

}  // namespace

// The run the issue asks for: coins set from the command line, a speed level and a shield
// bought, a skin unlocked by the story bought and equipped, then a level played in it.
TEST(Shop, BuysUpgradesAndASkinThenPlaysALevelWithItsModifiers) {
    // Stage 2 in progress: the story skins of stage 1 are caught up at start-up.
    ShopRun run({{"Money", 1000}, {"STAGE_INDEX", 2}}, /*autoplay=*/true);
    ASSERT_TRUE(run.Booted());
    SkinsManager* skins = GameStateManager::SkinsManager();
    ASSERT_TRUE(skins->HasUnlockedSkin(2)) << "completing stage 1 unlocks the ember gecko";
    EXPECT_FALSE(skins->HasUnlockedSkin(3));

    ASSERT_TRUE(run.Tap("ShopButton"));
    ASSERT_TRUE(run.Tap("BuyUpgradeButton", 0));  // speed, 50
    ASSERT_TRUE(run.Tap("BuyUpgradeButton", 1));  // a shield, 80
    ASSERT_TRUE(run.Tap("SkinsTab"));
    ASSERT_TRUE(run.Tap("NextSkinButton"));
    ASSERT_TRUE(run.Tap("NextSkinButton"));
    EXPECT_EQ(run.Gallery()->m_currentSelectedSkin, 2);
    EXPECT_EQ(run.ShownButton("BuySkinButton")->at("text"), "150");
    ASSERT_TRUE(run.Tap("BuySkinButton"));
    EXPECT_FALSE(run.ShownButton("BuySkinButton")) << "bought: the buy button gives way to the equip button";
    ASSERT_TRUE(run.ShownButton("EquipSkinButton"));
    EXPECT_EQ(run.ShownButton("EquipSkinButton")->at("text"), "Select");
    ASSERT_TRUE(run.Tap("EquipSkinButton"));
    EXPECT_FALSE(run.ShownButton("EquipSkinButton")) << "the equipped skin's button is not interactable";
    ordered_json shop = run.Dump();
    EXPECT_EQ(shop["coins"], 1000.0 - 50 - 80 - 150);
    EXPECT_EQ(shop["shields"], 4);
    EXPECT_EQ(shop["preferences"]["MOVEMENT_SPEED"], 7.0);
    EXPECT_EQ(shop["skin"]["equipped"], 2);
    ASSERT_TRUE(run.Tap("CloseButton"));
    EXPECT_EQ(run.Dump()["skin"]["id"], 2) << "leaving the gallery hands the equipped skin to play";

    ASSERT_TRUE(run.Tap("PlayButton"));
    ASSERT_EQ(run.Dump()["scene"], "GameplayScene");
    PlayerController* player = PlayerController::FindInScene();
    ASSERT_TRUE(player);
    EXPECT_FLOAT_EQ(player->transform().LocalScale().x, 1.1f) << "the skin's size";
    EXPECT_FLOAT_EQ(player->CurrentSpeed(), 7.5f) << "bought speed plus the skin's";
    EXPECT_FLOAT_EQ(WorldSkinLink::Current().SkinNodeSpeed(), 5.f) << "the enemies' extra speed";
    for (int f = 0; f < 60 * 60 && LevelController::Instance()->GetCurrentLevel() < 2; ++f) run.Step(1);
    ordered_json played = run.Dump();
    EXPECT_EQ(played["level"], 2) << "the bot finished a level";
    ASSERT_FALSE(played["bugsPaid"].empty()) << "a bug was eaten";
    double paid = 0;
    for (const ordered_json& b : played["bugsPaid"]) {
        EXPECT_EQ(b["multiplier"], 1.25);
        EXPECT_EQ(b["paid"], static_cast<int>(std::nearbyint(b["value"].get<float>() * 1.25f))) << b.dump();
        paid += b["paid"].get<int>();
    }
    EXPECT_EQ(played["coins"], 720.0 + paid);
    EXPECT_EQ(played["skin"]["multiplier"], 1.25);
}

// The carousel from the first and the last skin, one way and the other, and all the way round:
// the selected skin, and the previews in screen order once the slide has settled.
TEST(Shop, CarouselSlidesAndWrapsBothWays) {
    enum Press { L, R };  // the left arrow (previous skin) and the right arrow (next skin)
    struct Case {
        const char* what;
        int equipped;
        std::vector<Press> presses;
        int selected;
    };
    const int last = 10;
    const Case cases[] = {
        {"first, right", 0, {R}, 1},
        {"first, left wraps to the last", 0, {L}, last},
        {"last, right wraps to the first", last, {R}, 0},
        {"last, left", last, {L}, last - 1},
        {"round the whole list to the right", 0, std::vector<Press>(11, R), 0},
        {"round the whole list to the left", 0, std::vector<Press>(11, L), 0},
        {"there and back", 0, {L, L, R}, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopRun run({{"CURRENT_SELECTED_SKIN", c.equipped},
                     {"SKIN_UNLOCKED" + std::to_string(c.equipped), 1},
                     {"SKIN_BOUGHT" + std::to_string(c.equipped), 1}});
        ASSERT_TRUE(run.Tap("ShopButton"));
        ASSERT_TRUE(run.Tap("SkinsTab"));
        SkinUIOverlayController* g = run.Gallery();
        ASSERT_TRUE(g);
        ASSERT_EQ(g->m_currentSelectedSkin, c.equipped);
        for (Press p : c.presses) ASSERT_TRUE(run.Tap(p == L ? "PreviousSkinButton" : "NextSkinButton"));
        SkinsManager* sm = GameStateManager::SkinsManager();
        EXPECT_EQ(g->m_currentSelectedSkin, c.selected);
        const std::vector<std::string> expected{Material(sm->GetPreviousSkinIndex(c.selected)), Material(c.selected),
                                                Material(sm->GetNextSkinIndex(c.selected))};
        EXPECT_EQ(PreviewsOnScreen(*g), expected);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(g->m_geckoSlots[i]->transform().LocalPosition(), g->m_slotPositions[i])
                << "the lists follow the screen after the slide";
    }
}

TEST(Shop, APressDuringASlideIsIgnored) {
    ShopRun run({});
    ASSERT_TRUE(run.Tap("ShopButton"));
    ASSERT_TRUE(run.Tap("SkinsTab"));
    ASSERT_TRUE(run.Tap("NextSkinButton", 0, /*settle=*/3));
    EXPECT_TRUE(run.Gallery()->IsNavigationPlaying());
    ASSERT_TRUE(run.Tap("NextSkinButton", 0, kSettle));
    EXPECT_EQ(run.Gallery()->m_currentSelectedSkin, 1);
}

// Locked, too dear, then bought: what the gallery shows, and that nothing is spent without cause.
TEST(Shop, GalleryShowsWhyASkinCannotBeTakenYet) {
    ShopRun run({{"Money", 100}, {"STAGE_INDEX", 2}});
    ASSERT_TRUE(run.Tap("ShopButton"));
    ASSERT_TRUE(run.Tap("SkinsTab"));
    SkinUIOverlayController* g = run.Gallery();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.Tap("NextSkinButton"));
    // The moss gecko unlocks with stage 2, still in progress.
    ASSERT_EQ(g->m_currentSelectedSkin, 3);
    EXPECT_TRUE(Shown(g->m_skinLockStateContainer.Get()));
    EXPECT_FALSE(Shown(g->m_skinUnlockStateContainer.Get())) << "no action button";
    EXPECT_EQ(g->m_skinLockStateText->PlainText(), "Complete stage 2 to unlock the skin");
    EXPECT_TRUE(Shown(g->m_nextLockState.Get())) << "its neighbour, the bark gecko, is locked too";
    EXPECT_FALSE(Shown(g->m_previousLockState.Get())) << "the ember gecko is unlocked";

    // Back to the ember gecko: unlocked, 150 coins, 100 in the wallet.
    ASSERT_TRUE(run.Tap("PreviousSkinButton"));
    ASSERT_EQ(g->m_currentSelectedSkin, 2);
    ASSERT_TRUE(Shown(g->m_buyButton.Get()));
    EXPECT_FALSE(run.ShownButton("BuySkinButton")) << "not interactable";
    EXPECT_TRUE(Shown(g->m_cantAffordText.Get()));
    g->BuySkin();  // a press that gets through anyway
    EXPECT_EQ(run.Dump()["coins"], 100.0);
    EXPECT_FALSE(GameStateManager::SkinsManager()->HasBoughtSkin(2));

    // Bought once, never paid again.
    PreferenceStore::Current().SetInt("SKIN_BOUGHT2", 1);
    GameStateManager::EconomyManager()->SetMoney(500);
    g->BuySkin();
    EXPECT_EQ(run.Dump()["coins"], 500.0);
    g->InitStates();
    EXPECT_FALSE(Shown(g->m_buyButton.Get()));
    EXPECT_EQ(run.ShownButton("EquipSkinButton")->at("text"), "Select");
}

// The three looks of a row's buy button.
TEST(Shop, UpgradeRowsShowBuyableTooDearAndMaximum) {
    struct Case {
        const char* what;
        std::vector<PrefSetting> prefs;
        int speedBuys;  // speed levels bought first
        bool buyable, cantAfford, maximum;
    };
    const Case cases[] = {
        {"can buy", {{"Money", 1000}}, 0, true, false, false},
        {"too few coins", {{"Money", 10}}, 0, false, true, false},
        {"at maximum", {{"Money", 1000}, {"REMAINING_LIFE", 5}, {"REMAINING_POWER_CHARGE", 5}}, 3, false, false, true},
        {"at maximum with too few coins", {{"Money", 360}, {"REMAINING_LIFE", 5}, {"REMAINING_POWER_CHARGE", 5}}, 3,
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopRun run(c.prefs);
        ASSERT_TRUE(run.Tap("ShopButton"));
        for (int i = 0; i < c.speedBuys; ++i) ASSERT_TRUE(run.Tap("BuyUpgradeButton", 0));
        for (const char* rowName : {"SpeedRow", "LifeRow", "PowerChargeRow"}) {
            SCOPED_TRACE(rowName);
            ASSERT_TRUE(run.Find(rowName));
            Transform* row = &run.Find(rowName)->transform();
            Transform* button = row->Find("BuyUpgradeButton");
            auto* b = button->gameObject().GetComponent<Button>();
            EXPECT_EQ(b->IsInteractable(), c.buyable);
            EXPECT_EQ(button->gameObject().GetComponent<Image>()->sprite,
                      c.buyable ? "ui_button_primary" : "ui_button_disabled");
            EXPECT_EQ(Shown(&button->Find("Active")->gameObject()), c.buyable);
            Transform* inactive = button->Find("Inactive");
            EXPECT_EQ(Shown(&inactive->Find("CantAffordBox")->gameObject()), c.cantAfford);
            GameObject& maximum = inactive->Find("MaximumText")->gameObject();
            EXPECT_EQ(Shown(&maximum), c.maximum);
            if (c.maximum) {
                EXPECT_EQ(maximum.GetComponent<Label>()->PlainText(), "Maximum");
            }
        }
        if (c.maximum) {
            EXPECT_EQ(run.Dump()["preferences"]["MOVEMENT_SPEED"], 9.0);
        }
    }
}

// During a run: the top bar's shop button opens the rows, a purchase reaches the running gecko
// at once, and the pause screen's skins button opens the gallery whose equipped skin the gecko
// wears at once (the dump's look), and still after leaving it.
TEST(Shop, InRunShopAndGalleryReachTheRunningGecko) {
    // The tap-to-move tutorial seen: stage 1's first level keeps its top bar and shop button.
    ShopRun run({{"Money", 1000}, {"SKIN_UNLOCKED2", 1}, {"SKIN_BOUGHT2", 1}, {"TAP_TO_MOVE_TUTO", 1}}, false,
                /*story=*/true);
    ASSERT_EQ(run.Dump()["scene"], "GameplayScene");
    PlayerController* player = PlayerController::FindInScene();
    ASSERT_TRUE(player);
    EXPECT_FLOAT_EQ(player->CurrentSpeed(), 6.f);
    ASSERT_TRUE(run.Tap("ShopButton"));
    ASSERT_TRUE(run.Tap("BuyUpgradeButton", 0));
    EXPECT_FLOAT_EQ(player->CurrentSpeed(), 7.f) << "bought in the run: the gecko runs faster at once";
    EXPECT_EQ(run.Dump()["coins"], 950.0);
    ASSERT_TRUE(run.Tap("CloseButton"));

    ASSERT_TRUE(run.Tap("PauseButton"));
    ASSERT_TRUE(run.Tap("SkinsButton"));
    ASSERT_TRUE(run.Tap("NextSkinButton"));
    ASSERT_TRUE(run.Tap("NextSkinButton")) << "the carousel slides while the game stands still";
    ASSERT_EQ(run.Gallery()->m_currentSelectedSkin, 2);
    EXPECT_EQ(run.Dump()["player"]["look"]["materials"], ordered_json::array({Material(0)}));
    ASSERT_TRUE(run.Tap("EquipSkinButton"));
    EXPECT_EQ(run.Dump()["player"]["look"]["materials"], ordered_json::array({Material(2)})) << "worn at once";
    EXPECT_FLOAT_EQ(player->transform().LocalScale().x, 1.1f) << "the ember gecko's size";
    ASSERT_TRUE(run.Tap("CloseButton"));
    ASSERT_TRUE(run.Tap("ResumeButton"));
    EXPECT_EQ(run.Dump()["player"]["look"]["materials"], ordered_json::array({Material(2)}));
    EXPECT_FLOAT_EQ(player->transform().LocalScale().x, 1.1f);
    EXPECT_FLOAT_EQ(player->CurrentSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(WorldSkinLink::Current().SkinNodeSpeed(), 5.f);
}

// The stage end's notice of a newly unlocked skin: that skin alone, its name, its description and
// whether it is the player's now or still to be bought (and for how much).
TEST(Shop, UnlockNoticeShowsTheOneSkin) {
    ShopRun run({}, false, /*story=*/true);
    EXPECT_FALSE(ShowSkinUnlockNotice(run.App().GetEngine(), 99)) << "no such skin";
    ASSERT_TRUE(ShowSkinUnlockNotice(run.App().GetEngine(), 1));
    run.Step(5);
    GameObject* notice = run.Find("SkinUnlockedOverlay");
    ASSERT_TRUE(Shown(notice));
    auto* g = notice->GetComponent<SkinUIOverlayController>();
    EXPECT_EQ(g->m_skinNotificationNameText->PlainText(), "Dawn gecko");
    EXPECT_EQ(g->m_skinNotificationPriceText->PlainText(), "Free: yours to wear from the shop");
    ASSERT_TRUE(ShowSkinUnlockNotice(run.App().GetEngine(), 2));
    run.Step(5);
    EXPECT_EQ(g->m_skinNotificationNameText->PlainText(), "Ember gecko");
    EXPECT_EQ(g->m_skinNotificationPriceText->PlainText(), "Now in the shop: buy it for 150 coins");
    ASSERT_EQ(g->m_geckoSlots.size(), 3u);
    EXPECT_FALSE(Shown(g->m_geckoSlots[0].Get()));
    EXPECT_TRUE(Shown(g->m_geckoSlots[1].Get()));
    EXPECT_FALSE(Shown(g->m_geckoSlots[2].Get()));
    EXPECT_EQ(g->m_geckoMeshRenderers[1]->materials.front().name, "gecko_red");
    EXPECT_EQ(g->m_skinNotificationDescText->PlainText().rfind("Bugs pay 25% more coins", 0), 0u);
    ASSERT_TRUE(run.Tap("SkinUnlockedOkButton"));
    EXPECT_FALSE(Shown(notice));
}

// A stored endless best unlocks the distance skins of that stage at start-up (skins 6 and 7 ask
// 100 and 250 on stage 1), and only those: a best on another stage unlocks none of them.
TEST(Shop, StoredEndlessBestsUnlockTheirDistanceSkinsAtStartUp) {
    struct Case {
        const char* key;
        int best;
        bool skin6, skin7;
    };
    for (const Case& c : {Case{"STAGE_1_BEST_DISTANCE", 99, false, false}, Case{"STAGE_1_BEST_DISTANCE", 100, true, false},
                          Case{"STAGE_1_BEST_DISTANCE", 260, true, true}, Case{"STAGE_2_BEST_DISTANCE", 260, false, false}}) {
        ShopRun run({{c.key, c.best}});
        ASSERT_TRUE(run.Booted());
        PreferenceStore& p = PreferenceStore::Current();
        EXPECT_EQ(p.GetInt("SKIN_UNLOCKED6", 0) == 1, c.skin6) << c.key << " " << c.best;
        EXPECT_EQ(p.GetInt("SKIN_UNLOCKED7", 0) == 1, c.skin7) << c.key << " " << c.best;
    }
}

// Coins spent on a skin show on the Upgrades tab as soon as the player comes back to it.
TEST(Shop, TheUpgradesTabWeighsItsPricesAgainstTheCoinsLeftAfterASkin) {
    // 180 coins: every upgrade (50, 80, 60) is within reach until the ember gecko (150) is bought.
    ShopRun run({{"Money", 180}, {"STAGE_INDEX", 2}});
    ASSERT_TRUE(run.Tap("ShopButton"));
    ASSERT_TRUE(run.ShownButton("BuyUpgradeButton", 2)) << "all three rows buyable";
    EXPECT_FALSE(run.ShownButton("NextSkinButton")) << "the hidden Skins page offers nothing to tap";
    ASSERT_TRUE(run.Tap("SkinsTab"));
    EXPECT_FALSE(run.ShownButton("BuyUpgradeButton")) << "nor the Upgrades page once it is hidden";
    ASSERT_TRUE(run.Tap("NextSkinButton"));
    ASSERT_TRUE(run.Tap("NextSkinButton"));
    ASSERT_TRUE(run.Tap("BuySkinButton"));
    ASSERT_EQ(run.Dump()["coins"], 30.0);
    ASSERT_TRUE(run.Tap("UpgradesTab"));
    EXPECT_FALSE(run.ShownButton("BuyUpgradeButton")) << "no row offers what 30 coins cannot buy";
    for (const char* rowName : {"SpeedRow", "LifeRow", "PowerChargeRow"}) {
        Transform* inactive = run.Find(rowName)->transform().Find("BuyUpgradeButton")->Find("Inactive");
        EXPECT_TRUE(Shown(&inactive->Find("CantAffordBox")->gameObject())) << rowName;
    }
}

// A save from before a kind existed (or edited by hand) lacks the shield record: the row offers
// the first shield level like a fresh one, and buying it is a real purchase.
TEST(Shop, ARowTheSaveHasNoRecordForOffersItsFirstLevel) {
    const std::string save =
        R"({"m_upgrades":[{"m_upgradeIndex":1,"m_upgradeType":1,"m_name":"Speed II","m_effectValue":1,"m_price":100},)"
        R"({"m_upgradeIndex":0,"m_upgradeType":2,"m_name":"Power Charge","m_effectValue":1,"m_price":60}]})";
    ShopRun run({{"Money", 1000}, {"REMAINING_LIFE", 3}}, false, false, save);
    ASSERT_TRUE(run.Tap("ShopButton"));
    EXPECT_EQ(run.ShownButton("BuyUpgradeButton", 0)->at("text"), "100") << "the saved speed level is kept";
    Transform* life = run.Find("LifeRow")->transform().Find("BuyUpgradeButton");
    EXPECT_TRUE(Shown(&life->Find("Active")->gameObject()));
    EXPECT_FALSE(Shown(&life->Find("Inactive")->gameObject())) << "one look at a time, no labels over each other";
    ASSERT_EQ(run.ShownButton("BuyUpgradeButton", 1)->at("text"), "80");
    ASSERT_TRUE(run.Tap("BuyUpgradeButton", 1));
    const ordered_json after = run.Dump();
    EXPECT_EQ(after["shields"], 4);
    EXPECT_EQ(after["coins"], 920.0);
    bool reported = false;
    for (const ordered_json& e : after["analytics"]["events"]) {
        const std::string line = e.get<std::string>();
        if (line.find("Upgrades") == std::string::npos) continue;
        reported = true;
        EXPECT_NE(line.find("product_id=Shield"), std::string::npos) << line;
        EXPECT_NE(line.find("currency_amount=80,"), std::string::npos) << line;
    }
    EXPECT_TRUE(reported) << after["analytics"].dump();
}

// A save that puts speed at its last level at a cheaper price: the row says "Maximum", and a
// press that gets through anyway buys nothing.
TEST(Shop, ASavedLastSpeedLevelIsTheMaximumWhateverItsPrice) {
    const std::string save =
        R"({"m_upgrades":[{"m_upgradeIndex":3,"m_upgradeType":1,"m_name":"Speed Max","m_effectValue":1,"m_price":50}]})";
    ShopRun run({{"Money", 1000}, {"MOVEMENT_SPEED", 9.f}}, false, false, save);
    ASSERT_TRUE(run.Tap("ShopButton"));
    Transform* speed = run.Find("SpeedRow")->transform().Find("BuyUpgradeButton");
    EXPECT_FALSE(speed->gameObject().GetComponent<Button>()->IsInteractable());
    GameObject& maximum = speed->Find("Inactive")->Find("MaximumText")->gameObject();
    EXPECT_TRUE(Shown(&maximum));
    EXPECT_EQ(maximum.GetComponent<Label>()->PlainText(), "Maximum");
    speed->gameObject().GetComponent<UpgradeItemUIController>()->BuyUpgrade(true);
    const ordered_json after = run.Dump();
    EXPECT_EQ(after["preferences"]["MOVEMENT_SPEED"], 9.0);
    EXPECT_EQ(after["coins"], 1000.0);
}


// A purchase is seen: the balance under the page counts down to the new amount instead of
// jumping, and the bought row lights up and fades back; a refused one (too dear) does neither.
TEST(Shop, ABuyCountsTheCoinsDownAndFlashesItsRow) {
    ShopRun run({{"Money", 100}});
    ASSERT_TRUE(run.Booted());
    ASSERT_TRUE(run.Tap("ShopButton"));
    // The amount under the shop's page, as drawn.
    auto balance = [&run] {
        for (Label* l : run.App().GetEngine().FindObjectsOfType<Label>()) {
            const Transform* parent = l->transform().Parent();
            if (l->gameObject().Name() == "Amount" && parent && parent->gameObject().Name() == "CoinBalance")
                return std::stoi(l->PlainText());
        }
        return -1;
    };
    Image* row = nullptr;
    if (GameObject* r = run.Find("SpeedRow")) row = r->GetComponent<Image>();
    ASSERT_NE(row, nullptr);
    const Color rest = row->color;
    ASSERT_EQ(balance(), 100);
    ASSERT_TRUE(run.Tap("BuyUpgradeButton", 0, 6));  // speed, 50
    const int counting = balance();
    EXPECT_GT(counting, 50) << "still counting down";
    EXPECT_LT(counting, 100);
    EXPECT_NE(row->color, rest) << "the row lights up";
    run.Step(60);
    EXPECT_EQ(balance(), 50);
    EXPECT_EQ(row->color, rest) << "and is its own colour again";
    // The shield costs 80: refused, nothing moves.
    ASSERT_FALSE(run.Tap("BuyUpgradeButton", 1)) << "too dear: not offered";
}
