#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/path/BezierPath.h"

namespace gecko {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Straight segment from a to b with its controls on the line.
void AppendLine(std::vector<Vector3>& pts, Vector3 a, Vector3 b, bool withEnd) {
    if (pts.empty()) pts.push_back(a);
    pts.push_back(a + (b - a) / 3.f);
    pts.push_back(a + (b - a) * (2.f / 3.f));
    if (withEnd) pts.push_back(b);
}

std::vector<Vector3> StraightX(float length) {
    std::vector<Vector3> pts;
    AppendLine(pts, {0, 0, 0}, {length, 0, 0}, true);
    return pts;
}

// The 10 x 10 square in the xz plane, corners (0,0), (10,0), (10,10), (0,10).
std::vector<Vector3> Square(bool closed) {
    std::vector<Vector3> pts;
    AppendLine(pts, {0, 0, 0}, {10, 0, 0}, true);
    AppendLine(pts, {10, 0, 0}, {10, 0, 10}, true);
    AppendLine(pts, {10, 0, 10}, {0, 0, 10}, true);
    if (closed) AppendLine(pts, {0, 0, 10}, {0, 0, 0}, false);
    return pts;
}

// Quarter circle of radius r from (r,0,0) to (0,0,r).
std::vector<Vector3> QuarterArc(float r) {
    const float k = 0.5522847f * r;
    return {{r, 0, 0}, {r, 0, k}, {k, 0, r}, {0, 0, r}};
}

TEST(BezierPath, PointCountsGiveShape) {
    struct Case {
        int points;
        bool closed;
        int anchors;
        int segments;
    };
    const Case cases[] = {
        {0, false, 0, 0}, {1, false, 1, 0}, {3, true, 1, 1}, {4, false, 2, 1},
        {6, true, 2, 2},  {7, false, 3, 2}, {9, true, 3, 3}, {10, false, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        LogCapture cap;
        std::vector<Vector3> pts;
        for (int i = 0; i < c.points; ++i) pts.push_back({float(i), float(i % 2), float(i * i) * 0.1f});
        BezierPath path(pts);
        EXPECT_TRUE(path.IsValid());
        EXPECT_EQ(path.IsClosed(), c.closed);
        EXPECT_EQ(path.NumAnchors(), c.anchors);
        EXPECT_EQ(path.NumSegments(), c.segments);
        EXPECT_FALSE(cap.Contains(LogLevel::Error, "Bezier path"));
        if (c.points > 0) {
            // Open paths end on their last anchor, closed ones back on the first.
            Vector3 end = c.closed ? pts.front() : pts.back();
            ExpectNear(path.Vertices().back(), end);
            ExpectNear(path.GetPointAtTime(1.f, EndOfPath::Stop), end);
        }
    }
}

TEST(BezierPath, InvalidPointCountIsLoggedAndBehavesEmpty) {
    const PathSpace space{{3, 4, 5}, Quaternion::Euler(0, 90, 0), 2.f};
    for (int count : {2, 5, 8}) {
        SCOPED_TRACE(count);
        LogCapture cap;
        std::vector<Vector3> pts;
        for (int i = 0; i < count; ++i) pts.push_back({float(i) + 1, 2, 3});
        BezierPath path;
        path.SetName("Enemies/Node7 path 2");
        path.SetPoints(pts);

        EXPECT_TRUE(cap.Contains(LogLevel::Error, "Bezier path \"Enemies/Node7 path 2\" has " +
                                                      std::to_string(count) + " points"));
        EXPECT_FALSE(path.IsValid());
        EXPECT_EQ(path.Points().size(), size_t(count));  // kept as given, for the editor
        EXPECT_EQ(path.NumSegments(), 0);
        EXPECT_EQ(path.Length(), 0.f);
        for (float d : {0.f, 1.f, -3.f, 1e9f}) {
            ExpectNear(path.GetPointAtDistance(d, EndOfPath::Loop), {});
            ExpectNear(path.GetPointAtDistance(d, EndOfPath::Reverse, space), space.position);
            Vector3 dir = path.GetDirectionAtDistance(d);
            EXPECT_FALSE(std::isnan(dir.x) || std::isnan(dir.y) || std::isnan(dir.z));
        }
        EXPECT_EQ(path.GetClosestDistanceAlongPath({7, 7, 7}), 0.f);
        ExpectNear(path.GetBounds().Size(), {});
    }
}

TEST(BezierPath, NonFinitePointIsRejected) {
    LogCapture cap;
    std::vector<Vector3> pts = StraightX(4);
    pts[2].y = std::nanf("");
    BezierPath path(pts);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "not a finite number"));
    EXPECT_FALSE(path.IsValid());
    ExpectNear(path.GetPointAtDistance(1.f), {});

    // A far-flung control point is sampled at a bounded cost.
    pts[2] = {0, 1e6f, 0};
    path.SetPoints(pts);
    EXPECT_TRUE(path.IsValid());
    EXPECT_NEAR(path.Length(), 888889.f, 10.f);  // up to 444444 and back
    EXPECT_LE(path.NumVertices(), BezierPath::kMaxDivisionsPerSegment + 1);

    // Anchors so far apart that float distances overflow.
    path.SetPoints({{-3e19f, 0, 0}, {-1e19f, 0, 0}, {1e19f, 0, 0}, {3e19f, 0, 0}});
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "too large to measure"));
    EXPECT_FALSE(path.IsValid());
    EXPECT_EQ(path.Length(), 0.f);
    ExpectNear(path.GetPointAtDistance(1.f), {});
}

TEST(BezierPath, SingleAnchorSitsOnIt) {
    BezierPath path({{2, 0, 3}});
    EXPECT_EQ(path.Length(), 0.f);
    ExpectNear(path.GetPointAtDistance(5.f), {2, 0, 3});
    ExpectNear(path.GetPointAtTime(0.5f, EndOfPath::Reverse, {{1, 1, 1}, {}, 2.f}), {5, 1, 7});
    EXPECT_EQ(path.GetClosestDistanceAlongPath({9, 9, 9}), 0.f);
}

TEST(BezierPath, StraightPathHasChordLengthAndTwoVertices) {
    BezierPath path(StraightX(10));
    EXPECT_NEAR(path.Length(), 10.f, kEps);
    ASSERT_EQ(path.NumVertices(), 2);  // no bend, nothing kept in between
    ExpectNear(path.GetPointAtDistance(2.5f), {2.5f, 0, 0});
    ExpectNear(path.GetDirectionAtDistance(7.f), {1, 0, 0});
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({4, 3, -1}), 4.f, kEps);
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({-5, 0, 0}), 0.f, kEps);
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({15, 0, 0}), 10.f, kEps);
}

TEST(BezierPath, CurveIsFlattenedWithinTheBendLimit) {
    const float r = 5.f;
    BezierPath path(QuarterArc(r));
    // The cubic is within a few hundredths of a percent of the true arc.
    EXPECT_NEAR(path.Length(), 2.f * Mathf::PI * r / 4.f, 0.01f);
    const auto& v = path.Vertices();
    ASSERT_GT(v.size(), 3u);
    for (const Vector3& p : v) EXPECT_NEAR(p.Magnitude(), r, 0.005f);
    const auto& cum = path.CumulativeLengths();
    ASSERT_EQ(cum.size(), v.size());
    for (size_t i = 1; i < cum.size(); ++i) EXPECT_NEAR(cum[i] - cum[i - 1], Vector3::Distance(v[i], v[i - 1]), 1e-4f);

    // On a gentle curve the ~1570 samples are thinned to where the bend adds
    // up, and no corner of the polyline turns much beyond the limit.
    const float big = 100.f;
    BezierPath gentle(QuarterArc(big));
    const auto& g = gentle.Vertices();
    EXPECT_GT(g.size(), 200u);  // 90 degrees in steps of a little over 0.3
    EXPECT_LT(g.size(), 320u);
    for (size_t i = 1; i + 1 < g.size(); ++i) {
        EXPECT_LT(Vector3::Angle(g[i] - g[i - 1], g[i + 1] - g[i]), 2.f * BezierPath::kMaxBendDegrees);
    }
    EXPECT_NEAR(gentle.Length(), 2.f * Mathf::PI * big / 4.f, 0.1f);

    ExpectNear(path.GetDirectionAtDistance(0.f), {0, 0, 1}, 1e-3f);
    ExpectNear(path.GetDirectionAtDistance(path.Length(), EndOfPath::Stop), {-1, 0, 0}, 1e-3f);
    ExpectNear(path.GetPointAtDistance(path.Length() / 2.f), Vector3{1, 0, 1}.Normalized() * r, 0.01f);
}

TEST(BezierPath, EndOfPathMapping) {
    struct Case {
        EndOfPath mode;
        float t;
        float expected;
    };
    const Case cases[] = {
        {EndOfPath::Loop, 0.25f, 0.25f},   {EndOfPath::Loop, 1.f, 1.f},      {EndOfPath::Loop, 2.f, 0.f},
        {EndOfPath::Loop, 1.5f, 0.5f},     {EndOfPath::Loop, -0.25f, 0.75f}, {EndOfPath::Loop, -1.f, 0.f},
        {EndOfPath::Loop, -2.75f, 0.25f},  {EndOfPath::Reverse, 1.f, 1.f},   {EndOfPath::Reverse, 1.25f, 0.75f},
        {EndOfPath::Reverse, 2.f, 0.f},    {EndOfPath::Reverse, -0.25f, 0.25f}, {EndOfPath::Reverse, 3.5f, 0.5f},
        {EndOfPath::Stop, 1.f, 1.f},       {EndOfPath::Stop, 2.f, 1.f},      {EndOfPath::Stop, -0.5f, 0.f},
        {EndOfPath::Stop, 0.4f, 0.4f},
    };
    BezierPath path(StraightX(10));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " t " << c.t);
        EXPECT_NEAR(BezierPath::MapTime(c.t, c.mode), c.expected, 1e-6f);
        ExpectNear(path.GetPointAtTime(c.t, c.mode), {10.f * c.expected, 0, 0});
        ExpectNear(path.GetPointAtDistance(10.f * c.t, c.mode), {10.f * c.expected, 0, 0});
    }
    // Garbage in does not leak NaN into a position.
    ExpectNear(path.GetPointAtDistance(std::nanf(""), EndOfPath::Loop), {0, 0, 0});
    ExpectNear(path.GetPointAtDistance(INFINITY, EndOfPath::Reverse), {0, 0, 0});
}

TEST(BezierPath, ClosedPathIncludesClosingSegment) {
    BezierPath closed(Square(true));
    BezierPath open(Square(false));
    ASSERT_TRUE(closed.IsClosed());
    EXPECT_NEAR(closed.Length(), 40.f, kEps);
    EXPECT_NEAR(open.Length(), 30.f, kEps);

    // Beside the closing edge x = 0 at z = 6: on the closed path that edge is
    // nearest; the open one has no such edge and snaps to its end corner.
    EXPECT_NEAR(closed.GetClosestDistanceAlongPath({-1, 0, 6}), 34.f, kEps);
    EXPECT_NEAR(open.GetClosestDistanceAlongPath({-1, 0, 6}), 30.f, kEps);

    ExpectNear(closed.GetPointAtDistance(34.f), {0, 0, 6});
    ExpectNear(closed.GetPointAtDistance(45.f), {5, 0, 0});       // wrapped round
    ExpectNear(closed.GetPointAtDistance(-5.f), {0, 0, 5});       // backwards from the start
    ExpectNear(closed.GetPointAtDistance(15.f, EndOfPath::Stop), {10, 0, 5});
}

TEST(BezierPath, WorldQueriesUseLargestScaleComponent) {
    BezierPath path(StraightX(10));
    // Euler (0, 90, 0) turns +x into -z; scale (1, 3, 2) acts as 3 everywhere.
    PathSpace space = PathSpace::FromWorld({5, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 3, 2});
    EXPECT_FLOAT_EQ(space.uniformScale, 3.f);

    ExpectNear(path.GetPointAtDistance(1.f, EndOfPath::Loop, space), {5, 0, -3});
    ExpectNear(path.GetPointAtTime(1.f, EndOfPath::Stop, space), {5, 0, -30});
    ExpectNear(path.GetDirectionAtDistance(4.f, EndOfPath::Loop, space), {0, 0, -1});
    // Distances stay in the path's own units.
    EXPECT_NEAR(path.GetClosestDistanceAlongPath(Vector3{5, 0, -6}, space), 2.f, kEps);
    EXPECT_NEAR(path.GetClosestDistanceAlongPath(Vector3{9, 2, -15}, space), 5.f, kEps);

    // Round trip through world space at an arbitrary placement on a curve.
    BezierPath arc(QuarterArc(4));
    PathSpace odd = PathSpace::FromWorld({-2, 7, 1}, Quaternion::Euler(30, 45, 10), {0.5f, 1.5f, -4});
    EXPECT_FLOAT_EQ(odd.uniformScale, 1.5f);
    for (float d : {0.f, 1.3f, 3.7f, arc.Length()}) {
        Vector3 w = arc.GetPointAtDistance(d, EndOfPath::Stop, odd);
        EXPECT_NEAR(arc.GetClosestDistanceAlongPath(w, odd), d, 1e-3f);
    }

    // A path object scaled to nothing collapses onto its position without NaN.
    PathSpace flat{{1, 2, 3}, {}, 0.f};
    ExpectNear(path.GetPointAtDistance(4.f, EndOfPath::Loop, flat), {1, 2, 3});
    EXPECT_EQ(path.GetClosestDistanceAlongPath(Vector3{8, 8, 8}, flat), 0.f);
}

TEST(BezierPath, BoundsOfVertexPath) {
    BezierPath square(Square(true));
    Bounds b = square.GetBounds();
    ExpectNear(b.Min(), {0, 0, 0});
    ExpectNear(b.Max(), {10, 0, 10});

    Bounds w = square.GetBounds(PathSpace{{1, 2, 3}, Quaternion::Euler(0, 90, 0), 2.f});
    // +x -> -z, +z -> +x, doubled, then moved.
    ExpectNear(w.Min(), {1, 2, -17});
    ExpectNear(w.Max(), {21, 2, 3});

    // A bulging curve: the box reaches the apex, not just the anchors.
    BezierPath bulge({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}});
    EXPECT_NEAR(bulge.GetBounds().Max().z, 3.f, 0.01f);
    EXPECT_NEAR(bulge.GetBounds().Min().x, 0.f, kEps);
}

TEST(BezierPath, AnchorAnglesTurnNormalsOnly) {
    BezierPath path(StraightX(10));
    std::vector<Vector3> before = path.Vertices();
    Vector3 n0 = path.GetNormalAtDistance(5.f);
    EXPECT_NEAR(Vector3::Dot(n0, {1, 0, 0}), 0.f, kEps);  // square to the path

    path.SetAnchorNormalAngles({90.f, 90.f});
    EXPECT_EQ(path.Vertices(), before);
    EXPECT_NEAR(path.Length(), 10.f, kEps);
    Vector3 n1 = path.GetNormalAtDistance(5.f);
    EXPECT_NEAR(Vector3::Angle(n0, n1), 90.f, 0.01f);
    EXPECT_NEAR(Vector3::Dot(n1, {1, 0, 0}), 0.f, kEps);

    // Blended from one anchor to the next.
    path.SetAnchorNormalAngles({0.f, 90.f});
    EXPECT_NEAR(Vector3::Angle(n0, path.GetNormalAtDistance(0.f)), 0.f, 0.01f);
    EXPECT_NEAR(Vector3::Angle(n0, path.GetNormalAtDistance(5.f)), 45.f, 0.01f);
    EXPECT_NEAR(Vector3::Angle(n0, path.GetNormalAtDistance(10.f, EndOfPath::Stop)), 90.f, 0.01f);

    // Fewer angles than anchors: the rest count as zero.
    path.SetAnchorNormalAngles({});
    EXPECT_NEAR(Vector3::Angle(n0, path.GetNormalAtDistance(5.f)), 0.f, 0.01f);
}

TEST(BezierPath, UpdatedNotificationFiresOnRealChanges) {
    BezierPath path(StraightX(10));
    int calls = 0;
    PathSubscription sub = path.OnPathUpdated([&] { ++calls; });
    EXPECT_TRUE(sub.Active());
    const auto count0 = path.UpdateCount();

    path.SetPoints(StraightX(10));  // same shape: followers must not be snapped
    path.SetAnchorNormalAngles({});
    EXPECT_EQ(calls, 0);

    path.SetPoints(StraightX(20));
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(path.Length(), 20.f, kEps);  // rebuilt before anyone is told
    path.SetPoint(3, {30, 0, 0});
    EXPECT_EQ(calls, 2);
    path.SetAnchorNormalAngles({10.f, 0.f});
    EXPECT_EQ(calls, 3);
    path.NotifyPathUpdated();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(path.UpdateCount(), count0 + 4);

    sub.Reset();
    EXPECT_FALSE(sub.Active());
    path.SetPoints(StraightX(5));
    EXPECT_EQ(calls, 4);
}

TEST(BezierPath, FollowerSeesNewShapeAndCanLeaveDuringCallback) {
    BezierPath path(Square(true));
    float snapped = -1.f;
    Vector3 follower{-1, 0, 6};
    PathSubscription a;
    int bCalls = 0;
    a = path.OnPathUpdated([&] {
        snapped = path.GetClosestDistanceAlongPath(follower);
        a.Reset();  // leaving from inside its own callback
    });
    PathSubscription b = path.OnPathUpdated([&] { ++bCalls; });

    path.SetPoint(0, {0, 0, -2});
    EXPECT_GT(snapped, 30.f);  // measured on the rebuilt path, on its closing edge
    EXPECT_EQ(bCalls, 1);
    EXPECT_FALSE(a.Active());

    path.SetPoint(0, {0, 0, 0});
    EXPECT_EQ(bCalls, 2);
}

TEST(BezierPath, SubscriptionsOutliveOrStayWithTheirPath) {
    auto path = std::make_unique<BezierPath>(StraightX(10));
    int calls = 0;
    PathSubscription sub = path->OnPathUpdated([&] { ++calls; });

    // A copy (a cloned template) has its own, empty follower list.
    BezierPath copy = *path;
    copy.SetPoints(StraightX(3));
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(copy.Length(), 3.f, kEps);
    EXPECT_NEAR(path->Length(), 10.f, kEps);

    path.reset();
    EXPECT_FALSE(sub.Active());
    sub.Reset();  // harmless once the path is gone
}

TEST(BezierPath, MovingAMissingPointIsLogged) {
    LogCapture cap;
    BezierPath path(StraightX(10));
    path.SetName("Node3/Path0");
    path.SetPoint(4, {1, 1, 1});
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Bezier path \"Node3/Path0\": no point 4"));
    EXPECT_NEAR(path.Length(), 10.f, kEps);
}

}  // namespace
}  // namespace gecko
