/*
 * Pins down the conventions that the rest of the code relies on in the math types: handedness, the
 * order of Euler angles, rounding, and how parent and child transforms combine. Rotations are
 * compared by what they do to a vector, since different angles can describe the same rotation.
 * Only the transform test needs an engine, to create its objects.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

using namespace gecko;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathConventions, EulerOrderAndHandedness) {
    // A quarter turn about +y takes +z to +x, which is the left-handed convention.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    // The game camera: forward turns to -y, up to +z.
    Quaternion cam = Quaternion::Euler(90, 0, 0);
    ExpectNear(cam * Vector3::Forward(), Vector3::Down());
    ExpectNear(cam * Vector3::Up(), Vector3::Forward());
    // z, then x, then y about world axes.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // A product applies its rightmost factor first, so this turns 50 about z, then 30 about x,
    // then 40 about y.
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                        Quaternion::AngleAxis(50, Vector3::Forward());
    ExpectNear(q * Vector3{1, 2, 3}, manual * Vector3{1, 2, 3});
}

TEST(MathConventions, EulerReadBackIsInRangeAndSameRotation) {
    // Pitches of 90 and -90 are the awkward cases: there the y and z turns share an axis, and the
    // angles read back may differ from those put in.
    for (Vector3 e : {Vector3{-10, 0, 0}, Vector3{30, 200, -45}, Vector3{90, 10, 0}, Vector3{-90, 45, 0}, Vector3{0, 0, 0}}) {
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (float c : {back.x, back.y, back.z}) {
            EXPECT_GE(c, 0.f);
            EXPECT_LT(c, 360.f);
        }
        ExpectNear(Quaternion::Euler(back) * Vector3{1, 2, 3}, Quaternion::Euler(e) * Vector3{1, 2, 3}, 1e-3f);
    }
    // Negative angles come back wrapped into the range from 0 up to 360: -10 reads as 350.
    EXPECT_NEAR(Quaternion::Euler(-10, 0, 0).EulerAngles().x, 350.f, 1e-3f);
}

TEST(MathConventions, LookRotationCases) {
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), {1, 0, 0});
    // A zero vector has no direction, so the result is no rotation. Looking straight up, below, is
    // the other special case, as the direction is then parallel to the up axis.
    EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
    ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::Forward(), {0, 1, 0});
}

TEST(MathConventions, ScalarHelpers) {
    // Halves go to the even neighbour: 10.5 gives 10, but 11.5 gives 12.
    EXPECT_EQ(Mathf::RoundToInt(10.5f), 10);
    EXPECT_EQ(Mathf::RoundToInt(11.5f), 12);
    EXPECT_EQ(Mathf::RoundToInt(-10.5f), -10);
    EXPECT_EQ(Mathf::Sign(0.f), 1.f);
    // 3 runs 1 past the length of 2 and is reflected back to 1. Repeat wraps instead, so -0.5
    // becomes 1.5.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.f, 2.f), 1.f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2.f), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.f);
    // The step of 2 is longer than the distance of 1, so the move lands exactly on the goal and
    // does not overshoot.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 2.f), (Vector3{0, 0, 1}));
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 4}, 1.f), {0, 0, 1});
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0.f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.f, 1e-4f);
    // A vector this short counts as having no direction and gives zero, not a scaled-up unit
    // vector.
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).Normalized(), Vector3::Zero());
}

TEST(MathConventions, TransformsComposeScaleRotationTranslation) {
    Engine engine;
    auto& parent = engine.CreateObject("p");
    parent.transform().SetLocalScale({2, 1, 1});
    parent.transform().SetLocalPosition({10, 0, 0});
    auto& child = engine.CreateObject("c", &parent.transform());
    child.transform().SetLocalEulerAngles({0, 90, 0});
    child.transform().SetLocalPosition({1, 0, 0});
    // The parent's scale acts on the child's offset before its position is added: 10 + 2 * 1 = 12.
    ExpectNear(child.transform().Position(), {12, 0, 0});
    // Local +z of the child is world +x, then stretched by the parent's x scale.
    ExpectNear(child.transform().TransformPoint({0, 0, 1}), {14, 0, 0});
    ExpectNear(child.transform().InverseTransformPoint({14, 0, 0}), {0, 0, 1});
    // A direction is only rotated: the parent's scale, which stretched the point above by 2, must
    // not change its length.
    ExpectNear(child.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    // Reparenting keeps the world position by default.
    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().Position(), {12, 0, 0});
}
