/*
 * Fills the upgrade rows of the tab and switches the sprites of the two tab buttons.
 * LoadUpgradesContainer pairs the container's children with upgrade types by position, hands each
 * row its matching record, and ends by showing the upgrades button as selected.
 */
#include "screens/UpgradesUIController.h"

#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "progression/UpgradeManager.h"
#include "screens/UpgradeItemUIController.h"

namespace gecko {

void UpgradesUIController::LoadUpgradesContainer() {
    UpgradeManager* um = GameStateManager::UpgradeManager();
    GameObject* container = m_upgradesButtonContainer.Get();
    if (um && container) {
        // Position alone links a type to its row: the child at index 1 gets LIFE whatever it is
        // named, so the children and this array must be reordered together.
        const UPGRADE_TYPE order[] = {UPGRADE_TYPE::MOVEMENT_SPEED, UPGRADE_TYPE::LIFE, UPGRADE_TYPE::POWER_CHARGE};
        const auto& rows = container->transform().Children();
        for (size_t i = 0; i < 3 && i < rows.size(); ++i) {
            auto* row = rows[i]->gameObject().GetComponentInChildren<UpgradeItemUIController>(true);
            if (!row) continue;
            const Upgrade* record = nullptr;
            for (const Upgrade& u : um->GetListOfUpgrades())
                if (u.m_upgradeType == static_cast<int>(order[i])) {
                    record = &u;
                    break;
                }
            if (record)
                row->InitItemUI(*record);
            else
                row->ShowNothingOnOffer();
        }
    }
    // Outside the null check, so the button state is set even when no row could be filled.
    SelectUpgradesButton();
}

void UpgradesUIController::SelectUpgradesButton() {
    if (Image* b = m_upgradesButton.Get()) b->sprite = m_selectedButtonState;
    if (Image* b = m_skinsButton.Get()) b->sprite = m_normalButtonState;
}

void UpgradesUIController::SelectSkinsButton() {
    if (Image* b = m_upgradesButton.Get()) b->sprite = m_normalButtonState;
    if (Image* b = m_skinsButton.Get()) b->sprite = m_selectedButtonState;
}

}  // namespace gecko
