/*
 * Runs the rating and review prompts, with m_isReviewPanel choosing between the two in the panels,
 * the reported events, the counters and the closing animation. An answer comes in through
 * ClickedAlert, which raises a game event, or through UserFeedback, which calls the next step
 * directly. Accepting the content panel leads to the store page, and the feedback prompt leads to
 * a mail. Links leave through OpenLink, which encodes their blanks first.
 */
#include "screens/FeedbackController.h"

#include <charconv>

#include "engagement/FeedbackManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/AnalyticsManager.h"
#include "screens/OverlayKit.h"

namespace gecko {

// Initialises the sequence before each play. An empty reference is skipped, so a prompt without an
// animation still does its other work.
void FeedbackController::Play(const Ref<FeedbackSequence>& seq) {
    if (FeedbackSequence* s = seq.Get()) {
        s->Initialization();
        s->PlayFeedbacks();
    }
}

// The identifier and the mode both follow m_isReviewPanel, so SetIsReviewPanel has to be called
// before the step that reports. Without an analytics manager nothing is sent.
void FeedbackController::Report(const char* eventType) const {
    AnalyticsManager* a = GameStateManager::AnalyticsManager();
    if (!a) return;
    const std::string& id = m_isReviewPanel ? a->GetUniqueReviewIdentifier() : a->GetUniqueRatingIdentifier();
    a->TriggerFeedbackEvent(id, LOCATION, Mode(), eventType);
}

void FeedbackController::OpenNativeUI() {
    if (FeedbackManager* f = GameStateManager::FeedbackManager()) f->GetPlatformSetting(DeviceInfo::Current().OperatingSystem());
    // No native plugin off the phones: the in-game dialog asks the same question.
    if (GameObject* d = m_nativeDialog.Get()) d->SetActive(true);
}

// The dialog is hidden before the manager is looked up, so it closes even when no event can be
// raised.
void FeedbackController::ClickedAlert(int _type) {
    if (GameObject* d = m_nativeDialog.Get()) d->SetActive(false);
    FeedbackManager* f = GameStateManager::FeedbackManager();
    if (!f) return;
    GameEvent* e = _type == 0 ? f->m_onContentPanelShown : f->m_onInitFeedbackTracker;
    if (e) e->Raise();
}

void FeedbackController::UserFeedback(const std::string& _id) {
    Log::Info("FeedbackController: answer " + _id);
    int value = 0;
    auto [end, ec] = std::from_chars(_id.data(), _id.data() + _id.size(), value);
    // The whole text must be a number: "1" is accepted, while "1x", " 1" and an empty answer are
    // ignored. Numbers other than 1, 2 and 3 do nothing either.
    if (ec != std::errc() || end != _id.data() + _id.size()) return;
    if (value == 1)
        OpenContentPanel();
    else if (value == 2 || value == 3)
        InitFeedbackTracker();
}

void FeedbackController::OpenContentPanel() {
    if (GameObject* p = m_contentPanel.Get()) p->SetActive(true);
    if (GameObject* p = m_ratingPanel.Get()) p->SetActive(!m_isReviewPanel);
    if (GameObject* p = m_reviewPanel.Get()) p->SetActive(m_isReviewPanel);
    Report(m_isReviewPanel ? "review_shown" : "rating_shown");
    Play(m_isReviewPanel ? m_showReviewFeedback : m_showQuestionsFeedback);
}

// Restarts the count that belongs to the current prompt: rounds for the review, boots for the
// rating.
void FeedbackController::InitFeedbackTracker() {
    FeedbackManager* f = GameStateManager::FeedbackManager();
    if (!f) return;
    if (m_isReviewPanel)
        f->InitNumberOfRounds();
    else
        f->InitNumberOfBoots();
}

// The buttons are wired anew each time the prompt is shown. Old listeners are removed first,
// otherwise a second showing would make one click open the mail twice.
void FeedbackController::DisplaySendFeedbackPrompt() {
    OverlayKit::SetTextKey(m_preRatingText.Get(), SEND_FEEDBACK_KEY);
    Ref<FeedbackController> self(this);
    Ref<FeedbackSequence> hide = m_hidePreRatingPanel;
    if (Button* no = m_preRatingNoBtn.Get()) {
        no->onClick.RemoveAllListeners();
        no->onClick.AddListener(*this, [hide] { Play(hide); });
    }
    if (Button* yes = m_preRatingYesBtn.Get()) {
        yes->onClick.RemoveAllListeners();
        // The controller is held as a Ref and looked up at the click, so the hide animation can
        // still play if the controller is gone by then.
        yes->onClick.AddListener(*this, [self, hide] {
            if (FeedbackController* c = self.Get()) c->OpenFeedbackMail();
            Play(hide);
        });
    }
    if (GameObject* p = m_preRatingQuestionPanel.Get()) p->SetActive(true);
}

void FeedbackController::OpenFeedbackPanel() {
    FeedbackManager* f = GameStateManager::FeedbackManager();
    if (f) f->GetPlatformSetting(DeviceInfo::Current().OperatingSystem());
    Report(m_isReviewPanel ? "review_clicked" : "rating_submitted");
    // Returns nothing, so the rotation day is set and the panel hides whether or not the store
    // page was opened.
    RequestStoreReview();
    if (f) {
        if (m_isReviewPanel)
            f->EnableReviewRotationDay();
        else
            f->EnableRatingRotationDay();
    }
    Play(m_isReviewPanel ? m_hideReviewPanel : m_hideRatingPanel);
}

// Closing without an answer restarts the counter, whereas OpenFeedbackPanel enables the rotation
// day instead.
void FeedbackController::ClosePanel() {
    Report(m_isReviewPanel ? "review_closed" : "rating_closed");
    InitFeedbackTracker();
    Play(m_isReviewPanel ? m_hideReviewPanel : m_hideRatingPanel);
}

void FeedbackController::OpenFeedbackMail() {
    FeedbackManager* f = GameStateManager::FeedbackManager();
    if (!f || f->GetFeedbackMail().empty()) {
        Log::Warning("FeedbackController: no m_feedbackMail in Config/FeedbackManager.json; no mail is written");
        return;
    }
    OpenLink("mailto:" + f->GetFeedbackMail() + "?subject=" + "Feedback" + "&body=");
}

std::string FeedbackController::EncodeBlanks(const std::string& _link, const std::string& _webSearchLink) {
    // An empty search link has to be ruled out first, because find would match it in any link and
    // turn every blank into "+". With a matching search link "a b" becomes "a+b", otherwise
    // "a%20b". Other characters pass through unchanged.
    const bool search = !_webSearchLink.empty() && _link.find(_webSearchLink) != std::string::npos;
    std::string out;
    for (char c : _link) {
        if (c == ' ')
            out += search ? "+" : "%20";
        else
            out += c;
    }
    return out;
}

bool FeedbackController::OpenLink(const std::string& _link) {
    FeedbackManager* f = GameStateManager::FeedbackManager();
    // Without a manager the search link is empty, so blanks become "%20". The result is the device
    // opener's own.
    return DeviceInfo::Current().OpenURL(EncodeBlanks(_link, f ? f->m_webSearchLink : std::string()));
}

void FeedbackController::RequestStoreReview() {
    FeedbackManager* f = GameStateManager::FeedbackManager();
    if (!f || f->m_storePageLink.empty()) {
        Log::Warning("FeedbackController: no m_storePageLink in Config/FeedbackManager.json; the store is not opened");
        return;
    }
    OpenLink(f->m_storePageLink);
}

}  // namespace gecko
