#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace gecko {

class Button;
class FeedbackSequence;
class Label;

// The rating and review prompts. On a phone the question "Are you enjoying the game?" is the
// device's native three-button alert; on the desktop it is the in-game dialog m_nativeDialog with
// the same texts, whose buttons answer as the alert would (ClickedAlert 0, 1, 2). The store's
// review flow opens the app's store page; feedback goes by mail. Every link goes through the
// device's checked opener.
class FeedbackController : public Behaviour {
public:
    static constexpr const char* CURRENT_ACTIVITY = "currentActivity";
    static constexpr const char* LOCATION = "Results screen";
    static constexpr const char* SEND_FEEDBACK_KEY = "FEEDBACK_SEND_QUESTION";  // "Send us feedback?"

    Ref<GameObject> m_nativeDialog;  // the desktop's stand-in for the native alert
    Ref<GameObject> m_preRatingQuestionPanel;
    Ref<GameObject> m_ratingPanel;
    Ref<GameObject> m_reviewPanel;
    Ref<GameObject> m_contentPanel;
    Ref<FeedbackSequence> m_showQuestionsFeedback;
    Ref<FeedbackSequence> m_showReviewFeedback;
    Ref<FeedbackSequence> m_hidePreRatingPanel;
    Ref<FeedbackSequence> m_hideRatingPanel;
    Ref<FeedbackSequence> m_hideReviewPanel;
    bool m_isReviewPanel = false;
    Ref<Button> m_preRatingNoBtn;
    Ref<Button> m_preRatingYesBtn;
    Ref<Label> m_preRatingText;

    void SetIsReviewPanel(bool _value) { m_isReviewPanel = _value; }
    void OpenNativeUI();
    // The alert's answer: 0 is "Yes, I love it!", anything else leaves the prompt.
    void ClickedAlert(int _type);
    void OpenContentPanel();
    void InitFeedbackTracker();
    void DisplaySendFeedbackPrompt();
    void OpenFeedbackPanel();
    void ClosePanel();
    void OpenFeedbackMail();
    // Blanks become "+" in a web-search link, "%20" elsewhere.
    bool OpenLink(const std::string& _link);
    void UserFeedback(const std::string& _id);
    // The store's in-app review; on the desktop the app's store page.
    void RequestStoreReview();

    // The link OpenLink hands to the opener.
    static std::string EncodeBlanks(const std::string& _link, const std::string& _webSearchLink);
    const char* TypeName() const override { return "FeedbackController"; }

private:
    const char* Mode() const { return m_isReviewPanel ? "review" : "rating"; }
    void Report(const char* eventType) const;
    static void Play(const Ref<FeedbackSequence>& seq);
};

}  // namespace gecko
