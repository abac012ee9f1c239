#pragma once

#include <functional>
#include <optional>

#include "engagement/QuizSO.h"
#include "foundation/Singleton.h"

namespace gecko {

// The play scene's quiz: takes the next question from the asset and hands it to the screen.
class QuizManager : public Singleton<QuizManager> {
public:
    static constexpr const char* kTypeName = "QuizManager";

    Ref<QuizSO> m_quizSO;
    std::optional<QuestionModel> m_currentQuestionModel;
    // The screen that shows a question (QuizUI.LoadQuestion), set by the scene.
    std::function<void(const QuestionModel&)> m_showQuestion;

    void LoadNextQuestion();
    bool CheckAnswer(int answerIndex) const;
    // Whether a failure can be asked anything at all.
    bool HasQuestions() const;
    const char* TypeName() const override { return kTypeName; }
};

}  // namespace gecko
