/*
 * Drives a pooled pickup through two behaviours: easing along its path frame by frame, and being
 * collected on a trigger contact. Pickup builds the object tree and wires the controller by hand,
 * with a counter in place of the real return to the pool. The path test steps frames and compares
 * distances with hand-computed samples, while the collection test steps none and calls
 * OnTriggerEnter directly. The environment must exist before the pickup, whose objects are created
 * by its engine and held only as raw pointers.
 */
#include <gtest/gtest.h>

#include "app/scenes/EndlessScreens.h"
#include "endless/CollectibleController.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/path/PathCreator.h"
#include "platform/physics/Collider.h"
#include "progression/UpgradeManager.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// A pooled pickup as the generator spawns it: a straight path of length 3 (child 0) and the
// pickup (child 1); returning to the pool is counted.
struct Pickup {
    GameObject* pooled = nullptr;
    CollectibleController* c = nullptr;
    int returned = 0;

    explicit Pickup(Engine& e) {
        pooled = &e.CreateObject("EndlessCollectible");
        GameObject& path = e.CreateObject("Path", &pooled->transform());
        path.AddComponent<PathCreator>().SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
        GameObject& pickup = e.CreateObject("Collectible", &pooled->transform());
        c = &pickup.AddComponent<CollectibleController>();
        c->m_path = path.GetComponent<PathCreator>();
        c->m_endOfPathInstruction = EndOfPath::Reverse;
        // The callback captures this, so a Pickup must stay where it was built: a copy's
        // controller would still count into the original.
        c->m_returnToPool = [this](GameObject& o) {
            EXPECT_EQ(&o, pooled) << "the pooled parent goes back";
            ++returned;
        };
    }
};

}  // namespace

// Reverse mode: the first pass starts at the far end and eases to 0; then the next eases back.
TEST(EndlessCollectible, AReversePickupEasesFromTheFarEndAndBack) {
    GameTestEnv env;
    Pickup p(env.engine);
    struct Sample {
        float seconds;  // game time since its first frame
        float distance;
    };
    // One pass takes 3 s. At 0.5 s the fraction is 1/6, and 3*(1/6)^2 - 2*(1/6)^3 = 0.0740741, so
    // the pickup has left the far end by 0.22 and sits near 2.78.
    const Sample samples[] = {{0.5f, 3.f - 3.f * 0.0740741f}, {1.5f, 1.5f}, {3.0f, 0.f}, {4.5f, 1.5f}, {6.0f, 3.f}};
    // The start time is read only after one frame has run, because samples are measured from the
    // first frame.
    env.Frames(1);
    const float start = p.c->m_startTime;
    for (const Sample& s : samples) {
        while (Time::TimeSinceStart() - start < s.seconds - 1e-4f) env.Frames(1, 0.02f);
        // The easing peaks at 1.5 units per second, so overshooting a sample by one 0.02 s frame
        // costs at most 0.03, well inside the tolerance.
        EXPECT_NEAR(p.c->m_distanceTravelled, s.distance, 0.06f) << "at " << s.seconds << " s";
    }
}

TEST(EndlessCollectible, TheGeckoCollectsItsGainUpToTheLimitAndItGoesBackToThePool) {
    struct Case {
        EM_COLLECTIBLE_TYPE type;
        int lifeBefore, chargesBefore;
        int lifeAfter, chargesAfter;
    };
    const Case cases[] = {
        {EM_COLLECTIBLE_TYPE::LIFE, 2, 0, 3, 0},
        {EM_COLLECTIBLE_TYPE::LIFE, 5, 0, 5, 0},  // at the limit: consumed for nothing
        {EM_COLLECTIBLE_TYPE::POWER_CHARGE, 1, 4, 1, 5},
        {EM_COLLECTIBLE_TYPE::POWER_CHARGE, 1, 5, 1, 5},
    };
    for (const Case& c : cases) {
        GameTestEnv env;
        UpgradeManager* u = GameStateManager::UpgradeManager();
        u->m_lifeLimit = 5;
        u->m_powerChargeLimit = 5;
        u->m_remainingLife.Set(c.lifeBefore);
        u->m_remainingPowerCharge.Set(c.chargesBefore);
        Pickup p(env.engine);
        p.c->m_collectibleInfo.m_type = c.type;
        p.c->m_applyGain = ApplyEndlessPickupGain;  // as the play scene connects it
        GameObject& other = env.engine.CreateObject("Enemy");
        other.SetTag("Enemy");
        SphereCollider& enemy = other.AddComponent<SphereCollider>();
        // The enemy touches the same pickup first, which must leave it collectable for the gecko
        // below.
        p.c->OnTriggerEnter(enemy);
        EXPECT_EQ(p.returned, 0) << "only the gecko collects";
        GameObject& gecko = env.engine.CreateObject("Gecko");
        gecko.SetTag("Player");
        p.c->OnTriggerEnter(gecko.AddComponent<SphereCollider>());
        EXPECT_EQ(u->GetRemainingLife(), c.lifeAfter);
        EXPECT_EQ(u->GetRemainingPowerCharge(), c.chargesAfter);
        EXPECT_EQ(p.returned, 1);
    }
}

