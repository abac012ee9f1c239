#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "progression/UpgradeManager.h"

namespace gecko {

class Button;
class GameObject;
class Image;
class Label;

// One row of the Upgrades tab: the level on offer, what the player has, and a buy button
// whose look says whether it can be bought, cannot be afforded, or is at its maximum.
class UpgradeItemUIController : public Behaviour {
public:
    static constexpr const char* MAXIMUM_TEXT = "Maximum";

    Ref<Image> m_upgradeIcon;
    Ref<Label> m_upgradeNameText;
    Ref<Label> m_upgradePriceText;
    Ref<Label> m_upgradeValueText;
    Ref<Label> m_upgradePriceCanNotAffordText;   // optional
    Ref<Label> m_inactiveLifeNumberText;         // optional
    Ref<Label> m_inactivePowerChargeNumberText;  // optional
    Ref<Label> m_maximumText;
    Ref<GameObject> m_cantAffordBox;             // optional
    std::string m_unlockedSprite = "ui_button_primary";
    std::string m_lockedSprite = "ui_button_disabled";
    Upgrade m_upgrade;
    std::vector<Ref<GameObject>> m_upgradeActiveElements, m_upgradeInactiveElements;
    Ref<Button> m_button;  // the row's buy button (its image takes the sprites)

    void InitItemUI(const Upgrade& upgrade);
    void UpdateButtonState(const Upgrade& upgrade);
    void BuyUpgrade(bool onMainMenu);
    void UpdateLifeText();
    // A row whose kind has no record to offer: nothing priced, nothing to press.
    void ShowNothingOnOffer();

    const char* TypeName() const override { return "UpgradeItemUIController"; }

private:
    void InactiveLook();
    void SetLook(bool buyable);
};

}  // namespace gecko
