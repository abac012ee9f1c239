/*
 * Checks a single story node without loading a stage: what its collectible pays, which visual it
 * shows, how its lists and lookups answer at their edges, and how a path's scale pulses with time.
 * The node tests build a GameTestEnv first, because the managers and the node template are reached
 * through GameStateManager. The last test needs no environment, since PathController works out the
 * scale from the time it is given.
 */
#include <gtest/gtest.h>

#include "foundation/GameStateManager.h"
#include "hazards/CollectiblesManager.h"
#include "platform/path/PathCreator.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "services/SoundManager.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PathController.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

NodeController& MakeNode(GameTestEnv& env) {
    GameObject* o = env.engine.Instantiate(GameStateManager::LevelsManager()->m_emptyNodeTemplate);
    return *o->GetComponent<NodeController>();
}

}  // namespace

TEST(Node, EatingABugPaysTheSkinScaledValueOnce) {
    GameTestEnv env;
    auto* skins = GameStateManager::SkinsManager();
    SkinSO rich;
    rich.m_energyMultiplier = 1.5f;
    skins->m_skinsSO = {rich};
    skins->InitCurrentSkinSO();
    auto* bugs = GameStateManager::CollectiblesManager();
    bugs->m_collectibles = CollectiblesManager::DefaultCollectibles();
    bugs->m_collectibles[0].m_value = 3;  // ants
    bugs->BuildTemplates();
    auto* economy = GameStateManager::EconomyManager();
    economy->SetMoney(100);
    NodeController& node = MakeNode(env);
    node.SetCollectible(COLLECTIBLE_TYPE::ANT);
    node.ClearEnemies();
    EXPECT_EQ(economy->Money(), 104.0) << "3 x 1.5 = 4.5 goes to the even 4";
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_PLAYER_EATS_BUG"), 1);
    EXPECT_FALSE(node.m_collectibleObj->ActiveSelf());
    node.ClearEnemies();
    // Money starts at 100 and the first call adds 4; a second payment would show as 108.
    EXPECT_EQ(economy->Money(), 104.0) << "an eaten bug pays once";
}

TEST(Node, ShowingTwoKindsInTurnLeavesOneVisual) {
    GameTestEnv env;
    NodeController& node = MakeNode(env);
    node.SetCollectible(COLLECTIBLE_TYPE::ANT);
    node.SetCollectible(COLLECTIBLE_TYPE::CRICKET);
    // The ant's visual has to go when the cricket's comes, or the count would be 2.
    EXPECT_EQ(node.m_collectibleObj->transform().ChildCount(), 1);
    EXPECT_TRUE(node.m_collectibleOutline->ActiveSelf());
    node.SetCollectible(COLLECTIBLE_TYPE::NONE);
    EXPECT_FALSE(node.m_collectibleObj->ActiveSelf());
}

TEST(Node, LabelsAndLookups) {
    GameTestEnv env;
    NodeController& node = MakeNode(env);
    node.SetNextNodeIndexes({4, 7});
    node.SetNextNodeIndexUI();
    EXPECT_EQ(node.NextNodeIndexText(), "4,7");
    node.SetNextNodeIndexes({});
    EXPECT_EQ(node.NextNodeIndexText(), "");
    node.AddNextNodeIndex(3);
    // The same index goes in twice so that the removal below can tell "first match" from "all
    // matches", which would leave an empty list.
    node.AddNextNodeIndex(3);
    node.RemoveNextNodeIndexes(3);
    EXPECT_EQ(node.GetNextNodeIndexes(), std::vector<int>{3}) << "removes the first match only";

    EXPECT_EQ(node.GetPath(0), nullptr) << "no paths yet";
    node.InitEnemyTypes();
    EXPECT_TRUE(node.GetEnemyTypes().empty());
    // Parenting the path under m_pathsContainer is all it takes for GetPath(0) to find it; no
    // other call registers it.
    env.engine.Instantiate(GameStateManager::LevelsManager()->m_pathTemplate, &node.m_pathsContainer->transform());
    EXPECT_NE(node.GetPath(0), nullptr);
    EXPECT_EQ(node.GetPath(1), nullptr) << "a position equal to the path count gives none";
    EXPECT_EQ(node.GetEnemyType(0), ENEMY_TYPE::NONE);
    node.SetEnemyTypeOnPath(0, "FIRE");
    EXPECT_EQ(node.GetEnemyType(0), ENEMY_TYPE::FIRE);

    node.SetLevelStart(true);
    node.SetNodeIndex(12);
    EXPECT_TRUE(node.m_levelNumberContainer->ActiveSelf());
}

TEST(Node, PathBreathingFollowsTheGlobalClock) {
    PathController p;
    p.m_scalingSpeed = 2.f;
    p.m_initialScale = 1.f;
    p.m_targetScale = 1.5f;
    struct Case {
        float time, scale;
    };
    // Time times speed gives 1, 1.5, 2 and 1.25. Whole numbers sit at the initial scale, the half
    // at the target scale and the quarter midway at 1.25, so at speed 2 a pulse lasts 0.5 seconds.
    for (Case c : {Case{0.5f, 1.f}, Case{0.75f, 1.5f}, Case{1.f, 1.f}, Case{0.625f, 1.25f}}) {
        float s = 0;
        ASSERT_TRUE(p.ScaleAt(c.time, s));
        EXPECT_NEAR(s, c.scale, 1e-5f) << "time " << c.time;
    }
    float s = 0;
    p.m_scalingSpeed = 0.f;
    EXPECT_FALSE(p.ScaleAt(1.f, s)) << "speed 0 is off";
    p.m_scalingSpeed = 2.f;
    p.m_targetScale = 1.f;
    EXPECT_FALSE(p.ScaleAt(1.f, s)) << "equal scales are off";
}
