#include "engagement/QuizSO.h"

#include "platform/core/Log.h"

namespace gecko {

int QuizSO::DropMalformed(const std::string& sourceFile) {
    std::vector<QuestionModel> kept;
    int dropped = 0;
    for (size_t i = 0; i < questions.size(); ++i) {
        const QuestionModel& q = questions[i];
        std::string bad;
        if (q.question.empty()) bad = "question";
        else if (q.answer1.empty()) bad = "answer1";
        else if (q.answer2.empty()) bad = "answer2";
        else if (q.correctAnswerIndex != FIRST_ANSWER_INDEX && q.correctAnswerIndex != SECOND_ANSWER_INDEX)
            bad = "correctAnswerIndex";
        if (bad.empty()) {
            kept.push_back(q);
            continue;
        }
        ++dropped;
        Log::Error(sourceFile + ": /questions/" + std::to_string(i) + "/" + bad +
                   (bad == "correctAnswerIndex" ? ": expected 1 or 2" : ": expected a text key") +
                   "; the question is skipped");
    }
    questions = std::move(kept);
    return dropped;
}

std::optional<QuestionModel> QuizSO::GetQuestion() {
    if (questions.empty()) return std::nullopt;
    int index = m_currentQuestionPersistent.Get();
    // A negative index (a hand-edited store) starts over too.
    if (index > static_cast<int>(questions.size()) - 1 || index < 0) {
        index = 0;
        m_currentQuestionPersistent.Set(0);
    }
    m_currentQuestionPersistent.Set(index + 1);
    m_currentQuestionIndex = index + 1;
    return questions[static_cast<size_t>(index)];
}

}  // namespace gecko
