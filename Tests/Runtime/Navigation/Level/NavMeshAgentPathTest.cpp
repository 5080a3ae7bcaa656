// The placed agent's destinations, stops, rotation write-back and queries, and the guards of the
// operations an unplaced agent refuses.
#include "Runtime/Navigation/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

namespace
{
// Builds the whole log line a refused operation must write, with the operation's name in double
// quotes. The guard table counts exact matches of it, so a change to the message's wording has to
// be made here too.
std::string Guard(const char* operation)
{
    return std::string("\"") + operation + "\" can only be called on an active agent that has been placed on a NavMesh.";
}

// A loaded row of 8 cells of 1 m and one placed agent at its west end.
struct WalkingAgent
{
    // The pointers below are addresses of objects obtained through this scope, and the struct
    // itself deletes nothing.
    NavigationLevelScope scope;
    Varav::GameObject* gameObject = nullptr;
    NavMeshAgent* agent = nullptr;

    // The settings load the mesh before the agent is added, because an agent is placed as it is
    // added and finds no floor without a loaded mesh.
    WalkingAgent()
    {
        scope.NewSettings(&scope.NewNavMesh(FloorSet(8, 1)));
        gameObject = &scope.NewGameObject("Walker", Vector3f(0.5f, 0, 0.5f));
        agent = &scope.AddAgent(*gameObject);
    }
    // Dereferences the manager's crowd, which is null once the mesh is unloaded, so this and
    // CrowdAgent are for a loaded level only.
    NavMeshCrowd& Crowd() { return *scope.Manager().GetCrowd(); }
    NavMeshCrowdAgent& CrowdAgent() { return Crowd().getAgent(agent->GetCrowdHandle()); }
    Transform& TransformOfAgent() { return TransformOf(*gameObject); }
    // In (-pi, pi].
    float Yaw()
    {
        Vector3f euler;
        QuaternionToEuler(TransformOfAgent().GetRotation(), euler);
        // Angles above pi are brought down by a full turn, so 4.712 (three quarters of a turn)
        // becomes about -1.571. The sign then tells which way the agent turned.
        return euler.y > 3.14159265f ? euler.y - 6.28318531f : euler.y;
    }
    // Sent east and walked until it has corners to follow.
    void SendEast()
    {
        // The goal is the middle of the last cell. A failed ASSERT leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(agent->SetDestination(Vector3f(7.5f, 0, 0.5f)));
        // The path is not there right after the request, so up to five frames are run, ending with
        // the first that yields one. The agent may therefore have left x = 0.5 slightly.
        for (int i = 0; i < 5 && !agent->HasPath(); ++i)
            scope.Frame(0.1);
        ASSERT_TRUE(agent->HasPath());
    }
};
} // namespace

TEST(NavMeshAgentPath, TwoDestinationsInOnePolygonMakeOneSearchAndOneAdjustment)
{
    WalkingAgent level;
    ASSERT_TRUE(level.agent->SetDestination(Vector3f(7.5f, 0, 0.5f)));
    // The pointer is kept across the second SetDestination on purpose: the later checks read the
    // same request to see what changed in it. No frame runs in between, so the search has not
    // started.
    const DestinationRequest* request = level.Crowd().findRequest(level.agent->GetCrowdHandle());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->state, DestinationRequest::kSearchWanted);
    EXPECT_EQ(request->adjustRef, 0u);
    const NavPolyRef target = request->targetRef;
    // x = 7.2 and z = 0.7 lie in the same 1 m cell as the first point. The wanted search therefore
    // stays as it was, and only the adjustment is filled in, with the same polygon.
    ASSERT_TRUE(level.agent->SetDestination(Vector3f(7.2f, 0, 0.7f)));
    EXPECT_EQ(request->state, DestinationRequest::kSearchWanted);
    EXPECT_EQ(request->targetRef, target);
    EXPECT_EQ(request->adjustRef, target);
    EXPECT_FLOAT_EQ(level.agent->GetDestinationPoint().x, 7.2f);
    EXPECT_EQ(level.agent->GetLastTargetPolygon(), target);
    // A point off the mesh is refused and leaves the destination, though it is remembered as asked.
    EXPECT_FALSE(level.agent->SetDestination(Vector3f(50, 0, 50)));
    EXPECT_FLOAT_EQ(level.agent->GetDestinationPoint().x, 7.2f);
    EXPECT_FLOAT_EQ(level.agent->GetRequestedDestination().x, 50.0f);
}

TEST(NavMeshAgentPath, TheAgentStopsOnlyStrictlyInsideItsStoppingDistance)
{
    const struct
    {
        const char* name;
        // The remaining distance is known only once the agent walks, so the cases give an offset
        // to it. NaN stands apart because a plain 0 cannot be written as such an offset.
        float stoppingOverRemaining; // added to the remaining distance; NaN for a distance of 0
        bool stops;
    } cases[] = {
        {"equal to the remaining distance", 0.0f, false},
        {"slightly more than the remaining distance", 0.01f, true},
        {"a stopping distance of 0", NAN, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WalkingAgent level;
        level.SendEast();
        // More than a metre must be left, so that the agent is clearly short of its goal and a
        // stop can only come from the stopping distance.
        const float remaining = level.agent->GetRemainingDistance();
        ASSERT_GT(remaining, 1.0f);
        level.agent->SetStoppingDistance(std::isnan(c.stoppingOverRemaining) ? 0.0f : remaining + c.stoppingOverRemaining);
        // Called directly instead of through a frame: a frame would move the agent and change the
        // remaining distance that the stopping distance was just set from.
        level.agent->UpdateState();
        // The component's flag and the crowd agent's stop must agree, since the second is what the
        // simulation sees.
        EXPECT_EQ((level.agent->GetStateFlags() & NavMeshAgent::kWithinStoppingDistance) != 0, c.stops);
        EXPECT_EQ(level.CrowdAgent().stopped != 0, c.stops);
    }
}

TEST(NavMeshAgentPath, StopWithUpdatesFreezesTheTransformAndResumeBringsTheCrowdAgentToIt)
{
    WalkingAgent level;
    level.SendEast();
    level.scope.Frame(0.1);
    level.agent->Stop(true);
    // Read after the stop, so a movement made by Stop itself would not count. The position is then
    // compared exactly, because a frozen transform is not written at all.
    const Vector3f frozen = level.TransformOfAgent().GetPosition();
    const float yaw = level.Yaw();
    for (int i = 0; i < 3; ++i)
        level.scope.Frame(0.1);
    EXPECT_EQ(level.TransformOfAgent().GetPosition().x, frozen.x);
    EXPECT_FLOAT_EQ(level.Yaw(), yaw);
    EXPECT_TRUE(level.CrowdAgent().stopped != 0);
    // Moved by hand while stopped: Resume puts the simulated agent there.
    level.TransformOfAgent().SetPosition(Vector3f(2.5f, 0, 0.5f));
    // Resume has to take over the transform's place before the next frame. Otherwise the
    // write-back would pull the object back to where the crowd agent stood.
    level.agent->Resume();
    EXPECT_FLOAT_EQ(level.CrowdAgent().position[0], 2.5f);
    EXPECT_TRUE(level.agent->GetUpdatePosition());
    for (int i = 0; i < 3; ++i)
        level.scope.Frame(0.1);
    // The agent walks on without a new destination, so the path outlives both the stop and the
    // move by hand.
    EXPECT_GT(level.TransformOfAgent().GetPosition().x, 2.5f);
}

TEST(NavMeshAgentPath, TheYawFollowsTheVelocityWithinTheAngularSpeed)
{
    const struct
    {
        const char* name;
        // Velocity along x and z. A yaw of 0 faces +z, so +x asks for a quarter turn, -x for a
        // negative quarter turn and -z for a half turn.
        float vx, vz;
        // In degrees per second, while the yaw handed to check is in radians. At 90 over the 0.1 s
        // step the turn is 9 degrees, about 0.157.
        float angularSpeed;
        float startYaw;
        std::function<void(float yaw)> check;
    } cases[] = {
        {"too slow to follow", 0.03f, 0.0f, 120.0f, 0.0f, [](float yaw) { EXPECT_NEAR(yaw, 0.0f, 1e-5f); }},
        {"angular speed 0 never turns", 3.0f, 0.0f, 0.0f, 0.0f, [](float yaw) { EXPECT_NEAR(yaw, 0.0f, 1e-5f); }},
        {"a half turn goes the positive way", 0.0f, -3.0f, 120.0f, 0.0f, [](float yaw) { EXPECT_GT(yaw, 0.0f); }},
        {"a quarter turn to the west goes negative", -3.0f, 0.0f, 120.0f, 0.0f, [](float yaw) { EXPECT_LT(yaw, 0.0f); }},
        {"the turn is held to the angular speed", 3.0f, 0.0f, 90.0f, 0.0f,
         [](float yaw) { EXPECT_NEAR(yaw, 3.14159265f / 2.0f * 0.1f, 1e-4f); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WalkingAgent level;
        level.agent->SetUpdatePosition(false);
        level.agent->SetAngularSpeed(c.angularSpeed);
        // Starts with some pitch and roll, so that the checks at the end of the loop have
        // something to see removed. They hold in the cases that do not turn as well.
        level.TransformOfAgent().SetRotation(EulerToQuaternion(Vector3f(0.3f, c.startYaw, 0.2f)));
        NavMeshCrowdAgent& crowdAgent = level.CrowdAgent();
        // Written straight into the crowd agent. No frame runs before UpdateTransform, so the
        // simulation cannot replace these values.
        crowdAgent.velocity[0] = c.vx;
        crowdAgent.velocity[2] = c.vz;
        level.agent->UpdateTransform(0.1f);
        c.check(level.Yaw());
        // Pitch and roll are gone.
        const Quaternionf q = level.TransformOfAgent().GetRotation();
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
    }
}

TEST(NavMeshAgentPath, TheWriteBackMovesTheTransformWithoutTellingTheAgent)
{
    WalkingAgent level;
    level.SendEast();
    // Long enough to have turned a quarter at 120 degrees a second.
    for (int i = 0; i < 10; ++i)
        level.scope.Frame(0.1);
    const float x = level.TransformOfAgent().GetPosition().x;
    EXPECT_GT(x, 0.6f);
    // The transform and the crowd agent agree after the frames, so the write-back has carried the
    // simulated position over.
    EXPECT_FLOAT_EQ(level.CrowdAgent().position[0], x);
    // Heading east: a yaw of a quarter turn.
    EXPECT_NEAR(level.Yaw(), 3.14159265f / 2.0f, 0.2f);
    // The agent's own message bit is back after the write-back.
    TransformOf(*level.gameObject).SetPosition(Vector3f(1.5f, 0, 0.5f));
    // A move by hand is still heard at once, without a frame. If the write-back left the agent
    // deaf to its transform, the crowd agent would stay where it had walked.
    EXPECT_FLOAT_EQ(level.CrowdAgent().position[0], 1.5f);
}

TEST(NavMeshAgentPath, QueriesFromThePlacedAgent)
{
    WalkingAgent level;
    NavMeshHit hit;
    // With no path and a distance of 0 the sample is the agent's own position, and false goes with
    // hit 0: nothing was in the way.
    EXPECT_FALSE(level.agent->SamplePathPosition(0xFFFFFFFFu, 0.0f, hit));
    EXPECT_FLOAT_EQ(hit.position.x, 0.5f);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.hit, 0);
    level.SendEast();
    EXPECT_FALSE(level.agent->SamplePathPosition(0xFFFFFFFFu, 2.0f, hit));
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
    EXPECT_TRUE(level.agent->Raycast(Vector3f(0.5f, 0, 5.0f), hit));
    // The row is one cell deep, so a ray towards z = 5 ends at its edge, z = 1.
    EXPECT_NEAR(hit.position.z, 1.0f, 1e-4f);
    EXPECT_TRUE(level.agent->DistanceToEdge(hit));
    // The agent walks along the middle of the row, half a metre from either side. The tolerance
    // allows for the frames already walked.
    EXPECT_NEAR(hit.distance, 0.5f, 0.15f);
    NavMeshPath path;
    EXPECT_GT(level.agent->CalculatePolygonPath(Vector3f(6.5f, 0, 0.5f), path), 0);
    EXPECT_EQ(path.status, kPathComplete);
    // CopyPath overwrites the path calculated to x = 6.5 with the agent's own, which is why the
    // end is now 7.5.
    EXPECT_EQ(level.agent->CopyPath(path), kPathComplete);
    EXPECT_FLOAT_EQ(path.end.x, 7.5f);
    level.agent->ResetPath();
    EXPECT_TRUE(level.agent->SetPath(path));
    // SetPath takes its target from the last polygon of the path, so the path needs at least one
    // polygon for this index.
    EXPECT_EQ(level.agent->GetLastTargetPolygon(), path.polygons[path.polygonCount - 1]);
}

TEST(NavMeshAgentPath, AnUnplacedAgentRefusesWithTheGuardAndAnswersNeutrally)
{
    WalkingAgent level;
    level.scope.ClearLog();
    // Layers run from 0 to 31, so 32 is the first index refused. The placed agent reports the
    // index, and the same call is repeated below without a mesh.
    EXPECT_EQ(level.agent->GetLayerCost(32), 0.0f);
    EXPECT_EQ(level.scope.CountLog("Index out of bounds"), 1);
    level.agent->SetLayerCost(4, 6.0f);
    EXPECT_EQ(level.agent->GetLayerCost(4), 6.0f);

    ASSERT_TRUE(level.agent->SetDestination(Vector3f(6.5f, 0, 0.5f)));
    // Kept from before the unload, to compare with what the unplaced agent still answers.
    const Vector3f destination = level.agent->GetDestinationPoint();
    // Unloading takes the agent off the mesh while the component stays enabled, which is the state
    // the guards are for.
    level.scope.Manager().UnloadNavMesh();
    ASSERT_FALSE(level.agent->IsPlaced());
    level.scope.ClearLog();
    // Unplaced, the path's end is the stored destination, not a crowd agent's.
    EXPECT_FLOAT_EQ(level.agent->GetPathEndPosition().x, destination.x);
    NavMeshHit hit;
    NavMeshPath path;
    const struct
    {
        const char* operation;
        std::function<void()> call;
    } guarded[] = {
        {"SetDestination", [&] { EXPECT_FALSE(level.agent->SetDestination(Vector3f(1, 0, 0.5f))); }},
        {"GetRemainingDistance", [&] { EXPECT_TRUE(std::isinf(level.agent->GetRemainingDistance())); }},
        {"CalculatePolygonPath", [&] { EXPECT_EQ(level.agent->CalculatePolygonPath(Vector3f(1, 0, 0.5f), path), 0); }},
        {"SetPath", [&] { EXPECT_FALSE(level.agent->SetPath(path)); }},
        {"ResetPath", [&] { level.agent->ResetPath(); }},
        {"DistanceToEdge", [&] { EXPECT_FALSE(level.agent->DistanceToEdge(hit)); }},
        {"Raycast", [&] { EXPECT_FALSE(level.agent->Raycast(Vector3f(1, 0, 0.5f), hit)); }},
        {"SamplePathPosition", [&] { EXPECT_FALSE(level.agent->SamplePathPosition(1, 1.0f, hit)); }},
        {"Move", [&] { level.agent->Move(Vector3f(1, 0, 0)); }},
        {"Stop", [&] { level.agent->Stop(true); }},
        {"Resume", [&] { level.agent->Resume(); }},
        {"CompleteOffMeshLink", [&] { level.agent->CompleteOffMeshLink(); }},
        {"SetLayerCost", [&] { level.agent->SetLayerCost(1, 2.0f); }},
        {"GetLayerCost", [&] { EXPECT_EQ(level.agent->GetLayerCost(32), 0.0f); }},
    };
    for (const auto& g : guarded)
    {
        level.scope.ClearLog();
        g.call();
        EXPECT_EQ(level.scope.CountLog(Guard(g.operation)), 1) << g.operation;
        // The guard must be the only line. For GetLayerCost(32) this shows that the placement is
        // tested before the index, as no out of bounds message joins it.
        EXPECT_EQ(level.scope.Log().size(), 1u) << g.operation;
    }
    // These two are not guarded operations: they answer for an unplaced agent from its lack of a
    // path.
    EXPECT_EQ(level.agent->GetPathStatus(), kPathInvalid);
    EXPECT_FALSE(level.agent->HasPath());
    // In edit mode a warp cannot place it.
    SetIsInPlayMode(false);
    EXPECT_FALSE(level.agent->Warp(Vector3f(2.5f, 0, 0.5f)));
    // Play mode is back on before the scope is torn down.
    SetIsInPlayMode(true);
}

TEST(NavMeshAgentPath, AWarpPlacesTheAgentAtTheNewPoint)
{
    WalkingAgent level;
    EXPECT_TRUE(level.agent->Warp(Vector3f(5.5f, 0, 0.5f)));
    // Both the simulated agent and the transform are at the new point without a frame in between.
    EXPECT_FLOAT_EQ(level.CrowdAgent().position[0], 5.5f);
    EXPECT_FLOAT_EQ(level.TransformOfAgent().GetPosition().x, 5.5f);
    EXPECT_FALSE(level.agent->Warp(Vector3f(50.0f, 0, 0.5f)));
    // The row ends at x = 8, so 50 has no floor near it. A failed warp does not return the agent
    // to its old place but leaves it unplaced, and its crowd handle must not be used afterwards.
    EXPECT_FALSE(level.agent->IsPlaced());
}
