/*
 * Checks position shakes in two stages: the offsets and segment times, which can be read as soon
 * as the tween is created, and the motion once the manager plays them. Offsets are random, so
 * tests seed the generator, compare with the offsets the tween reports, or check properties that
 * hold for any draw. Most shakes drive the fixture's pos through a getter and setter; the last
 * test uses an object's transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"
#include "TweenFixture.h"

using namespace gecko;

namespace {

struct TweenShakeTest : TweenFixture {
    // Not the origin, so a shake that wrote its offsets without adding the start position would
    // fail.
    Vector3 pos{5.f, 7.f, 1.f};

    std::shared_ptr<ShakeTween> Shake(float duration, float strength, int vibrato, float randomness,
                                      bool snapping, bool fadeOut) {
        return Tweens::ShakePosition([this] { return pos; }, [this](Vector3 v) { pos = v; }, duration, strength,
                                     vibrato, randomness, snapping, fadeOut);
    }
};

// The 0.f matters: accumulate sums in the type of its initial value, and a plain 0 would cut every
// partial sum to an int.
float Sum(const std::vector<float>& v) { return std::accumulate(v.begin(), v.end(), 0.f); }

}  // namespace

TEST_F(TweenShakeTest, PointCountFollowsVibratoTimesDurationWithAtLeastTwo) {
    struct Case {
        float duration;
        int vibrato;
        size_t points;
    };
    // 0.8 * 10 gives 8 points. 0.5 * 1 is below the minimum and is raised to 2, while 0.25 * 10 =
    // 2.5 is cut to 2.
    for (const Case& c : std::vector<Case>{{0.8f, 10, 8}, {1.f, 10, 10}, {0.5f, 1, 2}, {0.25f, 10, 2}, {2.f, 3, 6}}) {
        auto s = Shake(c.duration, 1.f, c.vibrato, 90.f, false, true);
        EXPECT_EQ(s->Offsets().size(), c.points) << c.duration << " s, vibrato " << c.vibrato;
        EXPECT_EQ(s->SegmentDurations().size(), c.points);
        EXPECT_NEAR(Sum(s->SegmentDurations()), c.duration, 1e-5f);
    }
}

TEST_F(TweenShakeTest, WithoutFadeOutEveryPointHasFullStrengthAndEqualTime) {
    Random::Seed(7);
    auto s = Shake(0.8f, 10.f, 10, 90.f, false, false);
    const auto& o = s->Offsets();
    ASSERT_EQ(o.size(), 8u);
    // Stops before the last point, which is the return to zero checked below and has no strength.
    for (size_t i = 0; i + 1 < o.size(); ++i) {
        EXPECT_NEAR(o[i].Magnitude(), 10.f, 1e-4f) << i;
        EXPECT_EQ(o[i].z, 0.f);
        EXPECT_NEAR(s->SegmentDurations()[i], 0.1f, 1e-6f);
    }
    EXPECT_EQ(o.back(), Vector3::Zero());
    // Each direction turns back: 180 degrees give or take the randomness.
    for (size_t i = 0; i + 2 < o.size(); ++i) EXPECT_GE(Vector3::Angle(o[i], o[i + 1]), 90.f - 1e-3f) << i;
}

TEST_F(TweenShakeTest, FadeOutShrinksTheOffsetsAndStretchesTheMoves) {
    auto s = Shake(1.f, 10.f, 10, 90.f, false, true);
    const auto& o = s->Offsets();
    const auto& d = s->SegmentDurations();
    ASSERT_EQ(o.size(), 10u);
    for (size_t i = 0; i + 1 < o.size(); ++i) {
        // Strength 10 over 10 points drops by 1 each time: 10, 9, 8 and so on.
        EXPECT_NEAR(o[i].Magnitude(), 10.f - static_cast<float>(i), 1e-4f) << i;
        // Times grow as the offsets shrink: the first move takes 1/55 of the second, the last
        // 10/55.
        EXPECT_NEAR(d[i], static_cast<float>(i + 1) / 55.f, 1e-6f) << i;  // 1 + 2 + ... + 10 = 55
    }
    EXPECT_NEAR(d.back(), 10.f / 55.f, 1e-6f);
}

TEST_F(TweenShakeTest, ZeroRandomnessSwingsStraightBackAndForth) {
    auto s = Shake(0.5f, 2.f, 10, 0.f, false, false);
    const auto& o = s->Offsets();
    for (size_t i = 0; i + 2 < o.size(); ++i) {
        // Without randomness each point is the previous one turned by exactly 180 degrees.
        EXPECT_NEAR(o[i + 1].x, -o[i].x, 1e-4f);
        EXPECT_NEAR(o[i + 1].y, -o[i].y, 1e-4f);
    }
}

TEST_F(TweenShakeTest, VisitsEachPointAndEndsExactlyWhereItBegan) {
    auto s = Shake(0.8f, 10.f, 10, 90.f, false, false);
    int completes = 0;
    s->OnComplete([&] { ++completes; });
    const Vector3 start = pos;
    const std::vector<Vector3> offsets = s->Offsets();
    manager.Update(0.05f, 0.05f);  // half way to the first point
    EXPECT_NEAR(pos.x, start.x + offsets[0].x * 0.5f, 1e-4f);
    EXPECT_NEAR(pos.y, start.y + offsets[0].y * 0.5f, 1e-4f);
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        // The first point is due at 0.1 and 0.05 has already been played, so the first step is
        // half as long; from then on each update lands on the next point.
        manager.Update(i == 0 ? 0.05f : 0.1f, 0.1f);
        EXPECT_NEAR(pos.x, start.x + offsets[i].x, 1e-3f) << i;
        EXPECT_NEAR(pos.y, start.y + offsets[i].y, 1e-3f) << i;
        EXPECT_EQ(pos.z, start.z);
    }
    // The eighth segment leads back to the start, which must be hit exactly, not just closely.
    manager.Update(0.1f, 0.1f);
    EXPECT_EQ(pos, start);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenShakeTest, SnappingKeepsEveryFrameOnWholeUnits) {
    pos = {100.f, 40.f, 0.f};
    auto s = Shake(0.8f, 10.f, 10, 90.f, true, false);
    // 48 frames of 1/60 make up the 0.8 seconds; the extra frame after the loop finishes the shake
    // even if rounding leaves the sum slightly short.
    for (int i = 0; i < 48; ++i) {
        manager.Update(1.f / 60.f, 1.f / 60.f);
        EXPECT_EQ(pos.x, std::nearbyint(pos.x));
        EXPECT_EQ(pos.y, std::nearbyint(pos.y));
    }
    manager.Update(1.f / 60.f, 1.f / 60.f);
    EXPECT_EQ(pos, (Vector3{100.f, 40.f, 0.f}));
}

TEST_F(TweenShakeTest, ASeededRunShakesTheSameWay) {
    Random::Seed(1234);
    // The offsets are copied out because the temporary tween may be gone once the statement ends.
    const std::vector<Vector3> first = Shake(1.f, 3.f, 10, 90.f, false, true)->Offsets();
    Random::Seed(1234);
    const std::vector<Vector3> second = Shake(1.f, 3.f, 10, 90.f, false, true)->Offsets();
    EXPECT_EQ(first, second);
}

TEST_F(TweenShakeTest, TransformShakeMovesTheLocalPositionAndReadsItAtStart) {
    GameObject& parent = engine.CreateObject("hud");
    // The parent's shift separates local from world space: reading the world position would give a
    // start of 103 instead of 3.
    parent.transform().SetLocalPosition({100.f, 0.f, 0.f});
    GameObject& box = engine.CreateObject("coins", &parent.transform());
    box.transform().SetLocalPosition({1.f, 2.f, 0.f});
    auto s = Tweens::ShakePosition(box.transform(), 0.8f, 10.f, 10, 90.f, false, false);
    box.transform().SetLocalPosition({3.f, 4.f, 0.f});  // moved before the shake starts
    manager.Update(0.4f, 0.4f);
    // Half way through, the box is at the fourth of eight points, a full strength away from its
    // start.
    EXPECT_NE(box.transform().LocalPosition(), (Vector3{3.f, 4.f, 0.f}));
    EXPECT_EQ(s->StartValue(), (Vector3{3.f, 4.f, 0.f}));
    manager.Update(0.4f, 0.4f);
    EXPECT_EQ(box.transform().LocalPosition(), (Vector3{3.f, 4.f, 0.f}));
}
