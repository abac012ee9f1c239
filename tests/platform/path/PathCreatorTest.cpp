/*
 * Checks a path component on a scene object: distance queries answered in world space, change
 * notifications, and cloning. The fixture hangs the path object under a parent node, so a world
 * query has to pass through both transforms. Tests give the path its points, then place the
 * objects or subscribe a listener, and compare the results with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/path/PathCreator.h"

using namespace gecko;

namespace {

// A straight open path along local +z, 3 units long.
std::vector<Vector3> Straight(float len = 3.f) {
    // Evenly spaced at thirds of len: Straight(6.f) gives z = 0, 2, 4, 6. Index 3 is the end
    // point.
    return {{0, 0, 0}, {0, 0, len / 3}, {0, 0, 2 * len / 3}, {0, 0, len}};
}

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct PathCreatorTest : ::testing::Test {
    Engine engine;
    // Members initialise in declaration order, so engine must stay above the references to objects
    // it creates.
    GameObject& node = engine.CreateObject("Node");
    GameObject& pathObj = engine.CreateObject("Path", &node.transform());
    PathCreator& path = pathObj.AddComponent<PathCreator>();
};

TEST_F(PathCreatorTest, WorldQueriesUseThePlacementWithTheLargestScale) {
    path.SetPoints(Straight());
    node.transform().SetPosition({1, 0, 0});
    node.transform().SetLocalScale({1, 2, 1});       // uneven: the path scales by 2 everywhere
    pathObj.transform().SetLocalEulerAngles({0, 90, 0});  // local forward becomes world right
    EXPECT_NEAR(path.Length(), 3.f, 1e-4f) << "length stays in the path's own space";
    // Local distance 1.5 doubles to 3 along world x and starts at x = 1, giving 4. Distance 10
    // stops at the end: 3 * 2 + 1 = 7. The closest-point query goes the other way: (3 - 1) / 2 =
    // 1.
    ExpectNear(path.GetPointAtDistance(1.5f, EndOfPath::Stop), {4, 0, 0});
    ExpectNear(path.GetPointAtDistance(10.f, EndOfPath::Stop), {7, 0, 0});
    ExpectNear(path.GetDirectionAtDistance(1.f), {1, 0, 0});
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({3, 0.5f, 0}), 1.f, 1e-3f);
    Bounds b = path.GetWorldBounds();
    EXPECT_NEAR(b.Min().x, 1.f, 1e-4f);
    EXPECT_NEAR(b.Max().x, 7.f, 1e-4f);
    EXPECT_NEAR(path.Space().uniformScale, 2.f, 1e-6f);
}

TEST_F(PathCreatorTest, PathUpdatedFiresWhenThePointsChange) {
    int updates = 0;
    path.pathUpdated.AddListener([&] { ++updates; });
    path.SetPoints(Straight());
    EXPECT_EQ(updates, 1);
    path.SetPoints(Straight());
    EXPECT_EQ(updates, 1) << "same points: nothing changed";
    path.Path().SetPoint(3, {1, 0, 3});
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(path.Path().Name(), "Path");
}

TEST_F(PathCreatorTest, CloneCopiesTheShapeButNotTheListeners) {
    path.SetPoints(Straight(6.f));
    int originalUpdates = 0;
    path.pathUpdated.AddListener([&] { ++originalUpdates; });

    GameObject* copy = engine.Clone(node);
    ASSERT_NE(copy, nullptr);
    auto* cloned = copy->GetComponentInChildren<PathCreator>();
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned, &path);
    EXPECT_NEAR(cloned->Length(), 6.f, 1e-3f);

    int cloneUpdates = 0;
    cloned->pathUpdated.AddListener([&] { ++cloneUpdates; });
    cloned->SetPoints(Straight(2.f));
    EXPECT_EQ(cloneUpdates, 1);
    EXPECT_EQ(originalUpdates, 0);
    EXPECT_NEAR(path.Length(), 6.f, 1e-3f);

    engine.Destroy(&node);  // the clone's subscription outlives nothing it points at
    cloned->SetPoints(Straight(1.f));
    EXPECT_EQ(cloneUpdates, 2);
}

}  // namespace
