#pragma once

#include <limits>
#include <string>

#include "foundation/GameEventsFwd.h"
#include "platform/core/Asset.h"

namespace gecko {

// The coin wallet: balance and total accumulated, stored as text in the
// preference store, announced on channels after each change.
class EconomyManager : public Asset {
public:
    static constexpr const char* kTypeName = "EconomyManager";
    static constexpr double CHEAT_ENERGY = 99999.0;
    static constexpr const char* MONEY_KEY = "Money";
    static constexpr const char* TOTAL_MONEY_KEY = "TotalMoney";

    double m_Money = 0.0;
    double m_TotalMoney = 0.0;
    FloatEvent* m_onEconomyChanged = nullptr;
    StringEvent* m_str_onEconomyChanged = nullptr;
    FloatEvent* m_onTotalEconomyIncreased = nullptr;
    StringEvent* m_str_onTotalEconomyIncreased = nullptr;
    double cheat_addCash = 0.0;
    double cheat_spentCash = 0.0;
    double cheat_setCash = 0.0;
    float startingMoney = 100.f;
    bool saveMoneyData = false;
    int firstNameLength = 3;     // integer digits up to which amounts show grouped with decimals
    int decimalPlaces = 3;
    bool allowNegativeBalance = false;
    double maxMoney = std::numeric_limits<double>::max();

    template <class V>
    void Reflect(V& v) {
        v.Field("cheat_addCash", cheat_addCash);
        v.Field("cheat_spentCash", cheat_spentCash);
        v.Field("cheat_setCash", cheat_setCash);
        v.Field("startingMoney", startingMoney);
        v.Field("saveMoneyData", saveMoneyData);
        v.Field("firstNameLength", firstNameLength);
        v.Field("decimalPlaces", decimalPlaces);
        v.Field("allowNegativeBalance", allowNegativeBalance);
        v.Field("maxMoney", maxMoney);
    }

    double Money() const { return m_Money; }
    double TotalMoney() const { return m_TotalMoney; }

    void InitStartMoney();
    void SetMoney(double amount);
    void AddMoney(double amount, bool addTotal);
    void AddMoney(float a) { AddMoney(static_cast<double>(a), false); }
    void ReduceMoney(double amount);
    void SpendMoney(float a) { ReduceMoney(static_cast<double>(a)); }
    bool CanAffordPurchase(double cost) const { return cost <= m_Money; }
    void SetTotalMoney(double amount);
    void AddToTotalMoney(double amount);
    void SaveData();
    void SetStartingMoney();
    void Setup();
    void RefreshString();
    void ResetData();

    std::string GetStringMoney(double money) const;
    int GetMoneyLength(double money) const;
    std::string GetFormattedMoney(double money, bool showFullName = false, bool icon = false) const;

    void AddCheatMoney() { AddMoney(cheat_addCash, false); }
    void SubtractCheatMoney() { ReduceMoney(cheat_spentCash); }
    void SetCheatMoney() { SetMoney(cheat_setCash); }
    void SetCheatEnergy() { SetMoney(CHEAT_ENERGY); }

    // Amount text as stored ("Money"): the shortest decimal that reads back the same.
    static std::string StoredText(double amount);
    // Stored text back to a number; false when it is not one.
    static bool ParseStored(const std::string& text, double& out);

private:
    void RaiseBalanceText();
    void RaiseTotal();
    bool LoadStoredBalance(double& out) const;
};

}  // namespace gecko
