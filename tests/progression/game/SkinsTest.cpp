/*
 * Runs the skins manager against a preference store that each test clears and fills itself, then
 * checks what Init() and the unlock calls leave in the store, in the skin list and in the log. The
 * skin list and the stored keys have to be in place before Init(), which validates the records,
 * settles the equipped skin and, when asked to, catches up on earlier progress. Most tests share
 * one list of five skins covering the default, free and priced story skins and both endless kinds.
 */
#include <gtest/gtest.h>

#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/SkinsManager.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

TEST(Skins, FreshInstallEquipsTheFirstSkinAndStoryStagesUnlockOnce) {
    GameTestEnv env;
    SkinsManager* s = GameStateManager::SkinsManager();
    SkinSO base, story2, endless;
    story2.m_skinID = 1;
    story2.m_unlockMode = SKIN_UNLOCK_MODE::STORY;
    story2.m_stage = STAGES::STAGE_2;
    endless.m_skinID = 2;
    endless.m_unlockMode = SKIN_UNLOCK_MODE::ENDLESS;
    endless.m_travelledDistance = 500;
    s->m_skinsSO = {base, story2, endless};
    PreferenceStore::Current().DeleteAll();
    s->Init();
    EXPECT_EQ(PreferenceStore::Current().GetInt("CURRENT_SELECTED_SKIN", -1), 0);
    EXPECT_EQ(&s->GetCurrentSkinSO(), &s->m_skinsSO[0]);
    s->CheckUnlockedSkinInStory(1);
    EXPECT_FALSE(s->HasUnlockedSkin(1));
    s->CheckUnlockedSkinInStory(2);
    EXPECT_TRUE(s->HasUnlockedSkin(1));
    EXPECT_TRUE(s->ShouldDisplaySkinNotification(1));
    s->PlayedSkinNotification(1);
    s->CheckUnlockedSkinInStory(2);
    EXPECT_FALSE(s->ShouldDisplaySkinNotification(1)) << "a shown notification is never raised again";
    s->CheckUnlockedSkinByDistance(499, 1);
    EXPECT_FALSE(s->HasUnlockedSkin(2));
    // 600 is beyond the 500 needed, so only the stage number can hold the unlock back.
    s->CheckUnlockedSkinByDistance(600, 2);
    EXPECT_FALSE(s->HasUnlockedSkin(2)) << "another endless stage";
    s->CheckUnlockedSkinByDistance(500, 1);
    EXPECT_TRUE(s->HasUnlockedSkin(2));
}

namespace {

// Default (free), a free story skin of stage 1, a priced story skin of stage 2, an endless
// distance skin (500 in stage 1) and an endless perfect-distance skin (750.9 in stage 2).
std::vector<SkinSO> FiveSkins() {
    std::vector<SkinSO> v(5);
    // Each id equals its index, which the tests rely on when they use one number both to look up a
    // record and to name a stored key.
    for (int i = 0; i < 5; ++i) v[static_cast<size_t>(i)].m_skinID = i;
    v[1].m_unlockMode = SKIN_UNLOCK_MODE::STORY;
    v[2].m_unlockMode = SKIN_UNLOCK_MODE::STORY;
    v[2].m_stage = STAGES::STAGE_2;
    v[2].m_price = 300;
    v[3].m_unlockMode = SKIN_UNLOCK_MODE::ENDLESS;
    v[3].m_travelledDistance = 500;
    v[4].m_unlockMode = SKIN_UNLOCK_MODE::ENDLESS;
    v[4].m_endlessModeStage = STAGES::STAGE_2;
    // The fraction matters: a run of 750 falls just short, while the lock message shows the limit
    // as 750.
    v[4].m_perfectTravelledDistance = 750.9f;
    return v;
}

}  // namespace

// What the store may hold when the game starts, and what is equipped after it.
TEST(Skins, AStoredSkinThePlayerCannotWearIsReplacedByTheDefault) {
    struct Case {
        const char* what;
        int stored;
        std::vector<std::string> flags;  // keys stored as 1
        int equipped;
        const char* logged;  // "" when nothing is wrong
    };
    // A free skin needs just its unlocked flag, but a priced one needs the bought flag too, and
    // neither flag is enough without the other. Any stored skin that fails this falls back to 0.
    const Case cases[] = {
        {"the default", 0, {}, 0, ""},
        {"past the last skin", 9, {}, 0, "the stored equipped skin 9 is not a configured skin"},
        {"negative", -1, {}, 0, "the stored equipped skin -1 is not a configured skin"},
        {"still locked", 1, {}, 0, "the stored equipped skin 1 is not unlocked"},
        {"unlocked and free", 1, {"SKIN_UNLOCKED1"}, 1, ""},
        {"unlocked, priced, never bought", 2, {"SKIN_UNLOCKED2"}, 0, "the stored equipped skin 2 is not unlocked"},
        {"unlocked and bought", 2, {"SKIN_UNLOCKED2", "SKIN_BOUGHT2"}, 2, ""},
        {"bought but locked", 2, {"SKIN_BOUGHT2"}, 0, "the stored equipped skin 2 is not unlocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameTestEnv env;
        SkinsManager* s = GameStateManager::SkinsManager();
        s->m_skinsSO = FiveSkins();
        PreferenceStore& p = PreferenceStore::Current();
        p.DeleteAll();
        p.SetInt("CURRENT_SELECTED_SKIN", c.stored);
        for (const std::string& k : c.flags) p.SetInt(k, 1);
        // The capture starts after the setup, so the log checks below see what Init() writes and
        // nothing from preparing the store.
        LogCapture log;
        s->Init();
        // The fallback of -5 is neither a stored nor an expected value in the table, so a missing
        // key can't pass as a correct one.
        EXPECT_EQ(p.GetInt("CURRENT_SELECTED_SKIN", -5), c.equipped) << "stored";
        EXPECT_EQ(&s->GetCurrentSkinSO(), &s->m_skinsSO[static_cast<size_t>(c.equipped)]) << "what play reads";
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        } else {
            // A case without a message demands a silent Init(), not merely the absence of one
            // particular error.
            EXPECT_TRUE(log.Entries().empty());
        }
    }
}

TEST(Skins, RecordsThatCannotBeUsedAreMendedAndNamed) {
    GameTestEnv env;
    SkinsManager* s = GameStateManager::SkinsManager();
    s->m_skinsSO = FiveSkins();
    // Init() corrects the records in the manager's own list, so the same entries are read back
    // afterwards: -50 becomes 0 and a size of 0 becomes 1.
    s->m_skinsSO[2].m_price = -50;
    s->m_skinsSO[3].m_size = 0.f;
    PreferenceStore::Current().DeleteAll();
    LogCapture log;
    s->Init();
    EXPECT_EQ(s->m_skinsSO[2].m_price, 0) << "a negative price would pay the buyer";
    EXPECT_EQ(s->m_skinsSO[3].m_size, 1.f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Config/SkinsManager.json: skin 2 () has a negative price"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Config/SkinsManager.json: skin 3 () has a size of 0"));
}

TEST(Skins, EndlessDistancesUnlockOnlyTheirOwnKindAndStage) {
    GameTestEnv env;
    SkinsManager* s = GameStateManager::SkinsManager();
    s->m_skinsSO = FiveSkins();
    PreferenceStore::Current().DeleteAll();
    s->Init();
    s->CheckUnlockedSkinByPerfectDistance(800, 1);
    EXPECT_FALSE(s->HasUnlockedSkin(4)) << "stage 2's skin, stage 1 played";
    // One call covers two refusals: skin 4 wants a perfect distance, and skin 3 wants a plain one
    // but in stage 1.
    s->CheckUnlockedSkinByDistance(800, 2);
    EXPECT_FALSE(s->HasUnlockedSkin(4)) << "a distance never unlocks a perfect-distance skin";
    EXPECT_FALSE(s->HasUnlockedSkin(3));
    s->CheckUnlockedSkinByPerfectDistance(750, 2);
    EXPECT_FALSE(s->HasUnlockedSkin(4)) << "750 < 750.9";
    s->CheckUnlockedSkinByPerfectDistance(751, 2);
    EXPECT_TRUE(s->HasUnlockedSkin(4));
    // The list holds pending notices only. Marking them as played empties it without taking the
    // unlock away.
    EXPECT_EQ(s->GetUnlockedSkinNotifications(), std::vector<int>{4});
    s->InitPlayedSkinNotifications();
    EXPECT_TRUE(s->GetUnlockedSkinNotifications().empty());
    EXPECT_FALSE(s->HasUnlockedSkin(0)) << "the default needs no unlock";
}

TEST(Skins, StartUpCatchesUpStoryAndEndlessProgress) {
    GameTestEnv env;
    SkinsManager* s = GameStateManager::SkinsManager();
    s->m_skinsSO = FiveSkins();
    s->m_initializeUnlockedSkinsAtStart = true;
    int askedStage = 0;
    // The callback stands in for the saved best distances: 640 in stage 1 and nothing elsewhere.
    // It remembers the last stage asked for, so a later query for skin 4's stage 2 would show up
    // as 2.
    s->m_stageBestDistance = [&](int stage) {
        askedStage = stage;
        return stage == 1 ? 640 : 0;
    };
    PreferenceStore& p = PreferenceStore::Current();
    p.DeleteAll();
    p.SetInt("STAGE_INDEX", 2);  // playing stage 2: stage 1 is done
    s->Init();
    EXPECT_TRUE(s->HasUnlockedSkin(1));
    EXPECT_FALSE(s->HasUnlockedSkin(2));
    EXPECT_TRUE(s->HasUnlockedSkin(3)) << "640 run in endless stage 1, 500 needed";
    EXPECT_EQ(askedStage, 1);
    EXPECT_FALSE(s->HasUnlockedSkin(4)) << "perfect-distance skins are not caught up";
    // The index alone would mean no stage is done, so skin 2 can only come from the completion
    // flag. Init() must run again for the changed keys to take effect.
    p.SetInt("STAGE_INDEX", 0);
    p.SetInt("GAME_COMPLETE", 1);
    s->Init();
    EXPECT_TRUE(s->HasUnlockedSkin(2)) << "the whole story done";
}

TEST(Skins, LockMessagesNeighboursAndTheTestingOperations) {
    GameTestEnv env;
    SkinsManager* s = GameStateManager::SkinsManager();
    s->m_skinsSO = FiveSkins();
    // Moving skin 3 to 750.9 in stage 2 shows that the message cuts the fraction and does not
    // round up to 751. The key form carries the same two values, separated by semicolons.
    s->m_skinsSO[3].m_travelledDistance = 750.9f;
    s->m_skinsSO[3].m_endlessModeStage = STAGES::STAGE_2;
    PreferenceStore::Current().DeleteAll();
    s->Init();
    EXPECT_EQ(s->DisplayLockStateMessage(2), "Complete stage 2 to unlock the skin");
    EXPECT_EQ(s->DisplayLockStateMessage(3), "Travel 750 distance in endless mode stage 2 to unlock the skin");
    EXPECT_EQ(s->DisplayLockStateMessage(4),
              "Travel a perfect distance of 750 in endless mode stage 2  to unlock the skin");
    EXPECT_EQ(s->DisplayLockStateMessage(0), "Not found");
    EXPECT_EQ(s->LockStateMessageKey(3), "SKIN_LOCKED_ENDLESS_DISTANCE;750;2");
    // Neighbours wrap around at both ends of the five skins: after 4 comes 0, and before 0 comes
    // 4.
    EXPECT_EQ(s->GetNextSkinIndex(4), 0);
    EXPECT_EQ(s->GetPreviousSkinIndex(0), 4);
    EXPECT_EQ(s->GetNextSkinIndex(1), 2);

    s->UnlockAllSkins();
    for (int id = 0; id < 5; ++id) EXPECT_TRUE(s->HasUnlockedSkin(id));
    EXPECT_TRUE(s->GetUnlockedSkinNotifications().empty()) << "unlocked without notices";
    // Buying and equipping a skin first gives the reset a bought flag and a selection other than
    // the default to clear.
    s->BuySkin(2);
    s->EquipSkin(2);
    s->ResetAllSkins();
    for (int id = 0; id < 5; ++id) {
        EXPECT_FALSE(s->HasUnlockedSkin(id));
        EXPECT_FALSE(s->HasBoughtSkin(id));
        EXPECT_FALSE(PreferenceStore::Current().HasKey("SKIN_UNLOCKED_NOTIFICATION" + std::to_string(id)));
    }
    EXPECT_EQ(s->GetEquipedSkinID(), 0);
    // The default skin counts as owned even though its unlocked flag was just found to be unset.
    EXPECT_TRUE(s->IsSkinOwned(0));
    EXPECT_FALSE(s->IsSkinOwned(1));
}
