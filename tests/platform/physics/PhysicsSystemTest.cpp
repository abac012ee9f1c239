/*
 * Checks trigger contacts by placing objects, stepping the engine and comparing the lines that the
 * objects' callbacks append to one shared list. The order of that list matters, because it shows
 * which side of a contact is told first and in what order contacts are found. Several tests change
 * the scene from inside a callback or between steps, to pin down when a contact ends silently and
 * when it counts as new. Others skip the stepping and ask colliders directly about overlap and
 * world bounds, or count the volumes that are awake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

using namespace gecko;

namespace {

// Writes "<object>:enter:<other object>" / ":exit:" lines.
class TriggerLog : public Behaviour {
public:
    // Several objects are given the same list, so its order also shows the order of calls between
    // objects.
    explicit TriggerLog(std::vector<std::string>* out) : m_out(out) {}
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        m_out->push_back(gameObject().Name() + ":enter:" + other.gameObject().Name());
        // Runs after the line is written, because the hook may destroy or deactivate the objects
        // whose names the line needs.
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        m_out->push_back(gameObject().Name() + ":exit:" + other.gameObject().Name());
    }

private:
    std::vector<std::string>* m_out;
};

struct PhysicsTest : ::testing::Test {
    Engine engine;
    // Bound from the engine, which therefore has to be declared first.
    PhysicsSystem& physics = engine.Physics();
    std::vector<std::string> events;

    // Has a Rigidbody, which is what makes contacts get reported. With radius 0.5 on both sides,
    // it touches an enemy when their centres are less than 1 apart.
    GameObject& Gecko(Vector3 at = {}) {
        GameObject& o = engine.CreateObject("Gecko");
        o.SetTag("Player");
        o.transform().SetPosition(at);
        o.AddComponent<Rigidbody>();
        o.AddComponent<SphereCollider>().radius = 0.5f;
        o.AddComponent<TriggerLog>(&events);
        return o;
    }
    // The same volume and log but no Rigidbody, so two enemies that overlap report nothing to each
    // other.
    GameObject& Enemy(const std::string& name, Vector3 at) {
        GameObject& o = engine.CreateObject(name);
        o.SetTag("Enemy");
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = 0.5f;
        o.AddComponent<TriggerLog>(&events);
        return o;
    }
    void PhysicsSteps(int n = 1) {
        // The tests read the list right after a single call, so a frame of 0.02 seconds has to
        // contain a physics step.
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
};

TEST_F(PhysicsTest, EnterOnceOnBothSidesThenExitWhenApartAndEnterAgain) {
    Gecko();
    GameObject& fire = Enemy("Fire", {3, 0, 0});
    PhysicsSteps();
    EXPECT_TRUE(events.empty());

    // 0.9 apart is less than the two radii together (0.5 + 0.5), so the volumes overlap.
    fire.transform().SetPosition({0.9f, 0, 0});
    PhysicsSteps(3);
    // Three steps in contact still give one enter per side, with the body's side first.
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Fire", "Fire:enter:Gecko"}));

    events.clear();
    // Moved 2 apart, beyond the reach of 1. Both volumes still exist and are active, so this time
    // an exit is sent to each side.
    fire.transform().SetPosition({2, 0, 0});
    PhysicsSteps();
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:exit:Fire", "Fire:exit:Gecko"}));

    events.clear();
    // After an exit the pair is forgotten, so touching again, here along z, is a full enter.
    fire.transform().SetPosition({0, 0, 0.5f});
    PhysicsSteps();
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Fire", "Fire:enter:Gecko"}));
}

TEST_F(PhysicsTest, NoNotificationWithoutARigidbodyOrAtTimeScaleZero) {
    Enemy("A", {0, 0, 0});
    // A and B are 0.2 apart and overlap deeply, which leaves the missing Rigidbody as the reason
    // for the silence.
    Enemy("B", {0.2f, 0, 0});
    PhysicsSteps(2);
    EXPECT_TRUE(events.empty());

    Time::SetTimeScale(0.f);
    engine.Step(0.02f);
    Gecko();
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);
    EXPECT_TRUE(events.empty());  // no physics steps while paused
    Time::SetTimeScale(1.f);
    PhysicsSteps();
    // Two contacts with two sides each. A and B still say nothing to each other, or there would be
    // more than four lines.
    EXPECT_EQ(events.size(), 4u);  // the gecko meets A and B
}

TEST_F(PhysicsTest, DisabledOrInactiveCollidersLeaveSilentlyAndEnterAgainWhenBack) {
    Gecko();
    GameObject& axe = Enemy("Axe", {0.5f, 0, 0});
    auto* col = axe.GetComponent<SphereCollider>();
    // Switched off before the first step, so the overlap at 0.5 has never been reported when the
    // collider is enabled later.
    col->enabled = false;
    PhysicsSteps();
    EXPECT_TRUE(events.empty());

    col->enabled = true;
    PhysicsSteps();
    EXPECT_EQ(events.size(), 2u);

    events.clear();
    axe.SetActive(false);
    PhysicsSteps();
    EXPECT_TRUE(events.empty()) << "no exit for a volume that went away";
    axe.SetActive(true);
    PhysicsSteps();
    // Going inactive dropped the contact without an exit, so the return is reported as an enter
    // and not taken for a contact that went on.
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Axe", "Axe:enter:Gecko"}));
}

TEST_F(PhysicsTest, DestroyingTheOtherInsideEnterIsSafeAndLaterVolumesStillEnter) {
    GameObject& gecko = Gecko();
    // Hand and Snake both touch the gecko from the start, so the step still has a contact to
    // deliver after the first enemy is destroyed.
    Enemy("Hand", {0.3f, 0, 0});
    Enemy("Snake", {-0.3f, 0, 0});
    // The gecko eats whatever touches it.
    gecko.GetComponent<TriggerLog>()->onEnter = [&](Collider& other) { engine.Destroy(&other.gameObject()); };
    PhysicsSteps();
    // Each enemy is gone before it could hear about the contact.
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Hand", "Gecko:enter:Snake"}));
    // The destroyed object can no longer be found by name once the step is over.
    EXPECT_EQ(engine.Find("Hand"), nullptr);

    // A new volume in the same place (possibly at the freed memory) is a new contact.
    events.clear();
    // The hook is removed so that the new Hand survives long enough to log its own side.
    gecko.GetComponent<TriggerLog>()->onEnter = nullptr;
    Enemy("Hand", {0.3f, 0, 0});
    PhysicsSteps();
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Hand", "Hand:enter:Gecko"}));

    // Destroyed by game code while touching (outside a frame: freed at once):
    // no exit, and the next volume there is new.
    engine.Destroy(engine.Find("Hand"));
    events.clear();
    PhysicsSteps();
    // A remembered pair with the destroyed collider must not produce an exit here, since there is
    // no longer an object to name in it.
    EXPECT_TRUE(events.empty());
    Enemy("Fire", {0.3f, 0, 0});
    PhysicsSteps();
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Fire", "Fire:enter:Gecko"}));
}

TEST_F(PhysicsTest, DeactivatingTheBodyInsideEnterStopsFurtherContactsThisStep) {
    GameObject& gecko = Gecko();
    Enemy("A", {0.3f, 0, 0});
    Enemy("B", {-0.3f, 0, 0});
    // The first contact switches the body off while the contact with B is still waiting in the
    // same step.
    gecko.GetComponent<TriggerLog>()->onEnter = [&](Collider&) { gecko.SetActive(false); };
    PhysicsSteps();
    // A is not told either: once the body is inactive, the rest of the current contact is dropped
    // along with the later ones.
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:A"}));
    events.clear();
    // Without this the first enter after reactivation would switch the gecko off again.
    gecko.GetComponent<TriggerLog>()->onEnter = nullptr;
    gecko.SetActive(true);
    PhysicsSteps();
    EXPECT_EQ(events.size(), 4u) << "both contacts are new after reactivation";
}

TEST_F(PhysicsTest, BodyOnAParentHearsAboutItsChildVolume) {
    GameObject& body = engine.CreateObject("Body");
    // The body has no volume of its own. Its contacts come from the child's box, which reaches x =
    // 0.5, while the pickaxe reaches back to 0.8 - 0.5 = 0.3.
    body.AddComponent<Rigidbody>();
    body.AddComponent<TriggerLog>(&events);
    GameObject& feet = engine.CreateObject("Feet", &body.transform());
    feet.AddComponent<BoxCollider>().size = {1, 1, 1};
    feet.AddComponent<TriggerLog>(&events);
    Enemy("Pickaxe", {0.8f, 0, 0});
    PhysicsSteps();
    // The volume's own object is told first, then the object with the body, then the other side.
    // The other side is handed the collider that touched it, so it names Feet and not Body.
    EXPECT_EQ(events, (std::vector<std::string>{"Feet:enter:Pickaxe", "Body:enter:Pickaxe", "Pickaxe:enter:Feet"}));
}

TEST_F(PhysicsTest, TwoBodiesTouchingGetOneEnterEach) {
    Gecko();
    // Both objects carry a body, so this pair could be found from either side and must still be
    // reported once.
    GameObject& other = Gecko({0.5f, 0, 0});
    other.SetName("Other");
    PhysicsSteps();
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Other", "Other:enter:Gecko"}));
    EXPECT_EQ(physics.OverlapCount(), 1u);
}

TEST_F(PhysicsTest, ManyEnemyVolumesOnlyPairWithTheBody) {
    Gecko();
    // A grid of 25 by 20 with 0.1 between neighbours: x runs from 0.6 to 3.0 and z from 0 to 1.9.
    // Only the near corner lies within 1 of the gecko, so some enemies touch it and many do not.
    for (int i = 0; i < 500; ++i) Enemy("E" + std::to_string(i), {float(i % 25) * 0.1f + 0.6f, 0, float(i / 25) * 0.1f});
    PhysicsSteps();
    // Enemies overlap each other heavily; only pairs with the gecko count.
    int geckoEnters = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. The result counts as 0 or 1.
    for (auto& e : events) geckoEnters += e.rfind("Gecko:enter:", 0) == 0;
    EXPECT_EQ(physics.OverlapCount(), size_t(geckoEnters));
    EXPECT_GT(geckoEnters, 0);
    // Two lines per gecko contact account for the whole list, which leaves no room for a contact
    // between enemies.
    EXPECT_EQ(events.size(), size_t(geckoEnters) * 2);
}

// Shapes against each other, placed through transforms.
struct ShapeCase {
    const char* name;
    // True makes a box, false a sphere, both left at their default size. Position, rotation in
    // degrees and scale come from the transform.
    bool aBox;
    Vector3 aPos, aEuler, aScale;
    bool bBox;
    Vector3 bPos, bEuler, bScale;
    bool overlap;
};

TEST_F(PhysicsTest, ShapeOverlapTable) {
    // Sizes behind the closer rows: scale 3 makes a radius of 1.5, and 1.5 + 0.5 reaches past 1.9.
    // The off-corner sphere is 0.4 away on two axes, about 0.57, more than its radius. A box
    // turned by 45 degrees reaches 0.707 along x, so 1.15 is within 0.707 + 0.5. In the last row
    // the world boxes meet, as 1.1 is less than 1.414, but along the diagonal the centres are 1.56
    // apart and the volumes reach 1.
    const ShapeCase cases[] = {
        {"spheres touching", false, {}, {}, {1, 1, 1}, false, {0.99f, 0, 0}, {}, {1, 1, 1}, true},
        {"spheres apart", false, {}, {}, {1, 1, 1}, false, {1.01f, 0, 0}, {}, {1, 1, 1}, false},
        {"sphere radius uses largest scale", false, {}, {}, {0.1f, 3, 0.1f}, false, {1.9f, 0, 0}, {}, {1, 1, 1}, true},
        {"sphere near box face", false, {0, 0, 0.99f}, {}, {1, 1, 1}, true, {}, {}, {1, 1, 1}, true},
        {"sphere off box corner", false, {0.9f, 0, 0.9f}, {}, {1, 1, 1}, true, {}, {}, {1, 1, 1}, false},
        {"sphere by rotated box corner", false, {1.15f, 0, 0}, {}, {1, 1, 1}, true, {}, {0, 45, 0}, {1, 1, 1}, true},
        {"stretched box reaches sphere", false, {2.2f, 0, 0}, {}, {1, 1, 1}, true, {}, {}, {4, 1, 1}, true},
        {"stretched box turned away", false, {2.2f, 0, 0}, {}, {1, 1, 1}, true, {}, {0, 90, 0}, {4, 1, 1}, false},
        {"boxes side by side", true, {}, {}, {1, 1, 1}, true, {0.99f, 0, 0}, {}, {1, 1, 1}, true},
        {"boxes apart", true, {}, {}, {1, 1, 1}, true, {1.01f, 0, 0}, {}, {1, 1, 1}, false},
        {"diamond corner into box", true, {}, {}, {1, 1, 1}, true, {1.15f, 0, 0}, {0, 45, 0}, {1, 1, 1}, true},
        {"diamonds' world boxes meet, volumes do not", true, {}, {0, 45, 0}, {1, 1, 1}, true, {1.1f, 0, 1.1f}, {0, 45, 0}, {1, 1, 1}, false},
    };
    for (const ShapeCase& c : cases) {
        auto make = [&](bool box, Vector3 pos, Vector3 euler, Vector3 scale) -> Collider& {
            GameObject& o = engine.CreateObject(c.name);
            o.transform().SetPosition(pos);
            o.transform().SetEulerAngles(euler);
            o.transform().SetLocalScale(scale);
            if (box) return o.AddComponent<BoxCollider>();
            return o.AddComponent<SphereCollider>();
        };
        Collider& a = make(c.aBox, c.aPos, c.aEuler, c.aScale);
        Collider& b = make(c.bBox, c.bPos, c.bEuler, c.bScale);
        EXPECT_EQ(Collider::Overlap(a, b), c.overlap) << c.name;
        // Overlap takes mixed shapes in either order, so the swapped call has to agree.
        EXPECT_EQ(Collider::Overlap(b, a), c.overlap) << c.name << " (swapped)";
        if (c.overlap) {
            // Checked in one direction only. Bounds may meet while the volumes do not, but if they
            // missed a real overlap, sorting out pairs by their bounds would lose contacts.
            EXPECT_TRUE(a.WorldBounds().Intersects(b.WorldBounds())) << c.name;
        }
        engine.Destroy(&a.gameObject());
        engine.Destroy(&b.gameObject());
    }
}

TEST_F(PhysicsTest, BoxWorldBoundsFollowRotationAndParentScale) {
    GameObject& parent = engine.CreateObject("Parent");
    parent.transform().SetLocalScale({2, 1, 1});
    GameObject& child = engine.CreateObject("Child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    auto& box = child.AddComponent<BoxCollider>();
    box.size = {1, 2, 1};
    Bounds b = box.WorldBounds();
    // The parent's scale also stretches the child's offset: 1 * 2 = 2. The half width becomes 1 *
    // 2 / 2 = 1, and the height of 2 is not scaled.
    EXPECT_NEAR(b.center.x, 2.f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.f, 1e-5f);

    child.transform().SetLocalEulerAngles({0, 0, 90});  // the tall side now lies along x (then doubled)
    b = box.WorldBounds();
    // The side of length 2 is doubled to 4, so half is 2. The side of length 1 now stands along y,
    // where the parent's scale is 1, and gives 0.5.
    EXPECT_NEAR(b.extents.x, 2.f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);
}

// Volumes of parked nodes sleep and are not tested; when their node comes back they wake and
// enter in the order of their registration, as a walk of every volume would find them.
TEST_F(PhysicsTest, VolumesOfInactiveObjectsSleepAndWakeInRegistrationOrder) {
    Gecko();
    GameObject& node = engine.CreateObject("Node");
    GameObject& fire = Enemy("Fire", {0.2f, 0, 0});
    GameObject& snake = Enemy("Snake", {-0.2f, 0, 0});
    fire.transform().SetParent(&node.transform());
    snake.transform().SetParent(&node.transform());
    GameObject& far = engine.CreateObject("Far");
    // A hundred more volumes under a second parent that is never activated again, so the awake
    // counts show that sleeping ones are left out.
    for (int i = 0; i < 100; ++i) Enemy("Hand", {0, 0, 50.f + float(i)}).transform().SetParent(&far.transform());
    node.SetActive(false);
    far.SetActive(false);
    EXPECT_EQ(physics.AwakeCount(), 1u) << "only the gecko's own volume";
    PhysicsSteps();
    EXPECT_TRUE(events.empty());

    // Its own flag is cleared first, so activating the node wakes the snake alone and the fire
    // follows with its own call.
    fire.SetActive(false);  // woken in the reverse of their registration: the snake, then the fire
    node.SetActive(true);
    fire.SetActive(true);
    PhysicsSteps();
    // Fire still comes first because it was registered first. Contacts in order of waking would
    // put the snake in front.
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Fire", "Fire:enter:Gecko", "Gecko:enter:Snake",
                                                "Snake:enter:Gecko"}));
    // Gecko, fire and snake. The hundred under the other parent are still asleep.
    EXPECT_EQ(physics.AwakeCount(), 3u);

    // A volume attached to an object that is already active is awake from the start.
    events.clear();
    GameObject& bug = engine.CreateObject("Bug");
    bug.AddComponent<TriggerLog>(&events);
    bug.AddComponent<BoxCollider>();
    PhysicsSteps();
    // Fire and snake are still touching the gecko, but those contacts are old and add no lines.
    EXPECT_EQ(events, (std::vector<std::string>{"Gecko:enter:Bug", "Bug:enter:Gecko"}));
    engine.Destroy(&bug);
    PhysicsSteps();
    // Destroying the bug takes its volume off the awake count too, which would otherwise stay at
    // 4.
    EXPECT_EQ(physics.AwakeCount(), 3u);
}

}  // namespace
