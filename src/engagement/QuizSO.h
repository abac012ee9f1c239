#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"

namespace gecko {

// One two-choice question. The texts are localisation keys; correctAnswerIndex
// is the m_answerIndex of the right answer button (1 or 2; 0 until read, so a question
// whose right answer is missing or unreadable is never asked).
struct QuestionModel {
    std::string question;
    std::string answer1;
    std::string answer2;
    int correctAnswerIndex = 0;

    template <class V>
    void Reflect(V& v) {
        v.Field("question", question);
        v.Field("answer1", answer1);
        v.Field("answer2", answer2);
        v.Field("correctAnswerIndex", correctAnswerIndex);
    }
};

// The question asset: asked in list order, the next index kept across launches.
class QuizSO : public Asset {
public:
    static constexpr const char* kTypeName = "QuizSO";
    static constexpr const char* CURRENT_QUESTION_INDEX = "CURRENT_QUESTION_INDEX";
    static constexpr int FIRST_ANSWER_INDEX = 1;
    static constexpr int SECOND_ANSWER_INDEX = 2;

    std::vector<QuestionModel> questions;
    int m_currentQuestionIndex = 0;
    PersistentInt m_currentQuestionPersistent{CURRENT_QUESTION_INDEX, 0};

    template <class V>
    void Reflect(V& v) {
        v.Field("questions", questions);
    }

    // Drops (and logs, with the file and the field) every question that cannot be asked:
    // an empty text or a right answer that is neither button. Returns how many were dropped.
    int DropMalformed(const std::string& sourceFile);
    // The next question, advancing the stored index; a stored index past the end starts
    // over at the first. None when the asset holds no question.
    std::optional<QuestionModel> GetQuestion();
    bool HasQuestions() const { return !questions.empty(); }
};

}  // namespace gecko
