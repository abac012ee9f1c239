/*
 * Draws collectibles from the manager and spawns ants in a test environment, checking that kinds
 * sit at fixed indexes, random draws are even and a new bug turns only slightly. Each test builds
 * its GameTestEnv before asking the static GameStateManager for the manager.
 */
#include <gtest/gtest.h>

#include <map>

#include "foundation/GameStateManager.h"
#include "hazards/BugController.h"
#include "hazards/CollectiblesManager.h"
#include "platform/core/Random.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

TEST(Bugs, KindsByIndexAndUniformDraw) {
    GameTestEnv env;
    CollectiblesManager* c = GameStateManager::CollectiblesManager();
    EXPECT_EQ(c->GetCollectible(0), COLLECTIBLE_TYPE::NONE);
    EXPECT_EQ(c->GetCollectible(3), COLLECTIBLE_TYPE::CRICKET);
    EXPECT_EQ(c->GetCollectible(9), COLLECTIBLE_TYPE::ANT);
    EXPECT_EQ(c->GetCollectiblesList().front(), COLLECTIBLE_TYPE::NONE);
    // A fixed seed gives the same counts on each run.
    Random::Seed(7);
    std::map<COLLECTIBLE_TYPE, int> counts;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) ++counts[c->GetRandomCollectible()];
    ASSERT_EQ(counts.size(), 4u);
    // Four kinds share 8000 draws: 2000 each, within 320.
    for (auto& [kind, n] : counts) EXPECT_NEAR(n, draws / 4, draws / 25) << static_cast<int>(kind);
}

TEST(Bugs, EveryKindHasAVariantAndABugTurnsWithinThirtyDegrees) {
    GameTestEnv env;
    CollectiblesManager* c = GameStateManager::CollectiblesManager();
    for (COLLECTIBLE_TYPE t : {COLLECTIBLE_TYPE::ANT, COLLECTIBLE_TYPE::TERMITE, COLLECTIBLE_TYPE::CRICKET}) {
        ASSERT_NE(c->Find(t), nullptr);
        EXPECT_FALSE(c->Find(t)->m_templateVariants.empty());
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* bug = env.engine.Instantiate(c->Find(COLLECTIBLE_TYPE::ANT)->m_templateVariants[0]);
        // Tilted before the frame runs, so the check below can show that the turn about y leaves x
        // alone.
        bug->transform().SetEulerAngles({10, 0, 0});
        env.Frames(1);
        Vector3 e = bug->transform().EulerAngles();
        // Folds angles above 180 to negative ones: 350 becomes -10, which is inside the limit.
        float y = e.y > 180 ? e.y - 360 : e.y;
        EXPECT_LE(std::fabs(y), BugController::MAX_ROTATION_ANGLE + 1e-3f);
        EXPECT_NEAR(e.x, 10.f, 1e-3f) << "x is kept";
    }
}
