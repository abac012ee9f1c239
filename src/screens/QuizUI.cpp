/*
 * Runs the quiz panel: QuizUI fills the labels and switches the answer buttons, while AnswerUI,
 * one per button, handles a tap. OnClick locks the buttons, lets QuizManager judge the answer,
 * shows the verdict and hides the overlay; a wrong answer also reveals the right one. The two
 * classes meet through QuizUI::Instance and its button list, whose order must match the answer
 * numbers.
 */
#include "screens/QuizUI.h"

#include <algorithm>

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
#include "services/LocalizationManager.h"
#include "services/LocalizedText.h"
#include "story/PlayerController.h"

namespace gecko {

// Adds the translation component when the label has none, so any label can be given a key.
void SetLabelKey(Label& label, const std::string& key) {
    LocalizedText* lt = label.gameObject().GetComponent<LocalizedText>();
    if (!lt) lt = &label.gameObject().AddComponent<LocalizedText>();
    lt->m_key = key;
    lt->SetLocalizedValue(key);
}

// The question and both answers are table keys, not finished text. A label that is not set is
// skipped.
void QuizUI::LoadQuestion(const QuestionModel& q) {
    if (Label* l = m_questionText.Get()) SetLabelKey(*l, q.question);
    if (Label* l = m_answer1Text.Get()) SetLabelKey(*l, q.answer1);
    if (Label* l = m_answer2Text.Get()) SetLabelKey(*l, q.answer2);
}

void QuizUI::EnableAnswersButtons() {
    for (const Ref<Button>& b : m_answerButtons)
        if (Button* btn = b.Get()) btn->interactable = true;
}

// The buttons stay locked until EnableAnswersButtons or other code sets interactable again.
void QuizUI::DisableAnswerButtons() {
    for (const Ref<Button>& b : m_answerButtons)
        if (Button* btn = b.Get()) btn->interactable = false;
}

void AnswerUI::ShowVerdict(const char* key, Color color) {
    if (Label* l = m_answerTextFeedback.Get()) {
        // Text and colour are set before the feedback plays, so it starts on the finished verdict.
        SetLabelKey(*l, key);
        l->color = color;
    }
    if (FeedbackSequence* f = m_answerFeedback.Get()) {
        f->Initialization();
        f->PlayFeedbacks();
    }
}

// Runs after CheckAnswer and needs m_currentQuestionModel still to be the question just answered;
// without it nothing is revealed.
void AnswerUI::ShowRightAnswer() {
    QuizManager* manager = QuizManager::Instance();
    QuizUI* quiz = QuizUI::Instance();
    if (!manager || !manager->m_currentQuestionModel || !quiz) return;
    const QuestionModel& q = *manager->m_currentQuestionModel;
    const int right = q.correctAnswerIndex;
    // Answers count from 1. Another value names no answer, and this check also keeps right - 1
    // below from wrapping.
    if (right != 1 && right != 2) return;
    if (Label* l = m_rightAnswerText.Get()) {
        // The answer is a table key; its translation fills the sentence, as one run of words
        // (its line breaks were set for the button).
        std::string answer = LocalizationManager::Translate(right == 1 ? q.answer1 : q.answer2);
        std::replace(answer.begin(), answer.end(), '\n', ' ');
        // The answer follows the key after a ';', so "Blue\nwhale" is passed as ";Blue whale".
        SetLabelKey(*l, std::string(RIGHT_ANSWER_KEY) + ";" + answer);
        l->gameObject().SetActive(true);
    }
    // Answer 2 is button 1 in the list. With a shorter list the colouring is skipped, but the
    // sentence above still shows.
    if (static_cast<size_t>(right) <= quiz->m_answerButtons.size())
        if (Button* b = quiz->m_answerButtons[static_cast<size_t>(right - 1)].Get())
            if (AnswerUI* a = b->gameObject().GetComponent<AnswerUI>()) a->ChangeButtonColor({0.45f, 0.9f, 0.35f, 1.f});
}

void AnswerUI::OnClick() {
    // Locked before the check, so a second tap cannot be judged as another answer.
    if (QuizUI* quiz = QuizUI::Instance()) quiz->DisableAnswerButtons();
    Image* image = gameObject().GetComponent<Image>();
    // Read before the check and put back after a wrong verdict, so a tint set in between does not
    // stay.
    const Color before = image ? image->color : Color::White();
    QuizManager* manager = QuizManager::Instance();
    UIController* ui = UIController::FindInScene();
    // A missing manager counts as a wrong answer; ShowRightAnswer then returns at once.
    if (manager && manager->CheckAnswer(m_answerIndex)) {
        ShowVerdict(CORRECT_KEY, {0.f, 1.f, 0.f, 1.f});
        if (ui) ui->HideQuizOverlay(true);
        if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->SetIsUIPanelOpened(false);
        if (PlayerController* p = PlayerController::FindInScene()) p->ResetPlayerToPreviousTarget();
        return;
    }
    ShowVerdict(WRONG_KEY, {1.f, 0.f, 0.f, 1.f});
    if (image) image->color = before;
    ShowRightAnswer();
    if (ui) ui->HideQuizOverlay(false);
}

void AnswerUI::ChangeButtonColor(Color color) {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) return;
    // The lambdas outlive this call, so they hold a Ref and cope with an image that has gone.
    Ref<Image> ref(image);
    auto get = [ref] { return ref ? ref->color : Color::White(); };
    auto set = [ref](Color c) {
        if (Image* i = ref.Get()) i->color = c;
    };
    // Half a second to the colour, then half a second to white, whatever the tint was before.
    Tweens::To(get, set, color, 0.5f)
        ->SetEase(Ease::InOutSine)
        .SetLink(gameObject().LifeToken())
        .OnComplete([get, set, token = gameObject().LifeToken()] {
            // The second tween is started only if the button's object still exists.
            if (token.expired()) return;
            Tweens::To(get, set, Color::White(), 0.5f)->SetEase(Ease::InOutSine).SetLink(token);
        });
}

}  // namespace gecko
