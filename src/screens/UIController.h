#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace gecko {

// The gameplay screen controller (HUD parts the play calls into).
class UIController : public Behaviour {
public:
    Ref<GameObject> m_starUI;    // endless score star image
    Ref<GameObject> m_scoreBox;  // endless score box
    Ref<GameObject> m_EnergyBox; // coin box
    bool m_isShopButtonInteractable = true;

    void EnableShopButton() { m_isShopButtonInteractable = true; }
    void DisableShopButton() { m_isShopButtonInteractable = false; }
    // The power-charge button's sound: only while the run goes on and a charge is left.
    void OnPowerChargeButtonClick();

    static UIController* FindInScene();
};

}  // namespace gecko
