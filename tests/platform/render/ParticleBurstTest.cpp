/*
 * Runs bursts of copied objects on a real engine and watches them fly, land and return to a pool.
 * Emit makes or reuses copies of an inactive template, engine steps move them, and the callbacks
 * report arrivals and the end of a burst to the fixture. Timing is counted in steps of 0.05 s
 * against a flight of 0.5 s, so ten steps are one flight.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/scene/ParticleBurst.h"

using namespace gecko;

namespace {

// Declaration order matters: members are initialised from top to bottom, so the engine has to come
// before the references to objects it creates. The label is created after the coin, so it follows
// it among the parent's children.
struct ParticleBurstTest : ::testing::Test {
    Engine engine;
    GameObject& parent = engine.CreateObject("Canvas");
    GameObject& coin = engine.CreateObject("Coin", &parent.transform());
    GameObject& label = engine.CreateObject("Label", &parent.transform());  // drawn over the coins
    ParticleBurst& burst = engine.CreateObject("Burst").AddComponent<ParticleBurst>();
    std::vector<int> arrived;
    int completed = 0;

    void SetUp() override {
        coin.SetActive(false);
        burst.m_template = &coin;
    }
    ParticleBurst::Burst Coins(int count) {
        ParticleBurst::Burst b;
        b.count = count;
        b.from = {100, 200, -10};
        b.to = {900, 1800, -10};
        b.duration = 0.5f;
        b.onArrive = [this](int i) { arrived.push_back(i); };
        b.onComplete = [this] { ++completed; };
        return b;
    }
    // Finds copies by leaving out the two known children, so parked, inactive copies are included
    // and the size is that of the whole pool.
    std::vector<GameObject*> Copies() {
        std::vector<GameObject*> out;
        for (Transform* t : parent.transform().Children())
            if (&t->gameObject() != &coin && &t->gameObject() != &label) out.push_back(&t->gameObject());
        return out;
    }
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

TEST_F(ParticleBurstTest, CopiesFlyFromAroundThePointToTheTargetAndEndTheBurstOnce) {
    ParticleBurst::Burst b = Coins(8);
    b.spread = 40.f;
    ASSERT_TRUE(burst.Emit(b));
    ASSERT_EQ(Copies().size(), 8u) << "made under the template's parent";
    // The coin is at index 0 and the eight copies take 1 to 8, which pushes the label to 9. Copies
    // appended at the end would be drawn over the label.
    EXPECT_EQ(label.transform().GetSiblingIndex(), 9) << "drawn with the template, under what comes after it";
    EXPECT_FALSE(coin.ActiveSelf()) << "the template itself stays as it was";
    bool scattered = false;
    for (GameObject* c : Copies()) {
        EXPECT_TRUE(c->ActiveSelf());
        const Vector3 p = c->transform().Position();
        EXPECT_LE(std::abs(p.x - 100.f), 40.f);
        EXPECT_LE(std::abs(p.y - 200.f), 40.f);
        EXPECT_FLOAT_EQ(p.z, -10.f);
        scattered |= p.x != Copies().front()->transform().Position().x;
    }
    EXPECT_TRUE(scattered) << "not all from one spot";
    Frames(5);  // 0.25 s of 0.5: halfway along a straight flight
    for (GameObject* c : Copies()) {
        // The start may be up to 40 off on each axis, and halfway there half of that remains: 20,
        // plus 1 for rounding.
        EXPECT_NEAR(c->transform().Position().x, 500.f, 21.f);
        EXPECT_NEAR(c->transform().Position().y, 1000.f, 21.f);
    }
    EXPECT_TRUE(arrived.empty());
    Frames(5);
    EXPECT_EQ(arrived, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(completed, 1);
    for (GameObject* c : Copies()) {
        EXPECT_FALSE(c->ActiveSelf()) << "parked once landed";
        // The scatter applies to the start only; each copy lands exactly on the target.
        EXPECT_EQ(c->transform().Position(), Vector3(900, 1800, -10));
    }
    EXPECT_EQ(burst.FlyingCount(), 0);
    EXPECT_EQ(burst.PooledCount(), 8);
}

TEST_F(ParticleBurstTest, LandedCopiesAreReusedByTheNextBursts) {
    burst.Emit(Coins(8));
    // Eleven steps are 0.55 s, just past the flight, so all copies are parked before the next
    // burst asks for them.
    Frames(11);
    const int objects = engine.ObjectCount();
    for (int round = 0; round < 3; ++round) {
        burst.Emit(Coins(8));
        Frames(11);
    }
    EXPECT_EQ(engine.ObjectCount(), objects) << "no new objects once the pool holds enough";
    EXPECT_EQ(completed, 4);
    // A bigger burst tops the pool up; two at once share it.
    burst.Emit(Coins(5));
    burst.Emit(Coins(5));
    // Eight copies are parked: the first burst takes 5, the second takes the other 3 and adds 2,
    // which makes 10.
    EXPECT_EQ(Copies().size(), 10u);
    Frames(11);
    EXPECT_EQ(completed, 6);
    EXPECT_EQ(burst.PooledCount(), 10);
}

TEST_F(ParticleBurstTest, StaggerBowAndPauseShapeTheFlight) {
    ParticleBurst::Burst b = Coins(2);
    b.stagger = 0.25f;
    b.arc = 100.f;
    b.from = {0, 0, 0};
    b.to = {1000, 0, 0};
    burst.Emit(b);
    std::vector<GameObject*> c = Copies();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(c[0]->ActiveSelf());
    EXPECT_FALSE(c[1]->ActiveSelf()) << "the second waits its turn";
    Frames(5);  // the first is halfway: the bow's top, half the arc off the straight line
    EXPECT_NEAR(c[0]->transform().Position().x, 500.f, 1.f);
    EXPECT_NEAR(c[0]->transform().Position().y, 50.f, 1.f);
    Frames(1);
    EXPECT_TRUE(c[1]->ActiveSelf());
    Frames(4);
    // After ten steps the first copy has flown its 0.5 s. The second left at 0.25 s and is due at
    // 0.75 s, so the burst is not complete.
    EXPECT_EQ(arrived, (std::vector<int>{0}));
    EXPECT_EQ(completed, 0);
    // Scaled time stands still at time scale 0; a real-time burst flies on.
    Time::SetTimeScale(0.f);
    Frames(20);
    EXPECT_EQ(completed, 0);
    ParticleBurst::Burst hud = Coins(1);
    hud.realTime = true;
    burst.Emit(hud);
    Frames(11);
    // This one completion belongs to the real-time burst; the scaled one still has 0.25 s to fly.
    EXPECT_EQ(completed, 1);
    Time::SetTimeScale(1.f);
    // Six steps give 0.3 s, enough for the remaining 0.25 s, and show that the paused burst
    // resumed where it stopped.
    Frames(6);
    EXPECT_EQ(completed, 2);
}

// Emit refuses a count of zero and a missing template alike. A refused burst never calls
// onComplete, so callers that wait for it must check the returned value.
TEST_F(ParticleBurstTest, NothingFliesWithoutATemplateOrCopies) {
    EXPECT_FALSE(burst.Emit(Coins(0)));
    burst.m_template.Reset();
    EXPECT_FALSE(burst.Emit(Coins(8)));
    Frames(20);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Copies().empty());
}

}  // namespace
