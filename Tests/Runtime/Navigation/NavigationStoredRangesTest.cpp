// The stored ranges of the obstacle and the agent, from both sides: the least cylinder the obstacle
// holds its sizes to (its setters too) and the agent's avoidance priorities pass silently; a size
// below it or a priority past the crowd's is put back to the class's default.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshCylinder.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Tests/Runtime/Core/Transfer/StoredFieldCases.h"

using stored_field_cases::Case;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(NavigationStoredRanges, TheClassesOwnValuesPassAndDamagedOnesTakeTheDefault)
{
    const Case cases[] = {
        {NavMeshObstacle::kClassID, {"m_Radius"}, false, kNavMeshCylinderMinimumSize, kNavMeshCylinderMinimumSize, ""},
        {NavMeshObstacle::kClassID, {"m_Radius"}, false, 0.5, 0.5, ""},
        {NavMeshObstacle::kClassID, {"m_Radius"}, false, -1, 0.5, "its radius -1, not from 1e-05 to 1e+06, becomes 0.5"},
        {NavMeshObstacle::kClassID, {"m_Radius"}, false, 0, 0.5, "its radius 0"},
        {NavMeshObstacle::kClassID, {"m_Height"}, false, -1, 2, "its height -1, not from 1e-05 to 1e+06, becomes 2"},
        {NavMeshObstacle::kClassID, {"m_Height"}, false, kNaN, 2, "its height nan"},
        {NavMeshObstacle::kClassID, {"m_MoveThreshold"}, false, 0, 0, ""},
        {NavMeshObstacle::kClassID, {"m_MoveThreshold"}, false, -0.5, 0, "its move threshold -0.5"},
        {NavMeshAgent::kClassID, {"avoidancePriority"}, true, 0, 0, ""},
        {NavMeshAgent::kClassID, {"avoidancePriority"}, true, 99, 99, ""},
        {NavMeshAgent::kClassID, {"avoidancePriority"}, true, 100, 50, "its avoidance priority 100, not from 0 to 99, becomes 50"},
    };
    stored_field_cases::ExpectCases(cases);
}
