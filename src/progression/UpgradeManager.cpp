/*
 * Sells upgrades for coins and keeps one saved record per configured kind, naming the level now on
 * offer. Init loads those records or resets them to first levels, then fills in missing defaults
 * for lives and speed. BuyUpgrade checks funds, limits and the offer, takes the coins, moves the
 * record to the next level and applies the effect of the level paid for. m_savedUpgrades is the
 * working list, copied into m_upgradesObject for each save, while lives, charges and speed are
 * held in persistent members of their own.
 */
#include "progression/UpgradeManager.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <string>

#include "foundation/DataPersistentManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/EconomyManager.h"
#include "story/PlayerController.h"

namespace gecko {
namespace {

DataPersistentManager& SaveFiles() {
    // The save-file mechanism has no state of its own; a local one serves when the registry lacks it.
    static DataPersistentManager fallback;
    DataPersistentManager* d = GameStateManager::DataPersistentManager();
    return d ? *d : fallback;
}

std::string NumberText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

int UpgradeManager::IntegerPart(float v) {
    // Truncation toward zero; a value an int cannot hold saturates instead of being undefined.
    if (std::isnan(v)) return 0;
    // INT_MAX has no exact float. 2147483648 is the first float too large for an int, so testing
    // against it keeps the cast below in range.
    if (v >= 2147483648.f) return INT_MAX;
    if (v <= -2147483648.f) return INT_MIN;
    return static_cast<int>(v);
}

int UpgradeManager::SaturatingAdd(int a, int b) {
    // Added in long long, where two ints cannot overflow, then clamped: INT_MAX plus 1 stays
    // INT_MAX.
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

bool UpgradeManager::IsStoredEffectUsable(float v) { return std::isfinite(v) && std::fabs(v) < 2147483648.f; }

// Repairs the object in memory only; the file keeps its old content until the next SaveUpgrades.
void UpgradeManager::CheckStoredUpgrades(UpgradeObject& stored, const std::string& file) const {
    for (size_t i = 0; i < stored.m_upgrades.size(); ++i) {
        Upgrade& u = stored.m_upgrades[i];
        if (IsStoredEffectUsable(u.m_effectValue)) continue;
        // A tampered save: take the configured value of that level, else nothing.
        float fallback = 0.f;
        if (const UpgradeSO* kind = FindKind(u.m_upgradeType))
            if (u.m_upgradeIndex >= 0 && static_cast<size_t>(u.m_upgradeIndex) < kind->m_upgrades.size())
                fallback = kind->m_upgrades[static_cast<size_t>(u.m_upgradeIndex)].m_effectValue;
        Log::Error(file + ": /m_upgrades/" + std::to_string(i) + "/m_effectValue: stored effect value " +
                   NumberText(u.m_effectValue) + " is out of range; using " + NumberText(fallback));
        u.m_effectValue = fallback;
    }
    // A kind the save does not hold (an older file, a new kind, an edit) starts at its first level,
    // so its shop row offers a real level.
    for (const UpgradeSO& kind : m_upgrades) {
        if (kind.m_upgrades.empty()) continue;
        const int type = static_cast<int>(kind.m_upgradeType);
        bool held = false;
        for (const Upgrade& u : stored.m_upgrades) held = held || u.m_upgradeType == type;
        if (held) continue;
        Log::Warning(file + ": no record of upgrade kind " + std::to_string(type) + "; it starts at its first level");
        // Safe to append here because the loop over stored.m_upgrades has ended; push_back may
        // move the elements.
        stored.m_upgrades.push_back(MakeRecord(kind, 0));
    }
}

// Index and type come from the arguments, not from the configured level's own fields, so a record
// always names its real position. An index outside the list, or a kind without levels, makes at()
// throw; callers rule that out first.
Upgrade UpgradeManager::MakeRecord(const UpgradeSO& kind, int levelIndex) {
    const Upgrade& level = kind.m_upgrades.at(static_cast<size_t>(levelIndex));
    Upgrade u;
    u.m_name = level.m_name;
    u.m_effectValue = level.m_effectValue;
    u.m_price = level.m_price;
    u.m_upgradeIndex = levelIndex;
    u.m_upgradeType = static_cast<int>(kind.m_upgradeType);
    u.m_isUnlocked = false;
    return u;
}

const UpgradeSO* UpgradeManager::FindKind(int type) const {
    for (const UpgradeSO& k : m_upgrades)
        if (static_cast<int>(k.m_upgradeType) == type) return &k;
    return nullptr;
}

void UpgradeManager::Init() {
    m_savedUpgrades.clear();
    m_upgradesObject = UpgradeObject{};
    // Must run before the two defaults below. It looks for the life and speed keys to tell whether
    // there is earlier progress, and defaults written first would make an old save file look
    // current.
    InitSavedUpgrades();
    InitShield();
    InitMovementSpeed();
}

void UpgradeManager::InitSavedUpgrades() {
    PreferenceStore& p = PreferenceStore::Current();
    bool anyKey = p.HasKey(MOVEMENT_SPEED_KEY) || p.HasKey(REMAINING_LIFE_KEY) || p.HasKey(REMAINING_POWER_CHARGE_KEY);
    if (IsUpgradesSaved() && anyKey)
        LoadUpgrades();
    else
        ResetUpgrades();
}

// Reads and parses the file just to see whether it gives a value; LoadUpgrades then reads it
// again.
bool UpgradeManager::IsUpgradesSaved() { return SaveFiles().LoadData<UpgradeObject>(LOAD_PATH).has_value(); }

void UpgradeManager::LoadUpgrades() {
    auto loaded = SaveFiles().LoadData<UpgradeObject>(LOAD_PATH);
    m_upgradesObject = loaded ? *loaded : UpgradeObject{};
    // Checked before the copy, so m_savedUpgrades receives the repaired values. If the load gave
    // nothing, the check fills the empty object with first levels.
    CheckStoredUpgrades(m_upgradesObject, DataPersistentManager::SaveFilePath().string());
    m_savedUpgrades = m_upgradesObject.m_upgrades;
}

void UpgradeManager::ResetUpgrades() {
    m_savedUpgrades.clear();
    for (const UpgradeSO& kind : m_upgrades) {
        if (kind.m_upgrades.empty()) {
            Log::Error("UpgradeManager: upgrade kind " + std::to_string(static_cast<int>(kind.m_upgradeType)) +
                       " has no levels in Config/UpgradeManager.json; it is left out");
            continue;
        }
        m_savedUpgrades.push_back(MakeRecord(kind, 0));
    }
    SaveFiles().DeleteData(SAVE_PATH);
    SaveUpgrades();
}

void UpgradeManager::SaveUpgrades() {
    // The working list overwrites the one in the object, so a change made only to
    // m_upgradesObject.m_upgrades is lost here.
    m_upgradesObject.m_upgrades = m_savedUpgrades;
    // One line, no indentation.
    DataPersistentManager::WriteDataToFile(WriteRecordText(m_upgradesObject), SAVE_PATH);
}

void UpgradeManager::InitShield() {
    // Tests for the key and not for the value, so a player who is down to 0 lives does not get the
    // default back.
    if (!PreferenceStore::Current().HasKey(REMAINING_LIFE_KEY)) m_remainingLife.Set(m_defaultNumberOfShield);
}

void UpgradeManager::InitMovementSpeed() {
    if (!PreferenceStore::Current().HasKey(MOVEMENT_SPEED_KEY))
        m_geckoMovementSpeed.Set(static_cast<float>(m_defaultMovementSpeed));
}

// True means the upgrade cannot be bought now. Speed is limited by level, lives and charges by the
// amount held, so those two can be bought again once some are used up.
bool UpgradeManager::IsUpgradeConstrained(const Upgrade& upgrade) {
    switch (static_cast<UPGRADE_TYPE>(upgrade.m_upgradeType)) {
        case UPGRADE_TYPE::MOVEMENT_SPEED: {
            const UpgradeSO* kind = FindKind(upgrade.m_upgradeType);
            if (!kind || kind->m_upgrades.empty()) return true;
            // The save names the level by position as well as by price: a record at or past the
            // last level, or at none, is the maximum whatever its price says.
            const int last = static_cast<int>(kind->m_upgrades.size()) - 1;
            if (upgrade.m_upgradeIndex < 0 || upgrade.m_upgradeIndex >= last) return true;
            // A lower level with the same price as the last one also counts as the maximum, so
            // speed levels need a last price of their own.
            return upgrade.m_price == kind->m_upgrades.back().m_price;
        }
        case UPGRADE_TYPE::LIFE: return GetRemainingLife() >= m_lifeLimit;
        case UPGRADE_TYPE::POWER_CHARGE: return GetRemainingPowerCharge() >= m_powerChargeLimit;
        default: return false;
    }
}

void UpgradeManager::BuyUpgrade(const Upgrade& upgradeIn, bool onMainMenu) {
    Upgrade upgrade = upgradeIn;  // the argument may be the record this call replaces
    EconomyManager* economy = GameStateManager::EconomyManager();
    if (!economy || economy->Money() < upgrade.m_price || IsUpgradeConstrained(upgrade)) return;
    // Only a level on offer is sold: anything else would be paid and reported without moving a record.
    bool offered = false;
    for (const Upgrade& saved : m_savedUpgrades) offered = offered || saved.m_name == upgrade.m_name;
    if (!offered || upgrade.m_name.empty()) {
        Log::Error("UpgradeManager: '" + upgrade.m_name + "' is no upgrade on offer; nothing is bought");
        return;
    }
    m_onUpgradeBought.Invoke(upgrade);
    // ReduceMoney would stop at 0 instead of refusing, so the funds test above is what prevents a
    // sale for too little.
    economy->ReduceMoney(upgrade.m_price);
    // This may replace the saved record with the next level. The three calls after it use the
    // local copy, so the effect is that of the level paid for; each tests the type, so at most one
    // of them acts.
    UnlockNextUpgrade(upgrade);
    IncreaseRemainingPowerCharge(upgrade);
    IncreaseRemainingLife(upgrade);
    IncreaseMovementSpeed(upgrade);
    if (!onMainMenu)
        if (PlayerController* p = PlayerController::FindInScene()) p->InitGeckoSpeed();
}

// Finds the saved record by name and moves it one level up: with 3 levels, buying index 0 leaves
// the record at index 1, unlocked flag cleared. At the last level the record stays and is marked
// unlocked. The first name match is used, so kinds must not share names.
void UpgradeManager::UnlockNextUpgrade(const Upgrade& upgrade) {
    const UpgradeSO* kind = FindKind(upgrade.m_upgradeType);
    int saved = -1;
    for (size_t i = 0; i < m_savedUpgrades.size(); ++i)
        if (m_savedUpgrades[i].m_name == upgrade.m_name) {
            saved = static_cast<int>(i);
            break;
        }
    if (!kind || saved < 0) {
        Log::Error("UpgradeManager: no configured kind or saved record for upgrade '" + upgrade.m_name + "'");
        return;
    }
    const auto& levels = kind->m_upgrades;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (static_cast<int>(i) != upgrade.m_upgradeIndex) continue;
        m_savedUpgrades[static_cast<size_t>(saved)].m_isUnlocked = true;
        if (i + 1 < levels.size()) {
            const Upgrade& current = m_savedUpgrades[static_cast<size_t>(saved)];
            // A record already at the next level is kept with its unlocked flag instead of being
            // rebuilt.
            bool alreadyNext = current.m_upgradeIndex == static_cast<int>(i + 1) && current.m_name == levels[i + 1].m_name;
            if (!alreadyNext) m_savedUpgrades[static_cast<size_t>(saved)] = MakeRecord(*kind, static_cast<int>(i + 1));
            SaveUpgrades();
            return;
        }
        break;
    }
    SaveUpgrades();
}

UPGRADE_TYPE UpgradeManager::GetUpgradeTypeByIndex(int type) const {
    const UpgradeSO* k = FindKind(type);
    return k ? k->m_upgradeType : UPGRADE_TYPE::NONE;
}

const UpgradeSO* UpgradeManager::GetUpgradeSOByName(const std::string& name) const {
    for (const UpgradeSO& k : m_upgrades)
        for (const Upgrade& u : k.m_upgrades)
            if (u.m_name == name) return &k;
    return nullptr;
}

void UpgradeManager::RaisePowerCharge() {
    // Reads the count back from the member, so call it after Set.
    if (m_onPowerChargeUpdated) m_onPowerChargeUpdated->Raise(std::to_string(GetRemainingPowerCharge()));
}

void UpgradeManager::IncreaseRemainingPowerCharge(const Upgrade& upgrade) {
    if (static_cast<UPGRADE_TYPE>(upgrade.m_upgradeType) != UPGRADE_TYPE::POWER_CHARGE) return;
    m_remainingPowerCharge.Set(SaturatingAdd(GetRemainingPowerCharge(), IntegerPart(upgrade.m_effectValue)));
    RaisePowerCharge();
}

void UpgradeManager::IncreaseRemainingLife(const Upgrade& upgrade) {
    if (static_cast<UPGRADE_TYPE>(upgrade.m_upgradeType) != UPGRADE_TYPE::LIFE) return;
    UpdateRemainingLife(IntegerPart(upgrade.m_effectValue));
}

void UpgradeManager::IncreaseMovementSpeed(const Upgrade& upgrade) {
    if (static_cast<UPGRADE_TYPE>(upgrade.m_upgradeType) != UPGRADE_TYPE::MOVEMENT_SPEED) return;
    // The fraction is dropped before adding: an effect of 1.9 raises the speed by 1.
    UpdateMovementSpeed(static_cast<float>(IntegerPart(upgrade.m_effectValue)));
}

void UpgradeManager::IncreasePowerCharge(int value) {
    m_remainingPowerCharge.Set(SaturatingAdd(GetRemainingPowerCharge(), value));
    RaisePowerCharge();
}

// The value is added, so a caller passes -1 to take one charge: 3 becomes 2. With none left
// nothing changes and no event is raised.
void UpgradeManager::DecreaseRemainingPowerCharge(int value) {
    if (GetRemainingPowerCharge() <= 0) return;
    m_remainingPowerCharge.Set(SaturatingAdd(GetRemainingPowerCharge(), value));
    RaisePowerCharge();
}

// Takes a change, not a new total, and stops at 0: 1 life with -3 gives 0. The new count is set
// before the events go out, and the decrease event follows a negative value even when the count
// was already 0.
void UpgradeManager::UpdateRemainingLife(int value) {
    int next = SaturatingAdd(GetRemainingLife(), value);
    if (next < 0) next = 0;
    m_remainingLife.Set(next);
    if (value < 0 && m_onLifeDecreased) m_onLifeDecreased->Raise();
    if (m_onRemainingLifeUpdated) m_onRemainingLifeUpdated->Raise(std::to_string(next));
}

// Also adds a change to the current speed; there is no upper or lower bound here.
void UpgradeManager::UpdateMovementSpeed(float value) { m_geckoMovementSpeed.Set(GetMovementSpeed() + value); }

}  // namespace gecko
