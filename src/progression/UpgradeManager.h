#pragma once

#include <string>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "platform/core/ResponseEvent.h"
#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"

namespace gecko {

enum class UPGRADE_TYPE { NONE = 0, MOVEMENT_SPEED = 1, POWER_CHARGE = 2, LIFE = 3 };

// One level of a price list, and the saved record of a kind.
struct Upgrade {
    int m_upgradeIndex = 0;
    int m_upgradeType = 0;      // UPGRADE_TYPE value
    std::string m_name;         // unique across kinds
    float m_effectValue = 0.f;  // its integer part is added when bought
    int m_price = 0;            // coins
    bool m_isUnlocked = false;  // run-time only, never stored

    template <class V>
    void Reflect(V& v) {
        v.Field("m_upgradeIndex", m_upgradeIndex);
        v.Field("m_upgradeType", m_upgradeType);
        v.Field("m_name", m_name);
        v.Field("m_effectValue", m_effectValue);
        v.Field("m_price", m_price);
    }
};

// One kind with its levels in buying order.
struct UpgradeSO {
    UPGRADE_TYPE m_upgradeType = UPGRADE_TYPE::NONE;
    std::string m_previewIcon;  // sprite name for the shop
    std::vector<Upgrade> m_upgrades;
    bool m_usableAfterEnd = false;  // the last level stays on offer

    template <class V>
    void Reflect(V& v) {
        v.Field("m_upgradeType", m_upgradeType);
        v.Field("m_previewIcon", m_previewIcon);
        v.Field("m_upgrades", m_upgrades);
        v.Field("m_usableAfterEnd", m_usableAfterEnd);
    }
};

// Root of upgrade.json.
struct UpgradeObject {
    std::vector<Upgrade> m_upgrades;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_upgrades", m_upgrades);
    }
};

// Movement speed, power charges and shields, their price lists and the
// player's position in each list (saved to upgrade.json).
class UpgradeManager : public Asset {
public:
    static constexpr const char* kTypeName = "UpgradeManager";
    static constexpr const char* SAVE_PATH = "/Resources/Save/Upgrades/upgrade.json";
    static constexpr const char* LOAD_PATH = "Save\\Upgrades\\upgrade";
    static constexpr const char* REMAINING_POWER_CHARGE_KEY = "REMAINING_POWER_CHARGE";
    static constexpr const char* REMAINING_LIFE_KEY = "REMAINING_LIFE";
    static constexpr const char* MOVEMENT_SPEED_KEY = "MOVEMENT_SPEED";

    int m_defaultNumberOfShield = 3;
    int m_defaultMovementSpeed = 6;
    int m_lifeLimit = 5;
    int m_powerChargeLimit = 5;
    StringEvent* m_onPowerChargeUpdated = nullptr;
    StringEvent* m_onRemainingLifeUpdated = nullptr;
    GameEvent* m_onLifeDecreased = nullptr;
    // Raised by BuyUpgrade before the coins are taken: the analytics purchase event
    // and the click sound answer (wired by the scene builders).
    ResponseEvent<Upgrade> m_onUpgradeBought;
    std::vector<UpgradeSO> m_upgrades;
    PersistentInt m_remainingPowerCharge{REMAINING_POWER_CHARGE_KEY, 0};
    PersistentInt m_remainingLife{REMAINING_LIFE_KEY, 0};
    PersistentFloat m_geckoMovementSpeed{MOVEMENT_SPEED_KEY, 0.f};
    std::vector<Upgrade> m_savedUpgrades;
    UpgradeObject m_upgradesObject;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_defaultNumberOfShield", m_defaultNumberOfShield);
        v.Field("m_defaultMovementSpeed", m_defaultMovementSpeed);
        v.Field("m_lifeLimit", m_lifeLimit);
        v.Field("m_powerChargeLimit", m_powerChargeLimit);
        v.Field("m_upgrades", m_upgrades);
    }

    void Init();
    std::vector<Upgrade>& GetListOfUpgrades() { return m_savedUpgrades; }
    void BuyUpgrade(const Upgrade& upgrade, bool onMainMenu);
    bool IsUpgradeConstrained(const Upgrade& upgrade);
    void UnlockNextUpgrade(const Upgrade& upgrade);
    UPGRADE_TYPE GetUpgradeTypeByIndex(int type) const;
    const UpgradeSO* GetUpgradeSOByName(const std::string& name) const;
    int GetRemainingPowerCharge() { return m_remainingPowerCharge.Get(); }
    int GetRemainingLife() { return m_remainingLife.Get(); }
    float GetMovementSpeed() { return m_geckoMovementSpeed.Get(); }
    void IncreaseRemainingPowerCharge(const Upgrade& upgrade);
    void IncreaseRemainingLife(const Upgrade& upgrade);
    void IncreaseMovementSpeed(const Upgrade& upgrade);
    void IncreasePowerCharge(int value);
    void DecreaseRemainingPowerCharge(int value);
    void UpdateRemainingLife(int value);
    void UpdateMovementSpeed(float value);
    void SaveUpgrades();
    void LoadUpgrades();
    bool IsUpgradesSaved();
    void InitSavedUpgrades();
    void ResetUpgrades();
    void InitShield();
    void InitMovementSpeed();

    // A saved record made from a kind's level.
    static Upgrade MakeRecord(const UpgradeSO& kind, int levelIndex);
    // Stored values come from a file the player can edit: these never overflow.
    static int IntegerPart(float v);
    static int SaturatingAdd(int a, int b);
    static bool IsStoredEffectUsable(float v);
    // Replaces each stored effect value no int can hold by the configured one, logging file and value,
    // and adds the first level of each configured kind the file has no record of.
    void CheckStoredUpgrades(UpgradeObject& stored, const std::string& file) const;

private:
    const UpgradeSO* FindKind(int type) const;
    void RaisePowerCharge();
};

}  // namespace gecko
