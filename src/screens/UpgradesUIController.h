#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gecko {

class GameObject;
class Image;

// The Upgrades tab: three rows (movement speed, life, power charge), rebuilt whenever the
// tab is enabled and after every purchase.
class UpgradesUIController : public Behaviour {
public:
    Ref<GameObject> m_upgradesButtonContainer;  // its children carry the rows, in that order
    std::string m_normalButtonState = "ui_tab_off";
    std::string m_selectedButtonState = "ui_tab_on";
    Ref<Image> m_upgradesButton, m_skinsButton;  // optional tab buttons

    void LoadUpgradesContainer();
    void SelectUpgradesButton();
    void SelectSkinsButton();

    void OnEnable() override { LoadUpgradesContainer(); }
    const char* TypeName() const override { return "UpgradesUIController"; }
};

}  // namespace gecko
