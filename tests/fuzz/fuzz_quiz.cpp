// The quiz table (Config/QuizSO.json): what is kept after the drop can be asked.
#include "FuzzSupport.h"
#include "engagement/QuizSO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    QuizSO quiz = fuzz::ReadAndRoundTrip<QuizSO>(fuzz::Text(data, size), "Config/QuizSO.json");
    quiz.DropMalformed("Config/QuizSO.json");
    for (const QuestionModel& q : quiz.questions)
        if (q.question.empty() || q.answer1.empty() || q.answer2.empty() ||
            (q.correctAnswerIndex != QuizSO::FIRST_ANSWER_INDEX && q.correctAnswerIndex != QuizSO::SECOND_ANSWER_INDEX))
            fuzz::Fail("a question kept that cannot be asked", q.question);
    return 0;
}
