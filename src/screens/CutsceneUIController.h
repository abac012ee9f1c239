#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"

namespace gecko {

struct CutsceneSO;
class Button;
class FeedbackSequence;

// The cutscene panel: a slide show of pictures with text, paged with the next and back buttons
// and a row of dots. The first child of each container is the template of slides and dots.
class CutsceneUIController : public Behaviour {
public:
    static constexpr const char* GAMEPLAY_SCENE_NAME = "GameplayScene";
    static constexpr const char* NEXT_KEY = "CUTSCENE_NEXT";
    static constexpr const char* START_KEY = "CUTSCENE_START";
    static constexpr const char* CONTINUE_KEY = "CONTINUE_BUTTON";

    Ref<GameObject> m_panel;  // what DisableCutscenePanel switches off
    Ref<GameObject> m_cutsceneItemsContainer;
    Ref<GameObject> m_cutscenePaginationContainer;
    Ref<Button> m_nextButton;
    Ref<GameObject> m_skipButton;  // shown from the second slide until the last
    Ref<FeedbackSequence> m_hideCutscene;
    int m_currentIndex = 0;
    std::string m_sceneName;

    void Start() override;
    void Init(const CutsceneSO& _cutscene);
    void InitCutsceneItems(const CutsceneSO& _cutscene);
    void InitPagination(const CutsceneSO& _cutscene);
    void ResetNextButton();
    void ResetCutsceneItems();
    void NextSlide();
    void PrevSlide();
    // The skip button: leaves the slides at once, as the last slide's button does.
    void Skip();
    // The end of the closing sequence: the panel goes, the play goes on.
    void DisableCutscenePanel();

    int SlideCount() const { return static_cast<int>(m_slides.size()); }
    const char* TypeName() const override { return "CutsceneUIController"; }

private:
    void SetDot(int index, bool current);
    void ShowSlide(int index, bool shown);
    void SetNextLabel(const char* key);
    // The last slide's button: "Start" on the menu, "Continue" in the play, and the panel closes.
    void LeadOn();
    void UpdateSkip();
    std::string SceneName();
    std::vector<Ref<GameObject>> m_slides;
    std::vector<Ref<GameObject>> m_dots;
    Vector2 m_dotsOrigin{std::numeric_limits<float>::quiet_NaN(), 0.f};  // the template dot's place
};

}  // namespace gecko
