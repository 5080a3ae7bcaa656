// The obstacle component: its defaults, the crowd cylinder it becomes, the velocity the rigid
// body's message gives it, and the move test that decides when its carving box is cut again.
#include "Runtime/Navigation/NavMeshObstacle.h"

#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

TEST(NavMeshObstacle, ANewObstacleIsAHalfMetreCylinderTwoMetresHighThatDoesNotCarve)
{
    NavigationLevelScope scope;
    NavMeshObstacle& obstacle = scope.AddObstacle(scope.NewGameObject("Crate"));
    EXPECT_EQ(obstacle.GetRadius(), 0.5f);
    EXPECT_EQ(obstacle.GetHeight(), 2.0f);
    EXPECT_EQ(obstacle.GetCarvingMoveThreshold(), 0.0f);
    EXPECT_FALSE(obstacle.GetCarving());
    EXPECT_EQ(obstacle.GetSupportedMessages(), 32u);
    EXPECT_EQ(obstacle.GetManagerIndex(), 0);
    // Nothing loaded: registered, not in a crowd; the load puts it there.
    EXPECT_FALSE(obstacle.IsInCrowd());
    // Awaking the settings loads the mesh, and the load puts obstacles registered earlier into the
    // new crowd without a frame being run.
    scope.NewSettings(&scope.NewNavMesh(FloorSet()));
    EXPECT_TRUE(obstacle.IsInCrowd());
    // A radius of zero is raised to a tiny positive one, so the cylinder keeps a width.
    obstacle.SetRadius(0.0f);
    EXPECT_EQ(obstacle.GetRadius(), 0.00001f);
    // Unloading takes away the crowd but not the registration: the manager still counts the
    // obstacle.
    scope.Manager().UnloadNavMesh();
    EXPECT_FALSE(obstacle.IsInCrowd());
    EXPECT_EQ(scope.Manager().GetObstacleCount(), 1);
}

TEST(NavMeshObstacle, TheCrowdCylinderIsScaledAndFollowsTheTransformAndTheBodysVelocity)
{
    NavigationLevelScope scope;
    scope.NewSettings(&scope.NewNavMesh(FloorSet()));
    Varav::GameObject& crate = scope.NewGameObject("Crate", Vector3f(1, 0, 1));
    // The radius becomes 0.5 x 3 = 1.5, by the x scale, the larger of the two horizontal ones; the
    // height goes by the y scale, 2 x 1 = 2.
    TransformOf(crate).SetLocalScale(Vector3f(3, 1, -2));
    NavMeshObstacle& obstacle = scope.AddObstacle(crate);
    ASSERT_TRUE(obstacle.IsInCrowd());
    // Held by reference, so the checks below read the crowd's own record: both the move and the
    // velocity must arrive there at once, with no frame in between.
    const CrowdObstacle& cylinder = scope.Manager().GetCrowd()->obstacle(obstacle.GetCrowdHandle());
    EXPECT_FLOAT_EQ(cylinder.radius, 1.5f);
    EXPECT_FLOAT_EQ(cylinder.height, 2.0f);
    TransformOf(crate).SetPosition(Vector3f(2.5f, 0, 3.0f));
    EXPECT_FLOAT_EQ(cylinder.position[0], 2.5f);
    EXPECT_FLOAT_EQ(cylinder.position[2], 3.0f);
    // As the physics step sends it for a moving body.
    Vector3f velocity(0.5f, 0, -1.0f);
    // The message carries the address of the local vector, which therefore has to live until the
    // send returns.
    MessageData data(kMessageParameterVector3, reinterpret_cast<intptr_t>(&velocity));
    crate.SendMessageAny(kOnDidVelocityChange, data);
    EXPECT_EQ(obstacle.GetVelocity().z, -1.0f);
    EXPECT_FLOAT_EQ(cylinder.velocity[2], -1.0f);
}

TEST(NavMeshObstacle, MovesAddUpAgainstTheThresholdUntilOnePasses)
{
    const struct
    {
        const char* name;
        float threshold;
        // Both moves set absolute values. In the second case the crate starts at x = 1 and goes to
        // 1.9, a move of 0.9; then to 2.1, which is 1.1 from the start and passes the threshold of
        // 1 although the step itself is only 0.2.
        std::function<void(Transform&)> move;
        bool afterFirst;
        std::function<void(Transform&)> second;
        // Not read when second is null.
        bool afterSecond;
    } cases[] = {
        {"any move with threshold 0", 0.0f, [](Transform& t) { t.SetPosition(Vector3f(1.01f, 0, 1)); }, true, nullptr, true},
        {"0.9 then 0.2 with threshold 1", 1.0f, [](Transform& t) { t.SetPosition(Vector3f(1.9f, 0, 1)); }, false,
         [](Transform& t) { t.SetPosition(Vector3f(2.1f, 0, 1)); }, true},
        {"a small turn with threshold 1", 1.0f,
         [](Transform& t) { t.SetRotation(EulerToQuaternion(Vector3f(0, 0.1f, 0))); }, false,
         [](Transform& t) { t.SetRotation(EulerToQuaternion(Vector3f(0, 1.2f, 0))); }, true},
        {"a rescale with threshold 1", 1.0f, [](Transform& t) { t.SetLocalScale(Vector3f(1.2f, 1, 1)); }, false,
         [](Transform& t) { t.SetLocalScale(Vector3f(2.0f, 1, 1)); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh scope gives each case an obstacle that has no snapshot yet.
        NavigationLevelScope scope;
        Varav::GameObject& crate = scope.NewGameObject("Crate", Vector3f(1, 0, 1));
        NavMeshObstacle& obstacle = scope.AddObstacle(crate);
        obstacle.SetCarvingMoveThreshold(c.threshold);
        // A new obstacle is carved at once; the shape's snapshot is what moves are measured from.
        EXPECT_TRUE(obstacle.NeedsCarveUpdate());
        NavMeshCarveShape shape;
        // More than a getter: it stores the state that later moves are compared with, which is why
        // the need for an update is gone right after it.
        obstacle.GetCarveShape(shape);
        EXPECT_FALSE(obstacle.NeedsCarveUpdate());
        // The full default height of 2, not half of it.
        EXPECT_FLOAT_EQ(shape.extents.y, 2.0f);
        c.move(TransformOf(crate));
        // Asking does not take a new snapshot; if it did, the second move would be measured alone
        // and 0.2 would not pass the threshold of 1.
        EXPECT_EQ(obstacle.NeedsCarveUpdate(), c.afterFirst);
        if (c.second)
        {
            c.second(TransformOf(crate));
            EXPECT_EQ(obstacle.NeedsCarveUpdate(), c.afterSecond);
        }
    }
}
