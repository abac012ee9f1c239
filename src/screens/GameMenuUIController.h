#pragma once

#include "foundation/PersistentMember.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace gecko {

class CutsceneUIController;

// The main menu's own controls: the play button's route through the first cutscene, and the
// settings slide-in.
class GameMenuUIController : public Behaviour {
public:
    static constexpr const char* GAMEPLAY_SCENE = "GameplayScene";
    static constexpr float SLIDE_DURATION = 0.2f;

    Ref<GameObject> m_settingOverlay;
    Ref<GameObject> m_cutscenePanel;  // the cutscene player's panel
    Ref<CutsceneUIController> m_cutscenePlayer;
    Ref<GameObject> m_CTAPopup;       // the call-to-action popup, which leads on when it is shown
    Ref<GameObject> m_geckoPlayer;
    PersistentBool m_isFirstCutscenePlayed{"IS_FIRST_CUTSCENE_PLAYED", false};

    // The play button: true opens the cutscene panel (or goes on to the play scene), false closes it.
    void ToggleCutscenePanel(bool _value);
    void ShowSettingOverlay();
    void HideSettingOverlay();
    bool IsCutscenePlayed() { return m_isFirstCutscenePlayed.Get(); }
    // The end of the opening cutscene on the menu: into the play scene.
    void StartStory();

    const char* TypeName() const override { return "GameMenuUIController"; }

private:
    void LoadGameplay();
    // The element that slides: the overlay's panel when the overlay is a full-screen canvas.
    GameObject* SlidingPart() const;
};

}  // namespace gecko
