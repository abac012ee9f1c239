/*
 * Steps a small game world frame by frame and checks how an enemy moves, scales, pulses its speed
 * and leaves its path, and how the enemies manager picks facts and reads type names. The movement
 * tests build an EnemyWorld, which makes a node, a path and an enemy from the game's own
 * templates, then advance frames and read the controller. The managers come from
 * GameStateManager's static accessors, so a test creates its environment first and changes manager
 * data afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/GameStateManager.h"
#include "hazards/EnemiesManager.h"
#include "hazards/EnemyController.h"
#include "platform/path/PathCreator.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/SkinsManager.h"
#include "story/LevelData.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// A node at the origin with one straight path along +x and one enemy on it.
struct EnemyWorld {
    GameTestEnv env;
    NodeController* node = nullptr;
    EnemyController* enemy = nullptr;

    // The order matters: the path hangs under the node before GetPath(0) asks for it, and the
    // pulse starts last, once the enemy sits in the node's container with its info set.
    explicit EnemyWorld(const EnemyInfo& info, float multiplier = 1.f, float pathLength = 100.f) {
        LevelsManager* lm = GameStateManager::LevelsManager();
        node = env.engine.Instantiate(lm->m_emptyNodeTemplate)->GetComponent<NodeController>();
        node->SetSpeedMultiplier(multiplier);
        GameObject* path = env.engine.Instantiate(lm->m_pathTemplate, &node->m_pathsContainer->transform());
        float l = pathLength;
        // All four points lie on the x axis at even thirds (0, 30, 60, 90 for a length of 90), so
        // the distance travelled equals the x position.
        path->GetComponent<PathCreator>()->SetPoints({{0, 0, 0}, {l / 3, 0, 0}, {2 * l / 3, 0, 0}, {l, 0, 0}});
        // The row is dereferenced below without a check, so the info must name an enemy type that
        // has one.
        const Enemy* row = GameStateManager::EnemiesManager()->GetEnemy(ParseEnemyType(info.m_enemyType));
        GameObject* e = env.engine.Instantiate(row->m_enemyTemplate, &node->m_enemiesContainer->transform());
        enemy = e->GetComponent<EnemyController>();
        enemy->SetNodeController(node);
        enemy->SetEnemy(*row);
        enemy->SetEnemyInfo(info, node->GetPath(0), 0);
        node->InitEnemiesPulseSpeed();
    }
    // Rounds because a float product can land just below a whole number: 1.2 s should give 72
    // frames, and truncation could give 71.
    void Seconds(float s) { env.Frames(static_cast<int>(std::lround(s * 60.f))); }
};

EnemyInfo Info(float speed) {
    EnemyInfo i;
    i.m_enemyType = "FIRE";
    i.m_speed = speed;
    return i;
}

}  // namespace

// The skin's percentage applies after the multiplier: 2 x 1.5 = 3, plus 10 percent = 3.3 units per
// second. A negative speed or a negative multiplier moves the enemy backwards.
TEST(Enemy, AdvancesBySpeedTimesNodeMultiplierPlusTheSkinsPercentage) {
    struct Case {
        float speed, multiplier, skinPercent, perSecond;
    };
    for (Case c : {Case{2, 1.5f, 10, 3.3f}, Case{-2, 1.5f, 10, -3.3f}, Case{1, 1, 0, 1}, Case{2, -1, 0, -2}}) {
        SCOPED_TRACE(std::to_string(c.speed) + " x " + std::to_string(c.multiplier));
        EnemyInfo info = Info(c.speed);
        // Starting halfway along the 100-unit path keeps the backward cases clear of its ends: 50
        // - 3.3 = 46.7.
        info.m_startDistance = 50.f;
        EnemyWorld w(info, c.multiplier);
        SkinSO skin;
        skin.m_nodeSpeed = c.skinPercent;
        // The list holds just this skin, so InitCurrentSkinSO has no other one to choose.
        GameStateManager::SkinsManager()->m_skinsSO = {skin};
        GameStateManager::SkinsManager()->InitCurrentSkinSO();
        w.env.Frames(1);  // first frame: back at the start distance
        float before = w.enemy->GetDistanceTravelled();
        w.Seconds(1.f);
        // At 3.3 units per second one frame covers 0.055, so in those cases a single frame too
        // many or too few exceeds the tolerance.
        EXPECT_NEAR(w.enemy->GetDistanceTravelled() - before, c.perSecond, 0.03f);
        EXPECT_NEAR(w.enemy->transform().Position().x, w.enemy->GetDistanceTravelled(), 1e-3f) << "placed on its path";
    }
}

TEST(Enemy, BreathesBetweenItsEndSizeAndATenthMore) {
    EnemyInfo same = Info(1);
    EnemyWorld still(same);
    still.Seconds(1.f);
    EXPECT_EQ(still.enemy->transform().LocalScale().x, 1.f);

    EnemyInfo breathing = Info(1);
    breathing.m_endSize = 0.8f;
    breathing.m_scalingSpeed = 0.3f;
    EnemyWorld w(breathing);
    EXPECT_EQ(w.enemy->transform().LocalScale().x, 1.f) << "its initial size until the first physics step";
    while (w.env.engine.GetClock().fixedTime == 0) w.env.Frames(1);
    // The bounds can be checked only after the first physics step, since the initial scale of 1
    // lies outside them.
    for (int i = 0; i < 300; ++i) {
        w.env.Frames(1);
        float s = w.enemy->transform().LocalScale().x;
        ASSERT_GE(s, 0.8f - 1e-5f);
        ASSERT_LE(s, 0.9f + 1e-5f);
    }
}

// A cycle lasts delay plus duration, 2 + 3 = 5 s: the speed climbs from 2 s, holds until 5 s, is
// back down by 6 s and climbs again from 7 s. The samples sit 0.1 s away from these changes.
TEST(Enemy, SpeedPulseRampsHoldsAndRepeats) {
    EnemyInfo info = Info(1);
    info.m_pulseSpeed = 4;
    info.m_pulseDelay = 2;
    info.m_pulseDuration = 3;
    EnemyWorld w(info);
    struct Sample {
        float time, speed;
    };
    float t = 0;
    for (Sample s : {Sample{1.9f, 1}, Sample{3.1f, 4}, Sample{4.9f, 4}, Sample{6.1f, 1}, Sample{6.9f, 1}}) {
        w.Seconds(s.time - t);
        t = s.time;
        EXPECT_NEAR(w.enemy->GetSpeed(), s.speed, 1e-4f) << "at " << s.time << " s";
    }
    // This is 7.2 s, 0.2 s into the second climb; a linear rise from 1 to 4 within a second gives
    // about 1.6.
    w.Seconds(0.3f);
    EXPECT_GT(w.enemy->GetSpeed(), 1.5f) << "the next ramp up begins at 7 s";
    w.enemy->StopPulseRoutines();
    // Five more seconds would take in the next descent at 10 s, so a speed still at 4 shows that
    // the cycle was cut.
    w.Seconds(5.f);
    EXPECT_NEAR(w.enemy->GetSpeed(), 4.f, 1e-4f) << "stopping lets a running ramp finish, then nothing more";
}

TEST(Enemy, NoPulseWhenAnyPulseValueIsZero) {
    EnemyInfo info = Info(1);
    info.m_pulseSpeed = 4;
    info.m_pulseDelay = 0;
    info.m_pulseDuration = 3;
    EnemyWorld w(info);
    w.Seconds(5.f);
    EXPECT_EQ(w.enemy->GetSpeed(), 1.f);
    // An empty handle shows that no routine was started at all, not just that the speed has yet to
    // change.
    EXPECT_FALSE(w.enemy->m_pulseDelayRoutine);
}

// Matching is case-sensitive, and a name that does not match falls back to Loop without an error.
TEST(Enemy, EndOfPathNamesAreExact) {
    EnemyInfo info = Info(1);
    info.m_endPathInstruction = "Reverse";
    EnemyWorld a(info);
    EXPECT_EQ(a.enemy->GetEndOfPathInstruction(), EndOfPath::Reverse);
    info.m_endPathInstruction = "reverse";
    EnemyWorld b(info);
    EXPECT_EQ(b.enemy->GetEndOfPathInstruction(), EndOfPath::Loop);
}

TEST(Enemy, FlyOffLeavesThePathAwayFromTheNodeCentreThenFades) {
    EnemyInfo info = Info(1);
    info.m_startDistance = 3.f;
    EnemyWorld w(info);
    EnemiesManager* em = GameStateManager::EnemiesManager();
    // Equal bounds leave nothing to chance in the flight distance, so the test can expect exactly
    // 2 units.
    em->m_minDistance = em->m_maxDistance = 2.f;
    w.env.Frames(3);  // on its path
    Vector3 start = w.enemy->transform().Position();
    w.enemy->FlyOff();
    EXPECT_FALSE(w.enemy->IsOnPath());
    EXPECT_FALSE(w.enemy->m_sphereCollider->enabled);
    w.Seconds(em->m_maxDuration + 0.05f);
    Vector3 end = w.enemy->transform().Position();
    // The node is at the origin, so a position's magnitude is its distance from the centre: from
    // about 3 to about 5 here.
    EXPECT_NEAR(end.Magnitude() - start.Magnitude(), 2.f, 1e-3f);
    EXPECT_NEAR(end.z, 0.f, 1e-4f) << "on the line through the node centre";
    EXPECT_GT(end.x, start.x);
    w.Seconds(em->m_fadeDuration + 0.1f);
    EXPECT_FALSE(w.enemy->gameObject().ActiveSelf());
    EXPECT_EQ(w.node->GetNumberOfEnemies(), 0);
}

TEST(Enemy, FactsAvoidTheKillerAndTheLastShown) {
    GameTestEnv env;
    EnemiesManager* em = GameStateManager::EnemiesManager();
    em->m_randomFactsList.clear();
    for (ENEMY_TYPE t : {ENEMY_TYPE::FIRE, ENEMY_TYPE::AXE, ENEMY_TYPE::HAND, ENEMY_TYPE::SNAKES}) {
        RandomFact f;
        f.m_enemyType = t;
        em->m_randomFactsList.push_back(f);
    }
    EXPECT_EQ(em->GetRandomFactDiffFrom(ENEMY_TYPE::FIRE)->m_enemyType, ENEMY_TYPE::AXE);
    // The last fact is remembered by its type name. With FIRE and AXE ruled out, HAND and SNAKES
    // remain, and repeated draws cover a choice that may vary.
    em->m_lastRandomFact.Set("AXE");
    for (int i = 0; i < 50; ++i) {
        ENEMY_TYPE t = em->GetRandomFactDiffFrom(ENEMY_TYPE::FIRE)->m_enemyType;
        ASSERT_NE(t, ENEMY_TYPE::FIRE);
        ASSERT_NE(t, ENEMY_TYPE::AXE);
    }
    em->m_randomFactsList.resize(2);  // only FIRE and AXE: nothing differs from both
    const RandomFact* f = em->GetRandomFactDiffFrom(ENEMY_TYPE::FIRE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_enemyType, ENEMY_TYPE::FIRE) << "falls back to the killer's own fact";
    em->ResetRandomFactAndEnemy();
    EXPECT_EQ(PreferenceStore::Current().GetString("LAST_RANDOM_FACT", "x"), "");
    EXPECT_EQ(em->GetEnemyType("SNAKES"), ENEMY_TYPE::SNAKES);
    EXPECT_EQ(em->GetEnemyType("snakes"), ENEMY_TYPE::NONE);
    EXPECT_EQ(em->GetEnemy(ENEMY_TYPE::NONE), nullptr);
}
