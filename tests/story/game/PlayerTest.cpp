/*
 * Drives the player controller through taps, enemy contacts and power charges, first with a few
 * hand-placed nodes and then in a loaded story scene. The scene tests don't wait for a collision:
 * they hand an enemy's collider to OnTriggerEnter and then run the scene until the gecko has
 * landed or the game is over. A stage other than the default is stored in the preferences before
 * Load, while shields and charges are set after it. Those counts live in the UpgradeManager, which
 * the tests read back to see what a hit or a charge has cost.
 */
#include <gtest/gtest.h>

#include "foundation/ApplicationManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "hazards/EnemyController.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/UpgradeManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/StageController.h"
#include "story/game/StoryTestScene.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// The nodes differ in x alone, with y 0 and z 5 fixed, so a left or right choice between them can
// rest on nothing but x.
NodeController* NodeAt(GameTestEnv& env, float x) {
    GameObject* o = env.engine.Instantiate(GameStateManager::LevelsManager()->m_emptyNodeTemplate);
    o->transform().SetPosition({x, 0, 5});
    return o->GetComponent<NodeController>();
}

// Gives null for a node without enemies. Callers that dereference the result directly rely on the
// stage data placing an enemy there.
EnemyController* FirstEnemy(NodeController* n) {
    auto e = n->GetEnemies();
    return e.empty() ? nullptr : e.front();
}

// UpdateRemainingLife takes a change and not a total, so the wanted count is turned into a
// difference: for 3 shields with 1 left it passes 2, and for 0 with 1 left it passes -1.
void Shields(int n) {
    UpgradeManager* u = GameStateManager::UpgradeManager();
    u->UpdateRemainingLife(n - u->GetRemainingLife());
}

}  // namespace

TEST(Player, TapSidePicksAmongTheFirstTwoOfferedNodes) {
    struct Case {
        float x0, x1;
        int left, right;  // index of the node each side takes
    };
    // The lower x is taken by the left tap and the higher by the right, whatever the order of the
    // offer. On a tie, as with 1 and 1, both sides take the second node.
    for (Case c : {Case{-2, 3, 0, 1}, Case{3, -2, 1, 0}, Case{1, 1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.x0) + " " + std::to_string(c.x1));
        GameTestEnv env;
        PlayerController& p = env.engine.CreateObject("Gecko").AddComponent<PlayerController>();
        // The third node must not be picked by either side. In the tie case its x of 0 is the
        // leftmost, so a search through all offered nodes would wrongly take it for the left tap.
        std::vector<NodeController*> offered{NodeAt(env, c.x0), NodeAt(env, c.x1), NodeAt(env, 0)};
        p.SetTargets(&offered);
        EXPECT_EQ(p.GetTargetRing(true), offered[static_cast<size_t>(c.left)]);
        EXPECT_EQ(p.GetTargetRing(false), offered[static_cast<size_t>(c.right)]);
        EXPECT_EQ(p.GetTarget(), offered[0]) << "the first offered node is the default target";
    }
    {
        GameTestEnv env;
        PlayerController& p = env.engine.CreateObject("Gecko").AddComponent<PlayerController>();
        std::vector<NodeController*> two{NodeAt(env, -2), NodeAt(env, 3)};
        // The nodes come from one template and get their different tints from being offered, so
        // the colours are read after this call.
        p.SetTargets(&two);
        // Green first, orange second, both soft: no channel so dark that an enemy on the disc
        // drowns in the tint.
        const Color first = two[0]->GetNodeColor(), second = two[1]->GetNodeColor();
        EXPECT_GT(first.g, first.r) << "the first of two is green";
        EXPECT_GT(first.g, first.b);
        EXPECT_GT(second.r, second.g) << "the second is orange";
        EXPECT_GT(second.g, second.b);
        for (const Color& c : {first, second})
            for (float channel : {c.r, c.g, c.b}) EXPECT_GE(channel, 0.45f);
    }
    GameTestEnv env;
    PlayerController& p = env.engine.CreateObject("Gecko").AddComponent<PlayerController>();
    // The comparison is strict: 539 is still left, while 540, the middle of the screen, already
    // counts as right.
    p.TapDirection(539.f);
    EXPECT_TRUE(p.IsLeftTap());
    p.TapDirection(540.f);
    EXPECT_FALSE(p.IsLeftTap()) << "the exact middle counts as right";
    EXPECT_EQ(p.GetTargetRing(true), nullptr) << "nothing offered";
}

TEST(Player, TapsOnUiOrWithAPanelOpenDoNotMove) {
    StoryScene scene;
    scene.Load();
    PlayerController* p = scene.Player();
    GameObject& canvas = UISystem::CreateCanvas(scene.env.engine, "HUD", 0);
    GameObject& button = UISystem::CreateElement(scene.env.engine, "Shop Button", &canvas.transform());
    button.GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {800, 860}, {200, 200});
    button.AddComponent<Image>();
    // Checks the setup: the button has to be on the layer the player controller names for UI, or
    // the blocked tap below would prove something else.
    ASSERT_EQ(button.Layer(), PlayerController::UI_LAYER);
    scene.Tap(false);  // x 880, y 960 from the top: on the button
    EXPECT_FALSE(p->IsGeckoMoving());
    // The two obstacles are tested one at a time. With the button gone, only the panel flag can
    // stop the second tap.
    button.SetActive(false);
    GameStateManager::ApplicationManager()->SetIsUIPanelOpened(true);
    scene.Tap(false);
    EXPECT_FALSE(p->IsGeckoMoving());
    GameStateManager::ApplicationManager()->SetIsUIPanelOpened(false);
    scene.Tap(false);
    EXPECT_TRUE(p->IsGeckoMoving());
    // Of the three taps only the last started a move, so a blocked tap must not ask for the sound
    // either.
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_PLAYER_MOVES"), 1);
}

TEST(Player, AHitThatIsNotFatalSendsTheGeckoBackToTheSameTarget) {
    struct Case {
        int stage;
        int node;  // the first target, whose enemy hits
        int shieldsBefore, shieldsAfter;
        const char* what;
    };
    // On stage 1 the count ends at 1 whether it began at 0 or 1, so the hit there isn't fatal even
    // without a shield. On stage 2 the same hit takes one away, from 2 to 1.
    const Case cases[] = {
        {1, 1002, 0, 1, "stage 1 without a shield leaves one"},
        {1, 1002, 1, 1, "stage 1 with a shield costs nothing"},
        {2, 2002, 2, 1, "stage 2 costs a shield"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoryScene scene;
        PreferenceStore::Current().SetInt("STAGE_INDEX", c.stage);
        scene.Load();
        Shields(c.shieldsBefore);
        PlayerController* p = scene.Player();
        // Read before the tap, while the gecko still stands on its start node, to compare with the
        // target after the hit.
        NodeController* start = p->GetPreviousTarget();
        scene.Tap(false);
        ASSERT_TRUE(p->IsGeckoMoving());
        EnemyController* enemy = FirstEnemy(scene.Node(c.node));
        ASSERT_NE(enemy, nullptr);
        p->OnTriggerEnter(*enemy->m_sphereCollider);
        EXPECT_FALSE(scene.Level()->IsGameOver());
        EXPECT_EQ(GameStateManager::UpgradeManager()->GetRemainingLife(), c.shieldsAfter);
        // The hit turns the move around in the same call: the flag goes up and the start node
        // becomes the target before another frame runs.
        EXPECT_TRUE(p->HasReturnedToPreviousNode());
        EXPECT_EQ(p->GetTarget(), start);
        // If the landing never came, RunUntil would give false at its limit of 300 and the assert
        // would end the test instead of letting it hang.
        ASSERT_TRUE(scene.RunUntil([&] { return !p->IsGeckoMoving(); }, 300));
        EXPECT_EQ(p->transform().Position(), start->transform().Position());
        EXPECT_FALSE(p->HasReturnedToPreviousNode()) << "cleared once the landing is handled";
        // The gecko never landed on this node, so it has to stay in play for the next attempt.
        EXPECT_FALSE(scene.Node(c.node)->IsNodeDisabled());
        EXPECT_EQ(PreferenceStore::Current().GetInt("DISTANCE_RECORD"), 0) << "a return counts no distance";
        ASSERT_EQ(p->GetTargets().size(), 1u);
        EXPECT_EQ(p->GetTargets()[0], scene.Node(c.node)) << "the same target is offered again";
    }
}

TEST(Player, FatalHitZoomsPausesFallsAndRaisesGameOver) {
    StoryScene scene;
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    scene.Load();
    // With no shields on stage 2 the first hit is fatal; on stage 1 it would only send the gecko
    // back.
    Shields(0);
    PlayerController* p = scene.Player();
    int gameOvers = 0;
    ResponseEvent<Void> counter;
    counter.AddListener([&](const Void&) { ++gameOvers; });
    scene.env.registry->m_onGameOver->RegisterListener(&counter);
    scene.Tap(false);
    EnemyController* enemy = FirstEnemy(scene.Node(2002));
    p->OnTriggerEnter(*enemy->m_sphereCollider);
    LevelController* lc = scene.Level();
    EXPECT_TRUE(lc->IsGameOver());
    EXPECT_FALSE(p->IsGeckoMoving());
    EXPECT_EQ(lc->GetEnemyTypeKilledPlayer(), ENEMY_TYPE::AXE);
    // The fatal hit leaves the count at 0 and doesn't take it to -1.
    EXPECT_EQ(GameStateManager::UpgradeManager()->GetRemainingLife(), 0);
    const AnalyticsManager::Event* loss = GameStateManager::AnalyticsManager()->LastEvent("MATCH");
    ASSERT_NE(loss, nullptr);
    EXPECT_EQ(loss->Value("end_reason"), "loss");
    EXPECT_EQ(loss->Value("game_tier"), "stage2");
    // A tap while the run is over does nothing.
    Vector3 where = p->transform().Position();
    scene.Tap(false);
    EXPECT_EQ(p->transform().Position(), where);
    // The zoom, then a pause of real time at time scale 0.
    ASSERT_TRUE(scene.RunUntil([&] { return scene.env.engine.GetClock().timeScale == 0.f; }, 120));
    // Reaching time scale 0 only begins the pause, so the event must not have been raised yet.
    EXPECT_EQ(gameOvers, 0);
    // Scaled time stands still during the pause, so its end has to be measured in real time or
    // this wait would run out.
    ASSERT_TRUE(scene.RunUntil([&] { return gameOvers == 1; }, 600));
    // The time scale is back at 1 by the time listeners hear of the game over; left at 0, whatever
    // runs on scaled time would stay frozen.
    EXPECT_EQ(scene.env.engine.GetClock().timeScale, 1.f);
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_PLAYER_HITS_ENEMY_AND_DIES"), 1);
    // The event was given a pointer to a local. counter is declared after scene and so is
    // destroyed first, and without this call the event would be left with a dangling pointer.
    scene.env.registry->m_onGameOver->UnregisterListener(&counter);
}

TEST(Player, ExtraChancePutsTheGeckoBackOnItsNode) {
    StoryScene scene;
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    scene.Load();
    Shields(0);
    PlayerController* p = scene.Player();
    NodeController* start = p->GetPreviousTarget();
    scene.Tap(false);
    // Five frames carry the gecko away from its node, so that the reset has a distance to undo.
    scene.env.Frames(5);
    p->OnTriggerEnter(*FirstEnemy(scene.Node(2002))->m_sphereCollider);
    // The reset comes right after the fatal hit, before a frame of the zoom has run. Two frames
    // later the gecko must still be on its node, so nothing left over from the death sequence may
    // move it.
    p->ResetPlayerToPreviousTarget();
    scene.env.Frames(2);
    EXPECT_FALSE(scene.Level()->IsGameOver());
    EXPECT_EQ(p->transform().Position(), start->transform().Position());
}

namespace {
// Stage 2 (its first run, 2001 -> 2002, crosses enemies) with two power charges.
PlayerController* StageTwoWithTwoCharges(StoryScene& scene) {
    // The stage has to be stored before Load, which reads it. The charges are added to a count
    // that is zero in a fresh scene, so adding 2 leaves two.
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    scene.Load();
    GameStateManager::UpgradeManager()->IncreasePowerCharge(2);
    return scene.Player();
}
}  // namespace

TEST(Player, PowerChargeOnANodeWithoutEnemiesIsAPlainTap) {
    StoryScene scene;
    PlayerController* p = StageTwoWithTwoCharges(scene);
    UpgradeManager* u = GameStateManager::UpgradeManager();
    // 2001 -> 2002 has an enemy: the charge is used, enemies switch off, the bug is taken at once.
    float speed = p->m_speed;
    p->UsePowerCharge();
    EXPECT_TRUE(p->IsUsingPowerCharge());
    EXPECT_EQ(u->GetRemainingPowerCharge(), 1);
    EXPECT_EQ(p->m_speed, speed * 1.5f);
    // Switching off the sphere colliders is what lets the gecko run through the enemies without a
    // hit.
    for (EnemyController* e : scene.Node(2002)->GetEnemies()) EXPECT_FALSE(e->m_sphereCollider->enabled);
    EXPECT_FALSE(scene.Node(2002)->m_collectibleObj->ActiveSelf());
    ASSERT_TRUE(scene.RunUntil([&] { return !p->IsGeckoMoving(); }, 300));
    EXPECT_FALSE(p->IsUsingPowerCharge());
    // Landing ends the charge and takes the 1.5 factor off again. If it stayed, a second charge
    // would run at 1.5 x 1.5 = 2.25 times the normal speed.
    EXPECT_EQ(p->m_speed, speed);
    // 2002 -> 2003 is empty: no charge is used.
    p->UsePowerCharge();
    EXPECT_FALSE(p->IsUsingPowerCharge());
    EXPECT_TRUE(p->IsGeckoMoving());
    // Two charges were given and the first run took one; this plain hop leaves the count where it
    // was.
    EXPECT_EQ(u->GetRemainingPowerCharge(), 1);
}

TEST(Player, PowerChargeWithNoNodeOfferedSpendsNothing) {
    StoryScene scene;
    PlayerController* p = StageTwoWithTwoCharges(scene);
    UpgradeManager* u = GameStateManager::UpgradeManager();
    const float speed = p->m_speed;
    p->SetTargets(nullptr);  // the stage's end node offers nothing
    ASSERT_EQ(p->GetTargetRing(false), nullptr);
    // With no target there are no enemies to check, so the call has to end before it changes
    // anything: the count, the speed, the flag and the colliders are each compared below.
    p->UsePowerCharge();
    EXPECT_EQ(u->GetRemainingPowerCharge(), 2);
    EXPECT_FALSE(p->IsGeckoMoving());
    EXPECT_FALSE(p->IsUsingPowerCharge());
    EXPECT_EQ(p->m_speed, speed);
    for (EnemyController* e : scene.Node(2002)->GetEnemies()) EXPECT_TRUE(e->m_sphereCollider->enabled);
}

// Stage 1's second fork (1009) has enemies on the left (1010) only. The charge pressed on the
// HUD button, at the top right, must go where the player last chose (left), not to the
// button's side: the right-hand node is empty and would waste the charge.
TEST(Player, PowerChargeFromTheHudButtonGoesToTheSideLastChosen) {
    StoryScene scene;
    scene.Load();
    PlayerController* p = scene.Player();
    GameStateManager::UpgradeManager()->IncreasePowerCharge(1);
    // The route goes from 1004 straight to 1006, so 1005 is not visited.
    const int chain[] = {1002, 1003, 1004, 1006, 1007, 1008, 1009};
    for (int next : chain)
        for (int tries = 0; p->GetCurrentNode() != scene.Node(next); ++tries) {
            // One hop need not reach the wanted node, so it is repeated until the current node
            // matches. The limit of 20 turns an unreachable node into a failure instead of an
            // endless loop.
            ASSERT_LT(tries, 20) << "cannot reach " << next;
            ASSERT_TRUE(scene.HopTo(next));
        }
    // The side of the last tap is the state the charge depends on. Pressing the button must not
    // overwrite it, although the button itself lies on the right.
    ASSERT_TRUE(p->IsLeftTap()) << "single offers are hopped to with a left tap";
    NodeController* left = scene.Node(1010);
    // These two checks hold the stage data to what the test needs, enemies on the left and none on
    // the right. Otherwise the spent charge would say nothing about the side taken.
    ASSERT_GT(left->GetNumberOfEnemies(), 0);
    ASSERT_EQ(scene.Node(1011)->GetNumberOfEnemies(), 0);
    ASSERT_TRUE(scene.TapButton("PowerChargeBox"));
    // Only one charge was given, so 0 shows it was spent; a run to the empty right-hand node would
    // have left 1.
    EXPECT_EQ(GameStateManager::UpgradeManager()->GetRemainingPowerCharge(), 0);
    EXPECT_TRUE(p->IsUsingPowerCharge());
    EXPECT_EQ(p->GetTarget(), left) << "the charge runs through the node it was checked on";
    for (EnemyController* e : left->GetEnemies()) EXPECT_FALSE(e->m_sphereCollider->enabled);
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_PLAYER_USES_POWER_CHARGE"), 1);
    ASSERT_TRUE(scene.RunUntil([&] { return !p->IsGeckoMoving(); }, 300));
    EXPECT_EQ(p->GetCurrentNode(), left);
}

// The charge's sound is the sign a charge went: a press that spends none plays none.
TEST(Player, PowerChargeSoundOnlyWhenAChargeIsSpent) {
    StoryScene scene;
    PlayerController* p = StageTwoWithTwoCharges(scene);
    SoundManager* sound = GameStateManager::SoundManager();
    ASSERT_TRUE(scene.TapButton("PowerChargeBox"));  // 2001 -> 2002 has enemies: spent
    // The count of requests adds up over the whole test, so it has to stay at 1 through the two
    // presses that follow.
    EXPECT_EQ(sound->CountRequests("SFX_PLAYER_USES_POWER_CHARGE"), 1);
    ASSERT_TRUE(p->IsGeckoMoving());
    ASSERT_TRUE(scene.TapButton("PowerChargeBox"));  // while running: nothing is spent
    EXPECT_EQ(sound->CountRequests("SFX_PLAYER_USES_POWER_CHARGE"), 1);
    ASSERT_TRUE(scene.RunUntil([&] { return !p->IsGeckoMoving(); }, 300));
    ASSERT_TRUE(scene.TapButton("PowerChargeBox"));  // 2002 -> 2003 is empty: a plain hop
    EXPECT_TRUE(p->IsGeckoMoving());
    // Three presses spent one of the two charges: the second came during a run and the third led
    // to an empty node.
    EXPECT_EQ(GameStateManager::UpgradeManager()->GetRemainingPowerCharge(), 1);
    EXPECT_EQ(sound->CountRequests("SFX_PLAYER_USES_POWER_CHARGE"), 1);
}

// A hit knocks the gecko back to its node; taps meanwhile (a player hammering the screen) do
// not send it back into the enemies, and the enemies cannot hit it again before it lands.
TEST(Player, KnockBackAfterAHitCostsOneShieldWhateverTheTaps) {
    StoryScene scene;
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    scene.Load();
    // Three shields cover the two hits that should count and leave one over, so neither hit is
    // fatal.
    Shields(3);
    PlayerController* p = scene.Player();
    NodeController* start = p->GetCurrentNode();
    NodeController* enemyNode = scene.Node(2002);
    ASSERT_GT(enemyNode->GetNumberOfEnemies(), 0);
    scene.Tap(false);
    // Lets the gecko get some way from its node, so that the way back is long enough for several
    // taps.
    scene.env.Frames(12);
    ASSERT_TRUE(p->IsGeckoMoving());
    p->OnTriggerEnter(*FirstEnemy(enemyNode)->m_sphereCollider);
    ASSERT_TRUE(p->HasReturnedToPreviousNode());
    EXPECT_EQ(GameStateManager::UpgradeManager()->GetRemainingLife(), 2);
    // The enemy touched again on the way back costs nothing.
    p->OnTriggerEnter(*FirstEnemy(enemyNode)->m_sphereCollider);
    EXPECT_EQ(GameStateManager::UpgradeManager()->GetRemainingLife(), 2);
    int retaps = 0;
    // Taps until the gecko lands or eight have been made. The flag is read again after each tap
    // because the landing can fall within it, and from then on a new target is allowed.
    for (; retaps < 8 && p->HasReturnedToPreviousNode(); ++retaps) {
        scene.Tap(false);
        if (p->HasReturnedToPreviousNode()) {
            EXPECT_EQ(p->GetTarget(), start) << "tap " << retaps << ": the knock-back keeps its way";
        }
    }
    // At least two taps have to fall within the knock-back, or the loop would have shown nothing.
    EXPECT_GE(retaps, 2);
    ASSERT_TRUE(scene.RunUntil([&] { return !p->IsGeckoMoving(); }, 300));
    EXPECT_EQ(p->GetCurrentNode(), start);
    EXPECT_EQ(GameStateManager::UpgradeManager()->GetRemainingLife(), 2);
    EXPECT_FALSE(scene.Level()->IsGameOver());
    // Landed back, the next hit counts again.
    scene.env.Frames(1);  // the last re-tap's release
    scene.Tap(false);
    ASSERT_TRUE(p->IsGeckoMoving());
    p->OnTriggerEnter(*FirstEnemy(enemyNode)->m_sphereCollider);
    // The first hit took the count from 3 to 2, the contact on the way back and the taps took
    // nothing, and this hit takes it to 1.
    EXPECT_EQ(GameStateManager::UpgradeManager()->GetRemainingLife(), 1);
}
