/*
 * Puts a question's keys on the quiz labels and carries a pressed answer through to its outcome.
 * AnswerUI::OnClick locks the buttons through the QuizUI singleton, lets QuizManager judge the
 * answer, shows the verdict and has UIController hide the overlay. OnClick does not unlock the
 * buttons, so EnableAnswersButtons must be called before the next question can be answered.
 */
#include "screens/QuizUI.h"

#include "engagement/QuizManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/UIController.h"
#include "services/LocalizedText.h"
#include "story/PlayerController.h"

namespace gecko {

void SetLabelKey(Label& label, const std::string& key) {
    LocalizedText* lt = label.gameObject().GetComponent<LocalizedText>();
    // A label without the component gets one, so plain labels can be passed too. The stored key
    // serves later language changes; the call below updates the text now.
    if (!lt) lt = &label.gameObject().AddComponent<LocalizedText>();
    lt->m_key = key;
    lt->SetLocalizedValue(key);
}

void QuizUI::LoadQuestion(const QuestionModel& q) {
    if (Label* l = m_questionText.Get()) SetLabelKey(*l, q.question);
    if (Label* l = m_answer1Text.Get()) SetLabelKey(*l, q.answer1);
    if (Label* l = m_answer2Text.Get()) SetLabelKey(*l, q.answer2);
}

void QuizUI::EnableAnswersButtons() {
    for (const Ref<Button>& b : m_answerButtons)
        if (Button* btn = b.Get()) btn->interactable = true;
}

void QuizUI::DisableAnswerButtons() {
    for (const Ref<Button>& b : m_answerButtons)
        if (Button* btn = b.Get()) btn->interactable = false;
}

void AnswerUI::ShowVerdict(const char* key, Color color) {
    if (Label* l = m_answerTextFeedback.Get()) {
        SetLabelKey(*l, key);
        l->color = color;
    }
    if (FeedbackSequence* f = m_answerFeedback.Get()) {
        f->Initialization();
        f->PlayFeedbacks();
    }
}

void AnswerUI::OnClick() {
    // Locked before the answer is judged, so a second tap on either button cannot answer again.
    if (QuizUI* quiz = QuizUI::Instance()) quiz->DisableAnswerButtons();
    Image* image = gameObject().GetComponent<Image>();
    const Color before = image ? image->color : Color::White();
    QuizManager* manager = QuizManager::Instance();
    UIController* ui = UIController::FindInScene();
    // Without a QuizManager the press counts as a wrong answer.
    if (manager && manager->CheckAnswer(m_answerIndex)) {
        ShowVerdict(CORRECT_KEY, {0.f, 1.f, 0.f, 1.f});
        if (ui) ui->HideQuizOverlay(true);
        // Only a right answer clears the panel flag and sends the player back to the previous
        // target.
        if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->SetIsUIPanelOpened(false);
        if (PlayerController* p = PlayerController::FindInScene()) p->ResetPlayerToPreviousTarget();
        return;
    }
    ShowVerdict(WRONG_KEY, {1.f, 0.f, 0.f, 1.f});
    if (image) image->color = before;
    if (ui) ui->HideQuizOverlay(false);
}

void AnswerUI::ChangeButtonColor(Color color) {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) return;
    Ref<Image> ref(image);
    // The tween can outlast the image, so both functions go through a Ref; with the image gone,
    // reading gives white and writing does nothing.
    auto get = [ref] { return ref ? ref->color : Color::White(); };
    auto set = [ref](Color c) {
        if (Image* i = ref.Get()) i->color = c;
    };
    Tweens::To(get, set, color, 0.5f)
        ->SetEase(Ease::InOutSine)
        .SetLink(gameObject().LifeToken())
        .OnComplete([get, set, token = gameObject().LifeToken()] {
            // This runs half a second later, when the button may be gone; the return to white then
            // takes another half second.
            if (token.expired()) return;
            Tweens::To(get, set, Color::White(), 0.5f)->SetEase(Ease::InOutSine).SetLink(token);
        });
}

}  // namespace gecko
