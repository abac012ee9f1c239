#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestEnv.h"

// The whole story, from a fresh data folder, through the real command line: the bot plays every
// stage, meets the ending and the game-complete screen, and its button leads back to the menu.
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
    EXPECT_EQ(lastStage, 4);
    std::vector<std::string> log;
    for (const auto& e : j["screenLog"]) log.push_back(e["screen"].get<std::string>());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "GameCompleteOverlay") << "the last screen of the story";
    EXPECT_EQ(std::count(log.begin(), log.end(), "EndlessStageUnlockedOverlay"), 4) << "one notice per stage end";
    EXPECT_EQ(j["scene"], "Main_Game_Menu_Screen") << "its button was pressed";
    EXPECT_EQ(j["preferences"].value("STAGE_INDEX", 0), 1) << "and the story starts over";
    EXPECT_EQ(j["gameComplete"], true);
}
