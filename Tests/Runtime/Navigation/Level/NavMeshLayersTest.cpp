// The layer table: its defaults, name lookups, the index checks of its cost operations, and costs
// reaching the agents' filters whether set before or after they are placed.
#include "Runtime/Navigation/NavMeshLayers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

// One scope and one layer table serve all the cases, so each row has to hold its own answer and
// its own count of log lines.
TEST(NavMeshLayers, ANewTableAnswersItsDefaultsAndRefusesIndicesOutOfBounds)
{
    NavigationLevelScope scope;
    NavMeshLayers& layers = scope.Layers();
    const struct
    {
        const char* name;
        // Answers float so that layer indices and costs fit in one column; the indices are small
        // whole numbers, which a float holds exactly.
        std::function<float(NavMeshLayers&)> ask;
        float expected;
        // How many "Index out of bounds" lines the call must leave in the log: a refused index is
        // told, not just ignored.
        int outOfBounds;
    } cases[] = {
        {"\"Jump\"", [](NavMeshLayers& l) { return float(l.GetNavMeshLayerFromName("Jump")); }, 2.0f, 0},
        {"\"Not Walkable\"", [](NavMeshLayers& l) { return float(l.GetNavMeshLayerFromName("Not Walkable")); }, 1.0f, 0},
        {"\"Default\"", [](NavMeshLayers& l) { return float(l.GetNavMeshLayerFromName("Default")); }, 0.0f, 0},
        {"an unknown name", [](NavMeshLayers& l) { return float(l.GetNavMeshLayerFromName("Nope")); }, -1.0f, 0},
        {"the empty name finds the first unused user layer",
         [](NavMeshLayers& l) { return float(l.GetNavMeshLayerFromName("")); }, 3.0f, 0},
        {"the jump cost", [](NavMeshLayers& l) { return l.GetLayerCost(2); }, 2.0f, 0},
        {"a user layer's cost", [](NavMeshLayers& l) { return l.GetLayerCost(31); }, 1.0f, 0},
        {"cost of layer 32", [](NavMeshLayers& l) { return l.GetLayerCost(32); }, 0.0f, 1},
        {"setting layer 32 changes nothing",
         [](NavMeshLayers& l) {
             l.SetLayerCost(32, 7.0f);
             // Layers 31 and 0 cost 1 each by default, so the sum stays 2. Had index 32 been
             // clamped to 31 or wrapped to 0, the sum would be 8.
             return l.GetLayerCost(31) + l.GetLayerCost(0);
         },
         2.0f, 1},
        {"setting layer -1 is out of bounds too",
         [](NavMeshLayers& l) {
             // As unsigned, -1 is 4294967295, far above the last layer.
             l.SetLayerCost(unsigned(-1), 7.0f);
             return l.GetLayerCost(31) + l.GetLayerCost(0);
         },
         2.0f, 1},
    };
    for (const auto& c : cases)
    {
        // Without both resets the counts would add up over the rows and a changed cost would reach
        // the next one.
        scope.ClearLog();
        layers.ResetToDefaults();
        EXPECT_EQ(c.ask(layers), c.expected) << c.name;
        EXPECT_EQ(scope.CountLog("Index out of bounds"), c.outOfBounds) << c.name;
    }
    EXPECT_EQ(layers.GetLayer(1).editType, 0);
    EXPECT_EQ(layers.GetLayer(0).editType, 2);
    EXPECT_EQ(layers.GetLayer(5).editType, 3);
}

TEST(NavMeshLayers, ACostReachesAgentsPlacedLaterAndAgentsAlreadyPlaced)
{
    NavigationLevelScope scope;
    // Set while nothing is loaded: only the table changes.
    scope.Layers().SetLayerCost(5, 4.0f);
    // No crowd exists yet, so the cost of 4 can reach a filter only when the agent is placed.
    EXPECT_EQ(scope.Manager().GetCrowd(), nullptr);
    NavMesh& asset = scope.NewNavMesh(FloorSet());
    scope.NewSettings(&asset);
    NavMeshAgent& agent = scope.AddAgent(scope.NewGameObject("Walker", Vector3f(1.5f, 0, 1.5f)));
    ASSERT_TRUE(agent.IsPlaced());
    NavMeshCrowd& crowd = *scope.Manager().GetCrowd();
    EXPECT_EQ(crowd.getAgentFilter(agent.GetCrowdHandle()).areaCost[5], 4.0f);
    // Never set here: the default jump cost comes to the filter with the rest of the table.
    EXPECT_EQ(crowd.getAgentFilter(agent.GetCrowdHandle()).areaCost[2], 2.0f);
    // No frame runs between this call and the check, so the new cost must reach the placed agent's
    // filter within the call.
    scope.Layers().SetLayerCost(6, 9.0f);
    EXPECT_EQ(crowd.getAgentFilter(agent.GetCrowdHandle()).areaCost[6], 9.0f);
}
