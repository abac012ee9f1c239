/*
 * These tests drive the upgrade shop from purchase to side effects: shield, speed and power-charge
 * counts, coins, the save file, stored preferences, analytics, sounds and log messages. The small
 * builders make kinds and levels, Configure puts them into the shared upgrade manager and runs
 * Init, and Record picks from the manager's own list the record a test then passes to BuyUpgrade.
 * Each test creates its GameTestEnv before it touches a manager. Calling Init again stands for a
 * relaunch, so tests that edit or delete the save do it between two Init calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/DataPersistentManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/EconomyManager.h"
#include "progression/UpgradeManager.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Leaves the type and the level index at their defaults. The kind that holds the level carries the
// type, so a record built by hand from this must set its own m_upgradeType.
Upgrade Level(const char* name, float effect, int price) {
    Upgrade u;
    u.m_name = name;
    u.m_effectValue = effect;
    u.m_price = price;
    return u;
}

// Returns the shared manager itself, not a copy, so later purchases and Init calls in a test act
// on the same object. Both limits are fixed at 5, which the tests on limits count on.
UpgradeManager& Configure(std::vector<UpgradeSO> kinds, int shields = 3, int speed = 6) {
    UpgradeManager& u = *GameStateManager::UpgradeManager();
    u.m_upgrades = std::move(kinds);
    u.m_defaultNumberOfShield = shields;
    u.m_defaultMovementSpeed = speed;
    u.m_lifeLimit = 5;
    u.m_powerChargeLimit = 5;
    // Must come after the assignments above: Init works from the configured kinds and defaults,
    // and on a first launch it writes them out.
    u.Init();
    return u;
}

UpgradeSO Kind(UPGRADE_TYPE t, std::vector<Upgrade> levels, bool usableAfterEnd = false) {
    UpgradeSO k;
    k.m_upgradeType = t;
    k.m_upgrades = std::move(levels);
    k.m_usableAfterEnd = usableAfterEnd;
    return k;
}

// Buying moves a kind on to its next level, so look the record up again after a purchase instead
// of keeping an older one. A kind without a record throws, which fails the test at once rather
// than handing back a record of some other kind.
const Upgrade& Record(UpgradeManager& u, UPGRADE_TYPE t) {
    for (const Upgrade& r : u.GetListOfUpgrades())
        if (r.m_upgradeType == static_cast<int>(t)) return r;
    throw std::runtime_error("no record");
}

}  // namespace

TEST(Upgrades, FirstLaunchWritesOneRecordPerKindAndTheDefaults) {
    GameTestEnv env;
    UpgradeManager& u = Configure({Kind(UPGRADE_TYPE::MOVEMENT_SPEED, {Level("S0", 1.5f, 50), Level("S1", 2, 100)}),
                                   Kind(UPGRADE_TYPE::LIFE, {Level("L0", 1, 80)})});
    EXPECT_EQ(u.GetRemainingLife(), 3);
    EXPECT_EQ(u.GetMovementSpeed(), 6.f);
    EXPECT_EQ(u.GetRemainingPowerCharge(), 0);
    // Reads the raw file rather than asking the manager, so that the format on disk is pinned: key
    // names, order of kinds and the absence of line breaks.
    std::string text = ReadFile(DataPersistentManager::SaveFilePath());
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
    auto j = nlohmann::json::parse(text);
    ASSERT_EQ(j["m_upgrades"].size(), 2u);
    EXPECT_EQ(j["m_upgrades"][0]["m_name"], "S0");
    EXPECT_EQ(j["m_upgrades"][0]["m_upgradeIndex"], 0);
    EXPECT_EQ(j["m_upgrades"][0]["m_upgradeType"], 1);
    // The unlocked flag is not part of the saved record, so nothing may come to depend on finding
    // it there.
    EXPECT_FALSE(j["m_upgrades"][0].contains("m_isUnlocked"));
}

TEST(Upgrades, SpeedLevelsAdvanceUntilTheLastPriceIsReached) {
    GameTestEnv env;
    UpgradeManager& u = Configure({Kind(UPGRADE_TYPE::MOVEMENT_SPEED,
                                        {Level("S0", 1.5f, 50), Level("S1", 2, 100), Level("S2", 3, 200)})});
    EconomyManager* e = GameStateManager::EconomyManager();
    // 150 coins pay for exactly two steps: 50 for S0 leaves 100, and 100 for S1 leaves 0. The
    // second purchase shows that having just the price is enough.
    e->SetMoney(150);
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::MOVEMENT_SPEED), true);
    EXPECT_EQ(Record(u, UPGRADE_TYPE::MOVEMENT_SPEED).m_upgradeIndex, 1);
    EXPECT_EQ(u.GetMovementSpeed(), 7.f) << "the integer part of 1.5";
    EXPECT_EQ(e->Money(), 100.0);
    EXPECT_EQ(GameStateManager::AnalyticsManager()->CountEvents("VIRTUAL_CURRENCY_PURCHASE"), 1);
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::MOVEMENT_SPEED), true);
    EXPECT_EQ(e->Money(), 0.0) << "exactly the price";
    const Upgrade& last = Record(u, UPGRADE_TYPE::MOVEMENT_SPEED);
    EXPECT_EQ(last.m_upgradeIndex, 2);
    // The speed kind is finished on reaching index 2, although S2 has a price of its own (200).
    // That last level is never sold.
    EXPECT_TRUE(u.IsUpgradeConstrained(last));
    // Far more than the 200 that S2 costs, so the refusal below can only come from the level and
    // not from a lack of coins.
    e->SetMoney(1000);
    u.BuyUpgrade(last, true);
    EXPECT_EQ(e->Money(), 1000.0) << "refused: no coins taken";
    EXPECT_EQ(GameStateManager::AnalyticsManager()->CountEvents("VIRTUAL_CURRENCY_PURCHASE"), 2);
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_GENERIC_CLICK"), 2) << "one click per purchase";
}

TEST(Upgrades, LivesUsableAfterTheEndStopAtTheLimit) {
    GameTestEnv env;
    // A single level that stays usable after the end can be bought again and again, so only the
    // life limit stops it. Starting from 4 shields, the first purchase reaches the limit of 5 and
    // the second is refused, so 10 coins are taken once: 100 - 10 = 90.
    UpgradeManager& u = Configure({Kind(UPGRADE_TYPE::LIFE, {Level("Shield", 1, 10)}, true)}, 4);
    GameStateManager::EconomyManager()->SetMoney(100);
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::LIFE), true);
    EXPECT_EQ(u.GetRemainingLife(), 5);
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::LIFE), true);
    EXPECT_EQ(u.GetRemainingLife(), 5);
    EXPECT_EQ(GameStateManager::EconomyManager()->Money(), 90.0);
    // Past the limit (an edited store, a pickup race): still no purchase.
    u.UpdateRemainingLife(2);
    // UpdateRemainingLife does not cap at the limit, so 5 + 2 gives 7. The constraint therefore
    // has to hold above the limit too; a test for equality with 5 would start selling again here.
    EXPECT_TRUE(u.IsUpgradeConstrained(Record(u, UPGRADE_TYPE::LIFE)));
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::LIFE), true);
    EXPECT_EQ(u.GetRemainingLife(), 7);
    EXPECT_EQ(GameStateManager::EconomyManager()->Money(), 90.0);
}

TEST(Upgrades, LosingShieldsFloorsAtZeroAndAnnounces) {
    GameTestEnv env;
    UpgradeManager& u = Configure({}, 2);
    std::vector<std::string> order;
    // Both events are locals registered by address, so they have to be unregistered before the
    // test returns. Otherwise the channels would keep pointers to destroyed objects.
    VoidResponseEvent decreased;
    decreased.AddListener([&] { order.push_back("decreased"); });
    ResponseEvent<std::string> updated;
    updated.AddListener([&](const std::string& s) { order.push_back("updated " + s); });
    u.m_onLifeDecreased->RegisterListener(&decreased);
    u.m_onRemainingLifeUpdated->RegisterListener(&updated);
    // 2 - 3 would be -1; the count stops at 0, and the update below carries the floored value.
    u.UpdateRemainingLife(-3);
    EXPECT_EQ(u.GetRemainingLife(), 0);
    // The order matters as well as the content: the loss is announced first, then the new count as
    // text.
    EXPECT_EQ(order, (std::vector<std::string>{"decreased", "updated 0"}));
    // The argument is a signed change, so -1 takes one charge away. The count already starts at 0
    // here.
    u.DecreaseRemainingPowerCharge(-1);
    EXPECT_EQ(u.GetRemainingPowerCharge(), 0) << "never below 0";
    u.m_onLifeDecreased->UnregisterListener(&decreased);
    u.m_onRemainingLifeUpdated->UnregisterListener(&updated);
}

TEST(Upgrades, LosingTheSaveFileResetsTheLevelsButKeepsTheCounts) {
    GameTestEnv env;
    auto kinds = std::vector<UpgradeSO>{Kind(UPGRADE_TYPE::MOVEMENT_SPEED, {Level("S0", 1, 10), Level("S1", 1, 20), Level("S2", 1, 30)})};
    UpgradeManager& u = Configure(kinds);
    GameStateManager::EconomyManager()->SetMoney(100);
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::MOVEMENT_SPEED), true);
    u.Init();
    // Buying S0 moved the record to index 1, and the second Init finds that level in the save
    // file.
    EXPECT_EQ(Record(u, UPGRADE_TYPE::MOVEMENT_SPEED).m_upgradeIndex, 1) << "loaded back";
    std::filesystem::remove(DataPersistentManager::SaveFilePath());
    u.Init();
    EXPECT_EQ(Record(u, UPGRADE_TYPE::MOVEMENT_SPEED).m_upgradeIndex, 0);
    // The default 6 plus the 1 bought from S0. The bought speed outlives the file that held the
    // level, so the player keeps the effect while the shop starts again at S0.
    EXPECT_EQ(u.GetMovementSpeed(), 7.f);
}

// A save edited by hand: an effect no int can hold is refused with the file
// and the value, and counters already at the int limit stay there.
TEST(Upgrades, TamperedStoredValuesNeverOverflow) {
    GameTestEnv env;
    auto kinds = std::vector<UpgradeSO>{Kind(UPGRADE_TYPE::LIFE, {Level("L0", 1, 10), Level("L1", 1, 20)}),
                                        Kind(UPGRADE_TYPE::POWER_CHARGE, {Level("P0", 1, 10), Level("P1", 1, 20)})};
    UpgradeManager& u = Configure(kinds);
    // Written after Configure, because the first Init writes a save of its own that would replace
    // this one. The value 1e10 is above the largest int, 2147483647, while the second record is
    // kept valid so that only one field is refused.
    WriteFile(DataPersistentManager::SaveFilePath(),
              R"({"m_upgrades":[{"m_upgradeIndex":0,"m_upgradeType":2,"m_name":"L0","m_effectValue":1e10,"m_price":10},)"
              R"({"m_upgradeIndex":0,"m_upgradeType":3,"m_name":"P0","m_effectValue":1,"m_price":10}]})");
    PreferenceStore::Current().SetInt(UpgradeManager::REMAINING_POWER_CHARGE_KEY, 2147483647);
    // Has to exist before Init, which is where the error is logged.
    LogCapture cap;
    u.Init();
    EXPECT_TRUE(cap.Contains(LogLevel::Error, DataPersistentManager::SaveFilePath().string() +
                                                  ": /m_upgrades/0/m_effectValue: stored effect value 1e+10"))
        << "the error names the file, the field and the value";
    GameStateManager::EconomyManager()->SetMoney(100);
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::LIFE), true);
    EXPECT_EQ(u.GetRemainingLife(), 4) << "the configured effect of L0 is used";
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::POWER_CHARGE), true);
    // One more than 2147483647 would overflow a signed int, which is undefined behaviour in C++,
    // so the count has to stay where it is.
    EXPECT_EQ(u.GetRemainingPowerCharge(), 2147483647);
    u.IncreasePowerCharge(5);
    EXPECT_EQ(u.GetRemainingPowerCharge(), 2147483647);
    // 4 - 2147483647 still fits an int and is floored to 0. Without that floor the second call
    // would start at -2147483643 and go below the smallest int.
    u.UpdateRemainingLife(-2147483647);
    u.UpdateRemainingLife(-2147483647);
    EXPECT_EQ(u.GetRemainingLife(), 0);
}

// A save edited by hand (or from an older game) never sells speed past the last level, and a
// kind it lacks starts at its first level instead of leaving the shop without a record.
TEST(Upgrades, TheSaveNeverSellsSpeedPastItsLastLevelAndLackingKindsStartAtTheirFirst) {
    struct Case {
        const char* what;
        int index;
        int price;
        bool buyable;
    };
    // Three levels are configured, so 2 is the last valid index. The first three rows offer a
    // price of 10 that the player can easily pay, so the index alone must block the sale; the last
    // row matches S1 in index and price.
    const Case cases[] = {
        {"the last level at a cheaper price", 2, 10, false},
        {"past the last level", 7, 10, false},
        {"at no level", -1, 10, false},
        {"a level before the last", 1, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh environment for each row, so that coins, speed and save file do not carry over
        // from the row before.
        GameTestEnv env;
        UpgradeManager& u =
            Configure({Kind(UPGRADE_TYPE::MOVEMENT_SPEED, {Level("S0", 1, 10), Level("S1", 1, 20), Level("S2", 1, 30)}),
                       Kind(UPGRADE_TYPE::LIFE, {Level("L0", 1, 80)}, true)});
        WriteFile(DataPersistentManager::SaveFilePath(),
                  R"({"m_upgrades":[{"m_upgradeIndex":)" + std::to_string(c.index) +
                      R"(,"m_upgradeType":1,"m_name":"S2","m_effectValue":1,"m_price":)" + std::to_string(c.price) +
                      "}]}");
        LogCapture cap;
        u.Init();
        GameStateManager::EconomyManager()->SetMoney(1000);
        u.BuyUpgrade(Record(u, UPGRADE_TYPE::MOVEMENT_SPEED), true);
        EXPECT_EQ(u.GetMovementSpeed(), c.buyable ? 7.f : 6.f);

        EXPECT_TRUE(cap.Contains(LogLevel::Warning, DataPersistentManager::SaveFilePath().string() +
                                                        ": no record of upgrade kind 3"));
        // A copy, which also shows that BuyUpgrade accepts a record equal to the one on offer and
        // does not need the manager's own object.
        const Upgrade life = Record(u, UPGRADE_TYPE::LIFE);
        EXPECT_EQ(life.m_name, "L0");
        EXPECT_EQ(life.m_price, 80);
        u.BuyUpgrade(life, true);
        EXPECT_EQ(u.GetRemainingLife(), 4) << "the added record buys like any other";
    }
}

// A record that is not on offer (an empty row's, or one the save no longer holds) buys nothing:
// no coins, no purchase reported.
TEST(Upgrades, ARecordNotOnOfferIsNeitherPaidNorReported) {
    GameTestEnv env;
    UpgradeManager& u = Configure({Kind(UPGRADE_TYPE::LIFE, {Level("L0", 1, 80)}, true)});
    int reported = 0;
    u.m_onUpgradeBought.AddListener([&](const Upgrade&) { ++reported; });
    GameStateManager::EconomyManager()->SetMoney(1000);
    // Differs from the record on offer only by its name, L9 instead of L0: type, price and effect
    // are all plausible. Matching on the kind alone would sell it.
    Upgrade stranger = Level("L9", 1, 80);
    stranger.m_upgradeType = static_cast<int>(UPGRADE_TYPE::LIFE);
    for (const Upgrade& r : {Upgrade{}, stranger}) {
        // One capture per record, so each refusal has to log its own error and cannot pass on the
        // message of the one before.
        LogCapture cap;
        u.BuyUpgrade(r, true);
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "is no upgrade on offer")) << r.m_name;
    }
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(GameStateManager::EconomyManager()->Money(), 1000.0);
    EXPECT_EQ(u.GetRemainingLife(), 3);
    u.BuyUpgrade(Record(u, UPGRADE_TYPE::LIFE), true);
    EXPECT_EQ(reported, 1) << "the record on offer still sells";
}
