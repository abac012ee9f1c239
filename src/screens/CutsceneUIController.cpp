/*
 * Shows a cutscene as a row of slides with pagination dots, built by cloning the first child of
 * each container, and walks through them with one current index. Init builds slides, then dots,
 * then the next button, because the button's role depends on the slide count and the index. The
 * next button steps forward until the last slide, where LeadOn swaps its handler for one that
 * plays the hide sequence; stepping back restores it. Init marks a UI panel as open, and
 * DisableCutscenePanel is the closing half that clears the mark and decides what follows.
 */
#include "screens/CutsceneUIController.h"

#include "engagement/CutscenesManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "foundation/SoundRequests.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "screens/CutsceneItemController.h"
#include "screens/OverlayKit.h"
#include "services/SoundManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"

namespace gecko {

namespace {
constexpr Color kDotOff = Color::White();
constexpr Color kDotOn{0.f, 0.f, 0.f, 1.f};
}  // namespace

// The name is read once and then kept, so later calls give the scene that was active at the first
// call, even if another has become active since.
std::string CutsceneUIController::SceneName() {
    if (m_sceneName.empty()) m_sceneName = gameObject().GetEngine().ActiveScene().Name();
    return m_sceneName;
}

// The result is dropped on purpose: the call only fills the cached name early.
void CutsceneUIController::Start() { SceneName(); }

void CutsceneUIController::Init(const CutsceneSO& _cutscene) {
    // The story speaks alone: the stage's forest sounds stop.
    if (SoundController* s = gameObject().GetEngine().FindObjectOfType<SoundController>()) s->StopAmbiance();
    InitCutsceneItems(_cutscene);
    InitPagination(_cutscene);
    ResetNextButton();
    UpdateSkip();
    // A panel is open: taps and Escape are the slides', not the gecko's or the pause's.
    if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->SetIsUIPanelOpened(true);
}

// Brings both rows back to their templates. Index 0 is the scene's own object and survives, while
// the clones after it are destroyed; the lists are then refilled from each container's first
// child, which also finds the templates on the very first call.
void CutsceneUIController::ResetCutsceneItems() {
    Engine& engine = gameObject().GetEngine();
    for (size_t i = 1; i < m_slides.size(); ++i)
        if (GameObject* s = m_slides[i].Get()) engine.Destroy(s);
    for (size_t i = 1; i < m_dots.size(); ++i)
        if (GameObject* d = m_dots[i].Get()) engine.Destroy(d);
    m_slides.clear();
    m_dots.clear();
    GameObject* items = m_cutsceneItemsContainer.Get();
    GameObject* dots = m_cutscenePaginationContainer.Get();
    if (items && items->transform().ChildCount() > 0) m_slides.push_back(&items->transform().GetChild(0)->gameObject());
    if (dots && dots->transform().ChildCount() > 0) m_dots.push_back(&dots->transform().GetChild(0)->gameObject());
    // Dot 0 may still be lit from the last cutscene. It is the source of the clones, so it has to
    // be off before InitPagination copies it.
    SetDot(0, false);
}

void CutsceneUIController::InitCutsceneItems(const CutsceneSO& _cutscene) {
    ResetCutsceneItems();
    GameObject* first = m_slides.empty() ? nullptr : m_slides.front().Get();
    // Without a template there is nothing to clone: the slide list stays empty and the index is
    // left alone.
    if (!first) return;
    Engine& engine = gameObject().GetEngine();
    for (size_t i = 0; i < _cutscene.m_cutsceneItems.size(); ++i) {
        GameObject* slide = first;
        if (i > 0) {
            // Cloned after the first slide was filled, so an item without a picture of its own
            // keeps the first slide's picture. The copy comes from an active slide and is
            // therefore hidden at once.
            slide = engine.Clone(*first, first->transform().Parent());
            slide->SetActive(false);
            m_slides.push_back(slide);
        } else {
            // An earlier cutscene may have left the template hidden when it moved past the first
            // slide.
            slide->SetActive(true);
        }
        if (auto* item = slide->GetComponent<CutsceneItemController>()) item->InitCutscene(_cutscene.m_cutsceneItems[i]);
    }
    m_currentIndex = 0;
}

void CutsceneUIController::InitPagination(const CutsceneSO& _cutscene) {
    GameObject* first = m_dots.empty() ? nullptr : m_dots.front().Get();
    if (first) {
        Engine& engine = gameObject().GetEngine();
        // Starts at 1 because the template already serves the first item.
        for (size_t i = 1; i < _cutscene.m_cutsceneItems.size(); ++i)
            m_dots.push_back(engine.Clone(*first, first->transform().Parent()));
        // One row, centred on the template's place.
        RectTransform* r0 = first->GetComponent<RectTransform>();
        // Example: a dot 10 wide gives a step of 16, so three dots sit at -16, 0 and +16 from the
        // origin, and two at -8 and +8.
        const float step = r0 ? r0->sizeDelta.x * 1.6f : 0.f;
        // A value differs from itself only when it is NaN, so the template's place is read only
        // while no origin is stored. The loop below moves dot 0 too; reading its place again for
        // the next cutscene would push the row further left each time.
        if (m_dotsOrigin.x != m_dotsOrigin.x && r0) m_dotsOrigin = r0->anchoredPosition;
        for (size_t i = 0; i < m_dots.size(); ++i)
            if (GameObject* d = m_dots[i].Get())
                if (RectTransform* r = d->GetComponent<RectTransform>())
                    r->anchoredPosition = {m_dotsOrigin.x + step * (static_cast<float>(i) - 0.5f * static_cast<float>(m_dots.size() - 1)),
                                           m_dotsOrigin.y};
    }
    SetDot(0, true);
    m_currentIndex = 0;
}

void CutsceneUIController::SetDot(int index, bool current) {
    // Out-of-range indexes are ignored, so callers may pass 0 even when there is no pagination
    // row.
    if (index < 0 || index >= static_cast<int>(m_dots.size())) return;
    if (GameObject* d = m_dots[static_cast<size_t>(index)].Get())
        if (Image* img = d->GetComponent<Image>()) img->color = current ? kDotOn : kDotOff;
}

void CutsceneUIController::ShowSlide(int index, bool shown) {
    if (index < 0 || index >= SlideCount()) return;
    if (GameObject* s = m_slides[static_cast<size_t>(index)].Get()) s->SetActive(shown);
}

void CutsceneUIController::SetNextLabel(const char* key) {
    Button* b = m_nextButton.Get();
    OverlayKit::SetTextKey(b ? b->gameObject().GetComponentInChildren<Label>(true) : nullptr, key);
}

void CutsceneUIController::ResetNextButton() {
    Button* b = m_nextButton.Get();
    if (!b) return;
    // Also removes the handler LeadOn installed, which matters when PrevSlide steps back from the
    // last slide.
    b->onClick.RemoveAllListeners();
    SetNextLabel(NEXT_KEY);
    Ref<CutsceneUIController> self(this);
    b->onClick.AddListener(*this, [self] {
        if (CutsceneUIController* c = self.Get()) c->NextSlide();
    });
    // A cutscene of one slide starts on its last: without this its button would lead nowhere.
    if (m_currentIndex >= SlideCount() - 1) LeadOn();
}

void CutsceneUIController::NextSlide() {
    // Keeps the index inside the list for any call that arrives on the last slide.
    if (m_currentIndex >= SlideCount() - 1) return;
    PlaySfx("SFX_GENERIC_CLICK");
    SetDot(m_currentIndex, false);
    ShowSlide(m_currentIndex, false);
    ++m_currentIndex;
    SetDot(m_currentIndex, true);
    ShowSlide(m_currentIndex, true);
    if (m_currentIndex == SlideCount() - 1) LeadOn();
    UpdateSkip();
}

// Must run after every index change. With four slides the skip button shows at indexes 1 and 2;
// with two slides it never shows.
void CutsceneUIController::UpdateSkip() {
    // The first slide is always seen; on the last the next button already leads on.
    if (GameObject* s = m_skipButton.Get()) s->SetActive(m_currentIndex >= 1 && m_currentIndex < SlideCount() - 1);
}

// Leaves through the same hide sequence as the last slide's button, without touching the index or
// the dots.
void CutsceneUIController::Skip() {
    if (FeedbackSequence* h = m_hideCutscene.Get()) h->PlayFeedbacks();
}

void CutsceneUIController::LeadOn() {
    Button* b = m_nextButton.Get();
    if (!b) return;
    b->onClick.RemoveAllListeners();
    SetNextLabel(SceneName() == GAMEPLAY_SCENE_NAME ? CONTINUE_KEY : START_KEY);
    // The handler holds the sequence's own Ref, so it does not go through this controller when
    // clicked.
    Ref<FeedbackSequence> hide = m_hideCutscene;
    b->onClick.AddListener(*this, [hide] {
        PlaySfx("SFX_GENERIC_CLICK");
        if (FeedbackSequence* h = hide.Get()) h->PlayFeedbacks();
    });
}

void CutsceneUIController::PrevSlide() {
    if (m_currentIndex <= 0) return;
    PlaySfx("SFX_GENERIC_CLICK");
    SetDot(m_currentIndex, false);
    ShowSlide(m_currentIndex, false);
    --m_currentIndex;
    SetDot(m_currentIndex, true);
    ShowSlide(m_currentIndex, true);
    // Comes after the index has dropped: ResetNextButton compares it with the last slide, and with
    // the old value it would install the leaving handler again.
    ResetNextButton();
    UpdateSkip();
}

void CutsceneUIController::DisableCutscenePanel() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    if (lm && lm->m_onGameplayUIUpdated) lm->m_onGameplayUIUpdated->Raise();
    if (GameObject* p = m_panel.Get()) p->SetActive(false);
    // Cleared ahead of the completion check, because the early return below must not leave the
    // panel marked as open.
    if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->SetIsUIPanelOpened(false);
    LevelController* lc = LevelController::Instance();
    // Strictly greater: with 10 stages, stage 10 is still to be played and only 11 means the story
    // is over. That branch returns before the ambiance restarts, so the forest stays silent.
    if (lm && lc && lc->GetCurrentStage() > lm->m_numberOfStages) {
        if (lm->m_onGameCompleted) lm->m_onGameCompleted->Raise();
        return;
    }
    // The next stage's forest is heard again once its story is told.
    if (SceneName() == GAMEPLAY_SCENE_NAME)
        if (SoundController* s = gameObject().GetEngine().FindObjectOfType<SoundController>()) s->StartAmbiance();
}

}  // namespace gecko
