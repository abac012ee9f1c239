/*
 * Tests how quiz questions are picked, filtered and answered. QuizSO walks its list with an index
 * kept in PreferenceStore, so the order survives between quiz objects; DropMalformed cleans the
 * list and logs the faulty fields; QuizManager fetches a question, hands it to a display callback
 * and checks answers against it.
 */
#include <gtest/gtest.h>

#include "engagement/QuizManager.h"
#include "engagement/QuizSO.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TestEnv.h"

namespace gecko {
namespace {

// An empty key leaves only the question text empty, since the answers still get their suffixes;
// that makes an entry with a single faulty field.
QuestionModel Question(const std::string& key, int right = 1) { return {key, key + "_A1", key + "_A2", right}; }

TEST(Quiz, QuestionsComeInOrderAndAStoredIndexPastTheEndStartsOver) {
    test::HeadlessTestEnv env;
    struct Case {
        int stored;
        const char* asked;
        int storedAfter;
    };
    // The stored value is the next index to ask, saved as asked + 1. With three questions, 2 asks
    // Q2 and stores 3; that 3 is past the end, so the next call asks Q0 and stores 1. Negative
    // values start over too.
    const Case cases[] = {{0, "Q0", 1}, {2, "Q2", 3}, {3, "Q0", 1}, {7, "Q0", 1}, {-4, "Q0", 1}};
    for (const Case& c : cases) {
        QuizSO quiz;
        quiz.questions = {Question("Q0"), Question("Q1"), Question("Q2")};
        PreferenceStore::Current().SetInt(QuizSO::CURRENT_QUESTION_INDEX, c.stored);
        std::optional<QuestionModel> q = quiz.GetQuestion();
        ASSERT_TRUE(q) << c.stored;
        EXPECT_EQ(q->question, c.asked) << c.stored;
        EXPECT_EQ(PreferenceStore::Current().GetInt(QuizSO::CURRENT_QUESTION_INDEX), c.storedAfter) << c.stored;
    }
    QuizSO empty;
    PreferenceStore::Current().SetInt(QuizSO::CURRENT_QUESTION_INDEX, 2);
    EXPECT_FALSE(empty.GetQuestion());
    EXPECT_EQ(PreferenceStore::Current().GetInt(QuizSO::CURRENT_QUESTION_INDEX), 2) << "nothing asked, nothing moved";
}

TEST(Quiz, MalformedQuestionsAreLoggedWithTheirFieldAndSkipped) {
    test::HeadlessTestEnv env;
    QuizSO quiz;
    // Entries 1, 2 and 3 each break one rule: no question, no first answer, a right answer outside
    // 1 to 2. Q0 and Q4 remain.
    quiz.questions = {Question("Q0"), Question(""), {"Q2", "", "Q2_A2", 1}, Question("Q3", 0), Question("Q4", 2)};
    LogCapture log;
    EXPECT_EQ(quiz.DropMalformed("Config/QuizSO.json"), 3);
    ASSERT_EQ(quiz.questions.size(), 2u);
    EXPECT_EQ(quiz.questions[1].question, "Q4");
    // Logged paths use the positions in the original list, so they match the file even after
    // earlier entries are dropped.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Config/QuizSO.json: /questions/1/question"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Config/QuizSO.json: /questions/2/answer1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Config/QuizSO.json: /questions/3/correctAnswerIndex: expected 1 or 2"));
}

TEST(Quiz, TheManagerChecksTheAnswerAgainstTheQuestionOnScreen) {
    test::HeadlessTestEnv env;
    QuizSO& quiz = env.engine.Assets().Create<QuizSO>("QuizSO");
    quiz.questions = {Question("Q0", 2)};
    auto& manager = env.engine.CreateObject("QuizManager").AddComponent<QuizManager>();
    manager.m_quizSO = &quiz;
    std::vector<std::string> shown;
    manager.m_showQuestion = [&](const QuestionModel& q) { shown.push_back(q.question); };
    // Even the number that will be right is refused until a question has been loaded.
    EXPECT_FALSE(manager.CheckAnswer(2)) << "no question yet";
    manager.LoadNextQuestion();
    EXPECT_EQ(shown, std::vector<std::string>{"Q0"});
    EXPECT_TRUE(manager.CheckAnswer(2));
    EXPECT_FALSE(manager.CheckAnswer(1));
    // With the list emptied, the manager must still judge the answer by the question it loaded
    // before, without showing anything new.
    quiz.questions.clear();
    manager.LoadNextQuestion();
    EXPECT_EQ(shown.size(), 1u) << "no question: the screen keeps what it showed";
    EXPECT_TRUE(manager.CheckAnswer(2));
}

}  // namespace
}  // namespace gecko
