#pragma once

#include <string>

#include "foundation/GameEvents.h"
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

    Ref<GameObject> m_popup;  // the popup's screen
    Ref<Label> m_CTAPopupDescriptionText;
    Ref<Label> m_CTAPopupButtonText;
    Ref<Image> m_CTAPopupImage;
    Ref<Button> m_CTAPopupImageButton;  // the picture is a button too
    Ref<Button> m_CTAPopupButton;
    Ref<GameMenuUIController> m_gameMenuUIController;  // set only on the menu
    Ref<FeedbackSequence> m_showScreenFeedback;
    Ref<FeedbackSequence> m_hideScreenFeedback;
    bool m_isCTAOpened = false;
    float m_CTAParamsResetDelay = 2.f;

    void InitContent();
    void OpenCTAURL(const std::string& _url);
    void CloseCTAPopup();

    void OnEventRaised(Void) override;
    void OnEnable() override;
    void OnDisable() override;
    const char* TypeName() const override { return "CTAPopupController"; }

private:
    // On the menu, once the opening cutscene has been seen: the popup leads on into the story.
    bool LeadsIntoStory() const;
    void LoadStory();
    GameEvent* m_listening = nullptr;
};

}  // namespace gecko
