#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/resources/ParseOnce.h"

using namespace gecko;

namespace {

// Counts its runs; "bad" logs an error as a reader of a bad file does, "broken" fails.
struct CountingParse {
    int* runs;
    bool operator()(const std::string& text, std::string& out) const {
        ++*runs;
        if (text == "bad") Log::Error("layout.json: /m_artInfos/0/m_layer: not a layer");
        out = "parsed " + text;
        return text != "broken";
    }
};

TEST(ParseOnce, SameTextParsesOnceAndEveryChangeOrProblemParsesAgain) {
    int runs = 0;
    std::string out;
    const std::string file = "ParseOnceTest/" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());

    EXPECT_TRUE(ParseOnce(std::string("a"), file, out, CountingParse{&runs}));
    EXPECT_TRUE(ParseOnce(std::string("a"), file, out, CountingParse{&runs}));
    EXPECT_EQ(out, "parsed a");
    EXPECT_EQ(runs, 1) << "the same text of the same file is not parsed again";

    EXPECT_TRUE(ParseOnce(std::string("b"), file, out, CountingParse{&runs}));
    EXPECT_EQ(out, "parsed b");
    EXPECT_TRUE(ParseOnce(std::string("a"), file + "/other", out, CountingParse{&runs}));
    EXPECT_EQ(runs, 3) << "a changed file and another file are parsed";

    // A file with problems is reported at every read, and a failed parse says so every time.
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ParseOnce(std::string("bad"), file, out, CountingParse{&runs}));
        EXPECT_FALSE(ParseOnce(std::string("broken"), file, out, CountingParse{&runs}));
    }
    EXPECT_EQ(log.Count("layout.json: /m_artInfos/0/m_layer"), 2);
    EXPECT_EQ(runs, 7);
}

}  // namespace
