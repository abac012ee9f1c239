#pragma once

#include <string>

#include "foundation/GameEventsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace gecko {

class Button;
class FeedbackSequence;
class GameMenuUIController;
class Image;
class Label;

// The call-to-action popup: filled from the manager's current content when a popup is due, it
// opens the content's link (once per tap burst) and reports what the player did.
class CTAPopupController : public Behaviour, public IGameEventListener<Void> {
public:
    static constexpr const char* GAMEPLAY_SCENE = "GameplayScene";
    // The play's popup comes up under a thumb that is still hopping (it shows with the fatal
    // hit): its buttons wait for this long without a press, in real time (the fall pauses the game).
    static constexpr float PLAY_TAP_GRACE = 1.f;  // seconds

    Ref<GameObject> m_popup;  // the popup's screen
    Ref<Label> m_CTAPopupDescriptionText;
    Ref<Label> m_CTAPopupButtonText;
    Ref<Image> m_CTAPopupImage;
    Ref<Button> m_CTAPopupImageButton;  // the picture is a button too
    Ref<Button> m_CTAPopupButton;
    Ref<Button> m_CTAPopupCloseButton;
    Ref<GameMenuUIController> m_gameMenuUIController;  // set only on the menu
    Ref<FeedbackSequence> m_showScreenFeedback;
    Ref<FeedbackSequence> m_hideScreenFeedback;
    bool m_isCTAOpened = false;
    float m_CTAParamsResetDelay = 2.f;
    // Seconds of real time without a press before the shown popup's buttons take taps; every
    // press meanwhile starts the wait again. 0: at once.
    float m_tapGrace = 0.f;

    void InitContent();
    void OpenCTAURL(const std::string& _url);
    void CloseCTAPopup();

    // The shown popup's buttons refuse taps (the grace above).
    bool IsWaitingForQuiet() const { return m_waitingForQuiet; }

    void OnEventRaised(Void) override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    const char* TypeName() const override { return "CTAPopupController"; }

private:
    // On the menu, once the opening cutscene has been seen: the popup leads on into the story.
    bool LeadsIntoStory() const;
    void LoadStory();
    void SetButtonsInteractable(bool _on);
    GameEvent* m_listening = nullptr;
    bool m_waitingForQuiet = false;
    float m_quietFor = 0.f;  // seconds of real time since the last press
};

}  // namespace gecko
