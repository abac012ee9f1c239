/*
 * Covers the two ways progress is kept: single values in the preference store, which each object
 * caches for itself, and a whole record in a JSON file under the data folder. The file tests go
 * through saving, loading and deleting, then through a damaged file and a folder that cannot be
 * created. Failures come back as an empty result or false, with a log entry.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/DataPersistentManager.h"
#include "foundation/PersistentMember.h"
#include "platform/core/Log.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;

namespace {
struct SaveRecord {
    int m_level = 0;
    std::vector<float> m_values;
    // One function describes the fields for both reading and writing. The names given are the keys
    // in the file.
    template <class V>
    void Reflect(V& v) {
        v.Field("m_level", m_level);
        v.Field("m_values", m_values);
    }
};
}  // namespace

TEST(Persistence, ObjectsCacheOnTheirOwn) {
    test::GameTestEnv env;
    auto* dpm = GameStateManager::DataPersistentManager();
    // Built before the 3 is stored and yet it returns 3, so the store is read at the first Get and
    // not on construction.
    PersistentInt early("STAGE_INDEX", 1);
    PreferenceStore::Current().SetInt("STAGE_INDEX", 3);
    EXPECT_EQ(early.Get(), 3);
    dpm->ClearStageSave();
    EXPECT_EQ(early.Get(), 3) << "an object that already read keeps its value";
    EXPECT_EQ(PersistentInt("STAGE_INDEX", 1).Get(), 1);
    // The default is 9, so the 1 must have been stored by ClearStageSave.
    EXPECT_EQ(PersistentInt("LEVEL_INDEX", 9).Get(), 1);
}

TEST(Persistence, SaveFileRoundTripsWhateverPathIsPassed) {
    test::GameTestEnv env;
    auto* dpm = GameStateManager::DataPersistentManager();
    LogCapture cap;
    EXPECT_FALSE(dpm->LoadData<SaveRecord>("Save\\Upgrades\\upgrade").has_value());
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "The data hasn't been loaded"));

    SaveRecord r;
    r.m_level = 4;
    // Both values are exact in binary, so comparing them for equality after the round trip is
    // sound.
    r.m_values = {0.5f, 1.25f};
    ASSERT_TRUE(dpm->SaveData("/Resources/Save/Upgrades/upgrade.json", r));
    EXPECT_TRUE(cap.Contains("The data has been saved!"));
    EXPECT_TRUE(std::filesystem::exists(env.dataDir.Path() / "upgrades" / "upgrade.json"));

    auto back = dpm->LoadData<SaveRecord>("any/other/path");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->m_level, 4);
    EXPECT_EQ(back->m_values, (std::vector<float>{0.5f, 1.25f}));
    EXPECT_TRUE(cap.Contains("Loaded data"));

    dpm->DeleteData("x");
    EXPECT_FALSE(std::filesystem::exists(env.dataDir.Path() / "upgrades" / "upgrade.json"));
    dpm->DeleteData("x");  // a missing file is not an error
}

TEST(Persistence, CorruptSaveFileIsReportedNotFatal) {
    test::GameTestEnv env;
    // The text breaks off after a complete field, yet the load must give no record at all rather
    // than one with only the level set.
    test::WriteFile(env.dataDir.Path() / "upgrades" / "upgrade.json", "{\"m_level\": 3, ");
    LogCapture cap;
    auto back = GameStateManager::DataPersistentManager()->LoadData<SaveRecord>("p");
    EXPECT_FALSE(back.has_value());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "upgrade.json"));
}

TEST(Persistence, UnwritableDataFolderMakesSaveAnswerFalse) {
    test::GameTestEnv env;
    // A regular file where the folder should be: no one, not even root, can create it.
    test::WriteFile(env.dataDir.Path() / "upgrades", "not a folder");
    LogCapture cap;
    EXPECT_FALSE(GameStateManager::DataPersistentManager()->SaveData("p", SaveRecord{}));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Unable to save data due to: "));
    EXPECT_FALSE(cap.Contains("The data has been saved!"));
}
