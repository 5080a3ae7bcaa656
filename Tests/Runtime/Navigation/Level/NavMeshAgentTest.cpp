// The agent component: its defaults, the clamps of its setters and of the push, the block the
// crowd gets, placement with its two warnings, and the transform's moves reaching the crowd.
#include "Runtime/Navigation/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

namespace
{
// Only the first part of each line. The placement test appends the text naming the agent before it
// counts matches.
const char* const kNoMesh = "Failed to create agent because there is no valid NavMesh";
const char* const kTooFar = "Failed to create agent because it is not close enough to the NavMesh";

// A loaded 4 x 4 floor and one placed agent in the middle of it.
struct PlacedAgent
{
    NavigationLevelScope scope;
    NavMeshAgent* agent = nullptr;
    Varav::GameObject* gameObject = nullptr;

    // The order matters: the settings load the floor first, then the agent is added and placed on
    // it. The point (2, 2) is two metres from every edge of the floor.
    PlacedAgent()
    {
        NavMesh& asset = scope.NewNavMesh(FloorSet());
        scope.NewSettings(&asset);
        gameObject = &scope.NewGameObject("Walker", Vector3f(2.0f, 0, 2.0f));
        agent = &scope.AddAgent(*gameObject);
    }
    // Valid only while a mesh is loaded and the agent is placed, since it goes through the crowd
    // and the agent's handle in it.
    NavMeshCrowdAgent& Crowd() { return scope.Manager().GetCrowd()->getAgent(agent->GetCrowdHandle()); }
};
} // namespace

TEST(NavMeshAgent, ANewAgentHasItsDefaults)
{
    NavigationLevelScope scope;
    // No mesh is loaded here, so these are the component's own values, and the agent ends up
    // unplaced.
    NavMeshAgent& agent = scope.AddAgent(scope.NewGameObject("Walker"));
    EXPECT_EQ(agent.GetRadius(), 0.5f);
    EXPECT_EQ(agent.GetHeight(), 2.0f);
    EXPECT_EQ(agent.GetSpeed(), 3.5f);
    EXPECT_EQ(agent.GetAcceleration(), 8.0f);
    EXPECT_EQ(agent.GetAngularSpeed(), 120.0f);
    EXPECT_EQ(agent.GetAvoidancePriority(), 50);
    EXPECT_EQ(agent.GetObstacleAvoidanceType(), 4);
    EXPECT_EQ(agent.GetWalkableMask(), 0xFFFFFFFFu);
    EXPECT_EQ(agent.GetBaseOffset(), 0.0f);
    EXPECT_EQ(agent.GetStoppingDistance(), 0.0f);
    EXPECT_TRUE(agent.GetAutoTraverseOffMeshLink());
    EXPECT_TRUE(agent.GetAutoBraking());
    EXPECT_TRUE(agent.GetAutoRepath());
    // Compared as a whole: both update bits are set and no other state bit is.
    EXPECT_EQ(agent.GetStateFlags(), NavMeshAgent::kUpdatePosition | NavMeshAgent::kUpdateRotation);
    EXPECT_FALSE(agent.IsPlaced());
}

// What the setters store and what the crowd then holds for the agent.
TEST(NavMeshAgent, SettersClampAndTheCrowdGetsTheScaledTurnedRoundBlock)
{
    const struct
    {
        const char* name;
        // Takes the transform too, because the scale reaches the crowd through it and not through
        // a setter.
        std::function<void(NavMeshAgent&, Transform&)> change;
        // Sees both sides, as some values are clamped in the component and others only in the
        // block handed to the crowd.
        std::function<void(const NavMeshAgent&, const NavMeshCrowdAgent&)> check;
    } cases[] = {
        {"priority 150", [](NavMeshAgent& a, Transform&) { a.SetAvoidancePriority(150); },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent& c) {
             EXPECT_EQ(a.GetAvoidancePriority(), 99);
             // The crowd counts priorities the other way round, as 99 minus the component's value:
             // 150 is clamped to 99 and becomes 0, and -3 is clamped to 0 and becomes 99.
             EXPECT_EQ(c.priority, 0);
         }},
        {"priority -3", [](NavMeshAgent& a, Transform&) { a.SetAvoidancePriority(-3); },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent& c) {
             EXPECT_EQ(a.GetAvoidancePriority(), 0);
             EXPECT_EQ(c.priority, 99);
         }},
        {"radius 0", [](NavMeshAgent& a, Transform&) { a.SetRadius(0.0f); },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent& c) {
             // A radius or height of 0 or less is raised to this small positive value, so neither
             // is ever stored as zero.
             EXPECT_EQ(a.GetRadius(), 0.00001f);
             EXPECT_EQ(c.radius, 0.00001f);
         }},
        {"a negative height", [](NavMeshAgent& a, Transform&) { a.SetHeight(-2.0f); },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent&) { EXPECT_EQ(a.GetHeight(), 0.00001f); }},
        {"speed 2e15", [](NavMeshAgent& a, Transform&) { a.SetSpeed(2.0e15f); },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent& c) {
             // Speed is held between 0 and 1e15 by the setter itself, so the component and the
             // crowd show the same number.
             EXPECT_EQ(a.GetSpeed(), 1.0e15f);
             EXPECT_EQ(c.maxSpeed, 1.0e15f);
         }},
        {"a negative speed", [](NavMeshAgent& a, Transform&) { a.SetSpeed(-1.0f); },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent&) { EXPECT_EQ(a.GetSpeed(), 0.0f); }},
        {"a stopping distance of -1 stays until the next push",
         [](NavMeshAgent& a, Transform&) {
             // This setter stores what it is given and pushes nothing. The SetSpeed below causes
             // the push, which brings the stored -1 up to 0.
             a.SetStoppingDistance(-1.0f);
             EXPECT_EQ(a.GetStoppingDistance(), -1.0f);
             a.SetSpeed(2.0f);
         },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent&) { EXPECT_EQ(a.GetStoppingDistance(), 0.0f); }},
        {"scale (2, 3, -4)", [](NavMeshAgent&, Transform& t) { t.SetLocalScale(Vector3f(2, 3, -4)); },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent& c) {
             // The radius is scaled by the larger of x and z without their signs: 0.5 * max(2, 4)
             // = 2.
             EXPECT_FLOAT_EQ(c.radius, 2.0f);
             // The height is scaled by y alone: 2 * 3 = 6.
             EXPECT_FLOAT_EQ(c.height, 6.0f);
             // The scale goes only into the crowd's block. If the component's radius changed as
             // well, the next push would scale it again.
             EXPECT_EQ(a.GetRadius(), 0.5f);
         }},
        {"avoidance type 9", [](NavMeshAgent& a, Transform&) { a.SetObstacleAvoidanceType(9); },
         [](const NavMeshAgent& a, const NavMeshCrowdAgent& c) {
             // The component keeps the 9 as given, and only the preset index for the crowd is held
             // to 0 to 4. That is why -2 gives preset 0 in the next case.
             EXPECT_EQ(a.GetObstacleAvoidanceType(), 9);
             EXPECT_EQ(c.avoidancePreset, 4);
             EXPECT_EQ(c.updateFlags & kCrowdUpdateAvoidance, kCrowdUpdateAvoidance);
         }},
        {"avoidance type -2", [](NavMeshAgent& a, Transform&) { a.SetObstacleAvoidanceType(-2); },
         [](const NavMeshAgent&, const NavMeshCrowdAgent& c) { EXPECT_EQ(c.avoidancePreset, 0); }},
        {"avoidance off, no traversal, no braking",
         [](NavMeshAgent& a, Transform&) {
             // Type 0 switches avoidance off. With traversal and braking off as well, no bit is
             // left in the crowd's update flags.
             a.SetObstacleAvoidanceType(0);
             a.SetAutoTraverseOffMeshLink(false);
             a.SetAutoBraking(false);
         },
         [](const NavMeshAgent&, const NavMeshCrowdAgent& c) { EXPECT_EQ(c.updateFlags, 0); }},
        {"a walkable mask", [](NavMeshAgent& a, Transform&) { a.SetWalkableMask(5u); },
         [](const NavMeshAgent&, const NavMeshCrowdAgent& c) { EXPECT_EQ(c.areaMask, 5u); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlacedAgent level;
        ASSERT_TRUE(level.agent->IsPlaced());
        // No frame runs between the change and the check, so each change has to reach the crowd
        // within the call itself.
        c.change(*level.agent, TransformOf(*level.gameObject));
        c.check(*level.agent, level.Crowd());
    }
}

TEST(NavMeshAgent, PlacementNeedsPlayModeAMeshAndAFloorNearTheFeet)
{
    const struct
    {
        const char* name;
        bool playMode;
        bool loaded;
        Vector3f at;
        bool placed;
        // Null for a case that must log nothing. Edit mode is such a case: the agent stays
        // unplaced without a warning.
        const char* warning;
        bool warningHasContext;
    } cases[] = {
        {"on the floor", true, true, Vector3f(2.0f, 0.3f, 2.0f), true, nullptr, false},
        {"edit mode", false, true, Vector3f(2.0f, 0, 2.0f), false, nullptr, false},
        {"no mesh loaded", true, false, Vector3f(2.0f, 0, 2.0f), false, kNoMesh, false},
        {"far above the floor", true, true, Vector3f(2.0f, 20.0f, 2.0f), false, kTooFar, true},
    };
    // Each line names the agent.
    const std::string naming = " (the NavMeshAgent of game object 'Walker')";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavigationLevelScope scope;
        if (c.loaded)
            scope.NewSettings(&scope.NewNavMesh(FloorSet()));
        // Set before the agent is added, since the mode is consulted at that moment, but after the
        // mesh is loaded.
        SetIsInPlayMode(c.playMode);
        // Drops whatever the setup wrote, so that the log holds only what adding the agent causes.
        scope.ClearLog();
        NavMeshAgent& agent = scope.AddAgent(scope.NewGameObject("Walker", c.at));
        EXPECT_EQ(agent.IsPlaced(), c.placed);
        // Registration does not depend on placement: the agent has index 0 in the cases where it
        // is refused too, and so a later load can still find it.
        EXPECT_EQ(agent.GetManagerIndex(), 0);
        if (c.warning == nullptr)
            EXPECT_TRUE(scope.Log().empty()) << scope.Log().front();
        else
            EXPECT_EQ(scope.CountLog(c.warning + naming), 1);
        if (c.placed)
        {
            // Snapped onto the floor.
            EXPECT_FLOAT_EQ(agent.GetDestinationPoint().y, 0.0f);
            // A placed agent knows the polygon it stands on, and 0 is no polygon. An agent that
            // was never placed holds -1 instead.
            EXPECT_NE(agent.GetLastTargetPolygon(), 0u);
        }
        else
            EXPECT_EQ(agent.GetLastTargetPolygon(), NavPolyRef(-1));
    }
}

TEST(NavMeshAgent, TheTransformsMovesReachThePlacedAgentWhateverUpdatePositionSays)
{
    PlacedAgent level;
    level.agent->SetUpdatePosition(false);
    TransformOf(*level.gameObject).SetPosition(Vector3f(3.2f, 0, 1.1f));
    // The crowd follows the move at once. Switching the position updates off only stops the crowd
    // from writing to the transform, not the other direction.
    EXPECT_FLOAT_EQ(level.Crowd().position[0], 3.2f);
    EXPECT_FLOAT_EQ(level.Crowd().position[2], 1.1f);
    // A base offset lifts the transform above the feet the crowd simulates.
    level.agent->SetUpdatePosition(true);
    level.agent->SetBaseOffset(0.5f);
    // The floor is at 0 and the offset is 0.5, so the transform is raised to 0.5 as soon as the
    // offset is set.
    EXPECT_FLOAT_EQ(TransformOf(*level.gameObject).GetPosition().y, 0.5f);

    // Disabled: out of the crowd and the registry; the crowd no longer hears of moves.
    const int32_t slot = level.agent->GetCrowdHandle();
    // The handle was read before this call, because the crowd slot is looked up again after the
    // agent has given it up.
    level.agent->SetEnabled(false);
    EXPECT_FALSE(level.agent->IsPlaced());
    EXPECT_EQ(level.agent->GetManagerIndex(), -1);
    EXPECT_EQ(level.scope.Manager().GetAgentCount(), 0);
    EXPECT_EQ(level.scope.Manager().GetCrowd()->agent(slot).active, 0);
    TransformOf(*level.gameObject).SetPosition(Vector3f(1.0f, 0, 1.0f));
    // A disabled agent is not placed again by a move, even one to a point on the floor.
    EXPECT_FALSE(level.agent->IsPlaced());
}

TEST(NavMeshAgent, RemovingAnAgentMovesTheLastIntoItsPlaceInTheRegistry)
{
    // No mesh is needed, since the registry also holds unplaced agents.
    NavigationLevelScope scope;
    NavMeshAgent& first = scope.AddAgent(scope.NewGameObject("A"));
    NavMeshAgent& second = scope.AddAgent(scope.NewGameObject("B"));
    NavMeshAgent& third = scope.AddAgent(scope.NewGameObject("C"));
    ASSERT_EQ(third.GetManagerIndex(), 2);
    // Index 0 is freed and the last agent, at 2, fills it, while the one at 1 stays. The moved
    // agent's own index has to be rewritten along with the list, or its later removal would take
    // out the wrong entry.
    first.SetEnabled(false);
    EXPECT_EQ(first.GetManagerIndex(), -1);
    EXPECT_EQ(third.GetManagerIndex(), 0);
    EXPECT_EQ(second.GetManagerIndex(), 1);
    EXPECT_EQ(scope.Manager().GetAgent(0), &third);
}
