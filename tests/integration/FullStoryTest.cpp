#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/TestEnv.h"

// The whole story, from a fresh data folder, through the real command line:
// the bot plays every stage and the dump says the game is complete.
TEST(FullStory, TheBotPlaysTheWholeStoryInOneRun) {
    gecko::test::TempDir dir;
    std::filesystem::path dump = dir.Path() / "out.json";
    std::string cmd = std::string("\"") + GECKO_TEST_BINARY_DIR + "/gecko\" --headless --story --autoplay --data-dir \"" +
                      (dir.Path() / "data").string() + "\" --dump-state \"" + dump.string() + "\" > \"" +
                      (dir.Path() / "log.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << gecko::test::ReadFile(dir.Path() / "log.txt");
    auto j = nlohmann::json::parse(gecko::test::ReadFile(dump), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["preferences"].value("GAME_COMPLETE", 0), 1);
    // Every stage was reached, in order.
    int lastStage = 0;
    for (const auto& e : j["progress"]) {
        EXPECT_GE(e["stage"].get<int>(), lastStage);
        lastStage = e["stage"].get<int>();
    }
    EXPECT_GE(lastStage, 4);
}
