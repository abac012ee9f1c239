#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "app/StateHash.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "support/FixtureTaps.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;


// The fixture story played by a fixed tap script with a fixed seed: the hash covers every
// object's position every ten frames and the stored progress at the end. Any change to the
// simulation moves it; when a change is meant, run this test, check the new outcome is the
// one wanted, and store the hash it prints.
TEST(GoldenRun, TheFixtureStoryKeepsItsStateHash) {
    struct RootGuard {
        ~RootGuard() { Resources::SetRoot(Resources::DefaultRoot()); }
    } guard;
    TempDir data;
    // Uneven gaps on both sides: the run finishes the story and takes one hit on the way.
    AppOptions o = UnevenFixtureRun(data);
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    StateHash h;
    for (int frame = 1; frame <= 1800; ++frame) {
        app.RunFrames(1);
        h.AfterFrame(app.GetEngine(), frame);
    }
    h.FoldPreferences();
    const int stage = PreferenceStore::Instance().GetInt("STAGE_INDEX");
    const int level = PreferenceStore::Instance().GetInt("LEVEL_INDEX");
    const int shields = PreferenceStore::Instance().GetInt("REMAINING_LIFE");
    app.Shutdown();

    constexpr uint64_t kExpected = 0x02b106ca52a8f65full;
    EXPECT_EQ(h.Value(), kExpected) << "state hash " << h.Hex() << " (run ended on stage "
                                  << stage << ", level " << level << ", " << shields << " shields)";
}
