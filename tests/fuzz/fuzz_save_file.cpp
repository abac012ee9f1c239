// The save file (upgrades/upgrade.json): a player can edit it, so what it
// stores must never make the effect arithmetic overflow.
#include "FuzzSupport.h"
#include "progression/UpgradeManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    UpgradeObject stored = fuzz::ReadAndRoundTrip<UpgradeObject>(fuzz::Text(data, size), "upgrades/upgrade.json");
    UpgradeManager manager;
    UpgradeSO life;
    life.m_upgradeType = UPGRADE_TYPE::LIFE;
    life.m_upgrades.resize(2);
    manager.m_upgrades.push_back(life);
    manager.CheckStoredUpgrades(stored, "upgrades/upgrade.json");
    int total = 2147483000;
    for (const Upgrade& u : stored.m_upgrades) {
        if (!UpgradeManager::IsStoredEffectUsable(u.m_effectValue))
            fuzz::Fail("an unusable stored value was kept", WriteRecordText(u));
        total = UpgradeManager::SaturatingAdd(total, UpgradeManager::IntegerPart(u.m_effectValue));
        total = UpgradeManager::SaturatingAdd(total, u.m_price);
    }
    return 0;
}
