/*
 * Walks one skins manager from an empty preference store through story and endless unlocks, with
 * each check building on the state left by the one before. Skin ids match their positions in the
 * list, and the store must be cleared before Init(), which writes the default selection.
 */
#include <gtest/gtest.h>

#include "foundation/GameStateManager.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/SkinsManager.h"
#include "support/TestEnv.h"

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
    PreferenceStore::Instance().DeleteAll();
    s->Init();
    EXPECT_EQ(PreferenceStore::Instance().GetInt("CURRENT_SELECTED_SKIN", -1), 0);
    EXPECT_EQ(&s->GetCurrentSkinSO(), &s->m_skinsSO[0]);
    s->CheckUnlockedSkinInStory(1);
    EXPECT_FALSE(s->HasUnlockedSkin(1));
    s->CheckUnlockedSkinInStory(2);
    EXPECT_TRUE(s->HasUnlockedSkin(1));
    EXPECT_TRUE(s->ShouldDisplaySkinNotification(1));
    s->PlayedSkinNotification(1);
    // The stage is completed again after its notification was shown, so the unlock stays but the
    // notice must not return.
    s->CheckUnlockedSkinInStory(2);
    EXPECT_FALSE(s->ShouldDisplaySkinNotification(1)) << "a shown notification is never raised again";
    s->CheckUnlockedSkinByDistance(499, 1);
    EXPECT_FALSE(s->HasUnlockedSkin(2));
    s->CheckUnlockedSkinByDistance(600, 2);
    EXPECT_FALSE(s->HasUnlockedSkin(2)) << "another endless stage";
    // Reaching exactly 500 is enough; the limit is inclusive.
    s->CheckUnlockedSkinByDistance(500, 1);
    EXPECT_TRUE(s->HasUnlockedSkin(2));
}
