/*
 * Drives the economy manager against the preference store and checks the balance, the stored text
 * and the events raised. Wallet connects two counting listeners to the manager, one for the number
 * event and one for the text event. Tests that count events reset the counters after their setup
 * calls, since the listeners stay attached for the whole test.
 */
#include <gtest/gtest.h>

#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/EconomyManager.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// The environment is declared first so that the manager exists when the pointer is fetched. The
// listeners capture this and are members, so the destructor unregisters them while both they and
// the manager are still alive.
struct Wallet {
    GameTestEnv env;
    EconomyManager* e = GameStateManager::EconomyManager();
    int floats = 0, texts = 0;
    std::string lastText;
    ResponseEvent<float> onFloat;
    ResponseEvent<std::string> onText;
    Wallet() {
        onFloat.AddListener([this](const float&) { ++floats; });
        onText.AddListener([this](const std::string& s) {
            ++texts;
            lastText = s;
        });
        e->m_onEconomyChanged->RegisterListener(&onFloat);
        e->m_str_onEconomyChanged->RegisterListener(&onText);
    }
    ~Wallet() {
        e->m_onEconomyChanged->UnregisterListener(&onFloat);
        e->m_str_onEconomyChanged->UnregisterListener(&onText);
    }
};

}  // namespace

TEST(Economy, FirstLaunchStartsWithTheStartingMoneyAndAnnouncesItTwice) {
    Wallet w;
    w.e->InitStartMoney();
    EXPECT_EQ(w.e->Money(), 100.0);
    EXPECT_EQ(w.texts, 2);
    EXPECT_EQ(w.floats, 1);
    EXPECT_EQ(PreferenceStore::Current().GetString("Money"), "100");
}

TEST(Economy, StoredZeroCountsAsANewPlayerAndAStoredBalanceIsKept) {
    Wallet w;
    PreferenceStore::Current().SetString("Money", "0");
    w.e->InitStartMoney();
    EXPECT_EQ(w.e->Money(), 100.0);
    PreferenceStore::Current().SetString("Money", "42.5");
    // Loading a kept balance raises the text event once and no number event, unlike the first
    // launch, which raises two and one.
    w.texts = w.floats = 0;
    w.e->InitStartMoney();
    EXPECT_EQ(w.e->Money(), 42.5);
    EXPECT_EQ(w.texts, 1);
    EXPECT_EQ(w.floats, 0);
    PreferenceStore::Current().SetString("Money", "lots");
    w.e->InitStartMoney();
    EXPECT_EQ(w.e->Money(), 100.0) << "a damaged balance starts over";
    // A number set from outside the wallet (--pref Money=500) is the balance.
    PreferenceStore::Current().SetInt("Money", 500);
    w.e->InitStartMoney();
    EXPECT_EQ(w.e->Money(), 500.0);
    PreferenceStore::Current().SetFloat("Money", 12.5f);
    w.e->InitStartMoney();
    EXPECT_EQ(w.e->Money(), 12.5);
    PreferenceStore::Current().SetInt("Money", 0);
    w.e->InitStartMoney();
    EXPECT_EQ(w.e->Money(), 100.0) << "0 is a new player, whatever its type";
}

TEST(Economy, SpendingAndEarning) {
    Wallet w;
    w.e->SetMoney(100);
    w.floats = w.texts = 0;
    // Spending more than the balance stops at 0 and does not go negative.
    w.e->ReduceMoney(150);
    EXPECT_EQ(w.e->Money(), 0.0);
    EXPECT_EQ(w.floats, 1);
    EXPECT_EQ(w.texts, 1);
    EXPECT_EQ(PreferenceStore::Current().GetString("Money"), "0");
    EXPECT_TRUE(PreferenceStore::Current().HasKey("TotalMoney"));

    w.e->SetMoney(100);
    w.floats = w.texts = 0;
    // With true as the second argument the number event stays silent and the running total stays
    // at 0, though the balance grows and is stored.
    w.e->AddMoney(25, true);
    EXPECT_EQ(w.e->Money(), 125.0);
    EXPECT_EQ(w.floats, 0);
    EXPECT_EQ(w.texts, 1);
    EXPECT_EQ(w.e->TotalMoney(), 0.0);
    EXPECT_EQ(PreferenceStore::Current().GetString("Money"), "125");

    w.e->SetMoney(100);
    // A price equal to the balance is affordable.
    EXPECT_TRUE(w.e->CanAffordPurchase(100));
    EXPECT_FALSE(w.e->CanAffordPurchase(100.5));
    w.e->maxMoney = 150;
    // 100 + 80 would be 180, above the limit of 150.
    w.e->AddMoney(80, false);
    EXPECT_EQ(w.e->Money(), 150.0) << "capped";
    w.e->SetTotalMoney(1000);
    EXPECT_EQ(w.e->TotalMoney(), 1000.0) << "the total is not capped by SetTotalMoney";
}

TEST(Economy, MoneyText) {
    GameTestEnv env;
    EconomyManager* e = GameStateManager::EconomyManager();
    struct Case {
        double money;
        const char* text;
    };
    for (Case c : {Case{100, "100"}, Case{999, "999"}, Case{1234, "1234"}, Case{0.5, "0.5"}, Case{12345.5, "12.346"},
                   Case{0, "0"}, Case{2.25, "2.25"}, Case{99.1234, "99.123"}, Case{1234567, "1234567"}}) {
        EXPECT_EQ(e->GetFormattedMoney(c.money, false, false), c.text) << c.money;
    }
    // Only whole digits count: 12345.5 has five, and the dot and fraction add nothing.
    EXPECT_EQ(e->GetMoneyLength(12345.5), 5);
    EXPECT_EQ(e->GetStringMoney(2.5), "2.5");
    EXPECT_EQ(e->GetStringMoney(999.5), "1000") << "F0 rounds halves away from zero";
}
