#pragma once

#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/math/Vector.h"

namespace gecko {

class Button;
class FeedbackSequence;
class Label;
struct QuestionModel;

// The quiz screen: the question, its two answers and their buttons.
class QuizUI : public Singleton<QuizUI> {
public:
    static constexpr const char* kTypeName = "QuizUI";

    std::vector<Ref<Button>> m_answerButtons;
    Ref<Label> m_questionText, m_answer1Text, m_answer2Text;

    // The texts are localisation keys: the labels follow the language.
    void LoadQuestion(const QuestionModel& question);
    void EnableAnswersButtons();
    void DisableAnswerButtons();
    const char* TypeName() const override { return kTypeName; }
};

// One answer button: its verdict and what a right or wrong answer leads to.
class AnswerUI : public Behaviour {
public:
    static constexpr const char* CORRECT_TEXT = "Correct";
    static constexpr const char* WRONG_TEXT = "Wrong";
    // The verdicts' localisation keys.
    static constexpr const char* CORRECT_KEY = "QUIZ_CORRECT";
    static constexpr const char* WRONG_KEY = "QUIZ_WRONG";
    static constexpr const char* RIGHT_ANSWER_KEY = "QUIZ_RIGHT_ANSWER";

    int m_answerIndex = 1;
    Ref<Label> m_answerTextFeedback;
    Ref<Label> m_rightAnswerText;  // after a wrong answer: "The answer was: ..."
    Ref<FeedbackSequence> m_answerFeedback;

    void OnClick();
    // Pulses the button's image to colour and back to white.
    void ChangeButtonColor(Color color);
    const char* TypeName() const override { return "AnswerUI"; }

private:
    void ShowVerdict(const char* key, Color color);
    // A wrong answer teaches: the right one is named and its button lights up green.
    void ShowRightAnswer();
};

// Sets a label's localisation key and shows its translation now.
void SetLabelKey(Label& label, const std::string& key);

}  // namespace gecko
