/*
 * Fills one row of the shop from an Upgrade record and sells that same record. InitItemUI writes
 * the texts, keeps a copy in m_upgrade and lets UpdateButtonState choose the look; BuyUpgrade
 * later passes the kept copy to UpgradeManager, so the row must be filled first. BuyUpgrade
 * redraws nothing itself.
 */
#include "screens/UpgradeItemUIController.h"

#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/EconomyManager.h"
#include "services/LocalizedText.h"

namespace gecko {

namespace {

void Show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.Get()) g->SetActive(shown);
}

void SetText(const Ref<Label>& l, const std::string& text) {
    if (Label* label = l.Get()) label->SetText(text);
}

// Only these kinds can show the maximum label or the cannot-afford box; others just get the
// inactive look.
bool IsRealKind(int type) {
    return type == static_cast<int>(UPGRADE_TYPE::MOVEMENT_SPEED) ||
           type == static_cast<int>(UPGRADE_TYPE::POWER_CHARGE) || type == static_cast<int>(UPGRADE_TYPE::LIFE);
}

}  // namespace

void UpgradeItemUIController::InitItemUI(const Upgrade& upgrade) {
    UpgradeManager* um = GameStateManager::UpgradeManager();
    const int life = um ? um->GetRemainingLife() : 0;
    const int charges = um ? um->GetRemainingPowerCharge() : 0;
    SetText(m_upgradePriceText, std::to_string(upgrade.m_price));
    // Both price labels are filled now, because UpdateButtonState later changes the look without
    // writing a price.
    SetText(m_upgradePriceCanNotAffordText, std::to_string(upgrade.m_price));
    SetText(m_inactiveLifeNumberText, std::to_string(life));
    SetText(m_inactivePowerChargeNumberText, std::to_string(charges));
    // The whole part of the effect is the default; charge and life rows show what the player holds
    // instead.
    std::string value = std::to_string(UpgradeManager::IntegerPart(upgrade.m_effectValue));
    if (upgrade.m_upgradeType == static_cast<int>(UPGRADE_TYPE::POWER_CHARGE)) value = std::to_string(charges);
    if (upgrade.m_upgradeType == static_cast<int>(UPGRADE_TYPE::LIFE)) value = std::to_string(life);
    // The speed row tells the speed now and what the next level adds (nothing past the last).
    if (upgrade.m_upgradeType == static_cast<int>(UPGRADE_TYPE::MOVEMENT_SPEED) && um) {
        const std::string now = std::to_string(UpgradeManager::IntegerPart(um->GetMovementSpeed()));
        // With a current speed of 5 and an effect of 2 the row reads "5 (+2)"; at the limit it
        // reads "5".
        value = um->IsUpgradeConstrained(upgrade) ? now : now + " (+" + value + ")";
    }
    SetText(m_upgradeValueText, value);
    m_upgrade = upgrade;
    UpdateButtonState(upgrade);
}

void UpgradeItemUIController::SetLook(bool buyable) {
    for (const Ref<GameObject>& o : m_upgradeActiveElements) Show(o, buyable);
    // Runs after the active list, so an object in both lists follows this one.
    for (const Ref<GameObject>& o : m_upgradeInactiveElements) Show(o, !buyable);
    if (Button* b = m_button.Get()) {
        b->interactable = buyable;
        if (Image* img = b->gameObject().GetComponent<Image>()) img->sprite = buyable ? m_unlockedSprite : m_lockedSprite;
    }
}

void UpgradeItemUIController::InactiveLook() { SetLook(false); }

void UpgradeItemUIController::UpdateButtonState(const Upgrade& upgrade) {
    UpgradeManager* um = GameStateManager::UpgradeManager();
    EconomyManager* economy = GameStateManager::EconomyManager();
    // Without both managers the row keeps its previous look.
    if (!um || !economy) return;
    const UpgradeSO* kind = um->GetUpgradeSOByName(upgrade.m_name);
    // An unlocked record whose kind is unknown or not usable after its end only loses its button
    // press; sprite and elements stay as they were.
    if (upgrade.m_isUnlocked && !(kind && kind->m_usableAfterEnd)) {
        if (Button* b = m_button.Get()) b->interactable = false;
        return;
    }
    const bool affordable = economy->CanAffordPurchase(upgrade.m_price);
    const bool maximum = um->IsUpgradeConstrained(upgrade);
    const bool real = IsRealKind(upgrade.m_upgradeType);
    if (affordable && !maximum) {
        SetLook(true);
        return;
    }
    // The maximum comes before the price: a row at its limit shows the label even when the player
    // could not pay. The cannot-afford box is for rows still below the limit.
    if (real && maximum) {
        Show(m_cantAffordBox, false);
        if (Label* l = m_maximumText.Get()) {
            // Translated where the table has it; the key's text is "Maximum" in English.
            if (auto* lt = l->gameObject().GetComponent<LocalizedText>()) {
                lt->m_key = "MAXIMUM_TEXT";
                lt->SetLocalizedValue(lt->m_key);
            } else {
                l->SetText(MAXIMUM_TEXT);
            }
            l->gameObject().SetActive(true);
        }
    } else if (real) {
        Show(m_cantAffordBox, true);
        if (Label* l = m_maximumText.Get()) l->gameObject().SetActive(false);
    }
    // Comes after the box and label are set, so where either is also in the element lists, the
    // lists decide.
    InactiveLook();
}

void UpgradeItemUIController::ShowNothingOnOffer() {
    // Clearing the kept record also disarms BuyUpgrade, which returns on an empty name, so the
    // previous offer cannot be sold from this row.
    m_upgrade = Upgrade{};
    SetText(m_upgradePriceText, "");
    SetText(m_upgradePriceCanNotAffordText, "");
    SetText(m_upgradeValueText, "");
    Show(m_cantAffordBox, false);
    if (Label* l = m_maximumText.Get()) l->gameObject().SetActive(false);
    InactiveLook();
}

void UpgradeItemUIController::BuyUpgrade(bool onMainMenu) {
    // An empty record is no product: nothing to sell, nothing to report.
    if (m_upgrade.m_name.empty()) return;

    if (UpgradeManager* um = GameStateManager::UpgradeManager()) um->BuyUpgrade(m_upgrade, onMainMenu);
}

// Refreshes only the value label, with the same number InitItemUI puts there for a life row; rows
// of other kinds are left alone.
void UpgradeItemUIController::UpdateLifeText() {
    if (m_upgrade.m_upgradeType != static_cast<int>(UPGRADE_TYPE::LIFE)) return;
    if (UpgradeManager* um = GameStateManager::UpgradeManager())
        SetText(m_upgradeValueText, std::to_string(um->GetRemainingLife()));
}

}  // namespace gecko
