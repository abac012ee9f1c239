/*
 * Holds the current question and checks answers against it; LoadNextQuestion must have found a
 * question before CheckAnswer can return true, since without one every answer counts as wrong.
 */
#include "engagement/QuizManager.h"

namespace gecko {

void QuizManager::LoadNextQuestion() {
    QuizSO* so = m_quizSO.Get();
    std::optional<QuestionModel> next = so ? so->GetQuestion() : std::nullopt;
    // No question: the labels keep what they showed.
    if (!next) return;
    m_currentQuestionModel = next;
    if (m_showQuestion) m_showQuestion(*m_currentQuestionModel);
}

bool QuizManager::CheckAnswer(int answerIndex) const {
    return m_currentQuestionModel && answerIndex == m_currentQuestionModel->correctAnswerIndex;
}

bool QuizManager::HasQuestions() const {
    const QuizSO* so = m_quizSO.Get();
    return so && so->HasQuestions();
}

}  // namespace gecko
