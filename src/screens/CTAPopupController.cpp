/*
 * Fills the call-to-action popup when the manager raises its display event, and turns the player's
 * answer into an analytics report plus a next step. Showing can start a quiet wait, during which
 * Update keeps the buttons disabled until no press has been seen for the whole grace time. Opening
 * the link and closing the popup both end in the same choice: load the gameplay scene when the
 * popup leads into the story, otherwise play the hide sequence.
 */
#include "screens/CTAPopupController.h"

#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/GameMenuUIController.h"
#include "services/AnalyticsManager.h"
#include "screens/OverlayKit.h"

namespace gecko {

namespace {
// Needs both managers: with either one null the event is dropped silently, so callers need no
// checks of their own.
void Report(const std::string& event, const std::string& link) {
    CTAPopupManager* m = GameStateManager::CTAPopupManager();
    AnalyticsManager* a = GameStateManager::AnalyticsManager();
    if (m && a) a->TriggerCTAEvent(m->GetCTAIdentifier(), event, link, m->GetCurrentLocation());
}
}  // namespace

void CTAPopupController::OnEnable() {
    CTAPopupManager* m = GameStateManager::CTAPopupManager();
    // The event itself is kept, so OnDisable unregisters from the very one joined here without
    // asking for the manager again.
    m_listening = m ? m->m_onDisplayCTAPopup : nullptr;
    if (m_listening) m_listening->RegisterListener(this);
}

void CTAPopupController::OnDisable() {
    if (m_listening) m_listening->UnregisterListener(this);
    m_listening = nullptr;
}

void CTAPopupController::OnEventRaised(Void) {
    InitContent();
    // The lock comes before the show sequence, so no button takes a tap while the popup appears. A
    // grace of 0 skips the wait and leaves the buttons as they are.
    if (m_tapGrace > 0.f) {
        m_waitingForQuiet = true;
        m_quietFor = 0.f;
        SetButtonsInteractable(false);
    }
    if (FeedbackSequence* show = m_showScreenFeedback.Get()) {
        show->Initialization();
        show->PlayFeedbacks();
    }
}

void CTAPopupController::Update() {
    if (!m_waitingForQuiet) return;
    // A held press counts as well as a new one. With a grace of 1 second, a thumb lifted after 0.7
    // seconds still has a full second to wait.
    if (Input::GetMouseButtonDown(0) || Input::GetMouseButton(0)) {
        m_quietFor = 0.f;
        return;
    }
    m_quietFor += Time::UnscaledDeltaTime();
    if (m_quietFor < m_tapGrace) return;
    m_waitingForQuiet = false;
    SetButtonsInteractable(true);
}

void CTAPopupController::SetButtonsInteractable(bool _on) {
    for (Button* b : {m_CTAPopupButton.Get(), m_CTAPopupImageButton.Get(), m_CTAPopupCloseButton.Get()})
        if (b) b->interactable = _on;
}

void CTAPopupController::InitContent() {
    CTAPopupManager* m = GameStateManager::CTAPopupManager();
    if (!m) return;
    const CTAContent& c = m->GetCurrentContent();
    OverlayKit::SetTextKey(m_CTAPopupDescriptionText.Get(), c.m_description);
    OverlayKit::SetTextKey(m_CTAPopupButtonText.Get(), c.m_buttonText);
    if (Image* img = m_CTAPopupImage.Get(); img && !c.m_image.empty()) img->sprite = c.m_image;
    Ref<CTAPopupController> self(this);
    // Copied by value: the handler opens the link this popup was filled with, even if the
    // manager's content changes later.
    const std::string url = c.m_externalLink;
    for (Button* b : {m_CTAPopupButton.Get(), m_CTAPopupImageButton.Get()}) {
        if (!b) continue;
        // Without clearing, each showing would add one more handler, and the older ones would
        // still carry earlier links.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [self, url] {
            if (CTAPopupController* p = self.Get()) p->OpenCTAURL(url);
        });
    }
}

bool CTAPopupController::LeadsIntoStory() const {
    GameMenuUIController* menu = m_gameMenuUIController.Get();
    // The scene check keeps a popup already in the gameplay scene from loading that scene again.
    return menu && menu->IsCutscenePlayed() && gameObject().GetEngine().ActiveScene().Name() != GAMEPLAY_SCENE;
}

void CTAPopupController::LoadStory() {
    // Cleared before the load, so the flag is already false when the gameplay scene starts.
    if (EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager()) esm->m_isEndlessModeEnabled = false;
    if (ApplicationManager* app = GameStateManager::ApplicationManager())
        app->LoadSceneByName(GAMEPLAY_SCENE);
    else
        gameObject().GetEngine().LoadScene(GAMEPLAY_SCENE);
}

void CTAPopupController::OpenCTAURL(const std::string& _url) {
    if (m_isCTAOpened) return;
    m_isCTAOpened = true;
    Report("cta_link_opened", _url);
    // A burst of taps opens the link once; the popup may be shown again later.
    Ref<CTAPopupController> self(this);
    TimerScheduler::Options o;
    // The timer outlives a scene change, so the callback goes through the Ref and does nothing
    // once the popup is gone.
    o.cancelOnSceneChange = false;
    gameObject().GetEngine().Timers().Register(m_CTAParamsResetDelay, [self] {
        if (CTAPopupController* p = self.Get()) p->m_isCTAOpened = false;
    }, o);
    DeviceInfo::Current().OpenURL(_url);
    // Last: outside a frame the scene changes at once, and this popup goes with it.
    if (LeadsIntoStory())
        LoadStory();
    else if (FeedbackSequence* hide = m_hideScreenFeedback.Get())
        hide->PlayFeedbacks();
}

void CTAPopupController::CloseCTAPopup() {
    CTAPopupManager* m = GameStateManager::CTAPopupManager();
    // The empty link only covers a null manager, and in that case Report sends nothing.
    Report("cta_closed", m ? m->GetCurrentContent().m_externalLink : "");
    if (LeadsIntoStory()) {
        LoadStory();
        return;
    }
    // Elsewhere the popup only goes away.
    if (FeedbackSequence* hide = m_hideScreenFeedback.Get()) hide->PlayFeedbacks();
}

}  // namespace gecko
