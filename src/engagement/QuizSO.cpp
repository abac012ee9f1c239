/*
 * Filters the loaded questions and deals them out in list order through a persistent index that
 * wraps to the start.
 */
#include "engagement/QuizSO.h"

#include "engagement/DropInvalid.h"

namespace gecko {

int QuizSO::DropMalformed(const std::string& sourceFile) {
    return DropInvalid(questions, sourceFile, "questions", "the question is skipped", [](const QuestionModel& q) {
        if (q.question.empty()) return std::string("question: expected a text key");
        if (q.answer1.empty()) return std::string("answer1: expected a text key");
        if (q.answer2.empty()) return std::string("answer2: expected a text key");
        if (q.correctAnswerIndex != FIRST_ANSWER_INDEX && q.correctAnswerIndex != SECOND_ANSWER_INDEX)
            return std::string("correctAnswerIndex: expected 1 or 2");
        return std::string();
    });
}

std::optional<QuestionModel> QuizSO::GetQuestion() {
    if (questions.empty()) return std::nullopt;
    int index = m_currentQuestionPersistent.Get();
    // A negative index (a hand-edited store) starts over too.
    if (index > static_cast<int>(questions.size()) - 1 || index < 0) {
        index = 0;
        m_currentQuestionPersistent.Set(0);
    }
    // The stored value is the index of the question after this one and may equal the list size.
    // With 3 questions the calls return entries 0, 1 and 2 and leave 3, which the check above
    // turns back into 0 on the next call.
    m_currentQuestionPersistent.Set(index + 1);
    m_currentQuestionIndex = index + 1;
    return questions[static_cast<size_t>(index)];
}

}  // namespace gecko
