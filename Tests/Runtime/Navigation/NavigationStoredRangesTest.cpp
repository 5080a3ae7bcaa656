// The stored ranges of the obstacle and the agent, from both sides: the least cylinder the obstacle
// holds its sizes to (its setters too) and the agent's avoidance priorities pass silently; a size
// below it or a priority past the crowd's is put back to the class's default.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshCylinder.h"
#include "Runtime/Navigation/NavMeshObstacle.h"

namespace
{
constexpr int32_t kProbeObject = 626262;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Case
{
    int classID;
    std::vector<const char*> path;
    bool whole;
    double value;
    double expected;
    // The words the fault must hold; empty when the value is kept silently.
    const char* fault;
};

std::string ReadCase(const Case& c, double& left)
{
    StoredFieldCheck storage;
    StoredFieldCheck* check = StoredFieldCheck::Begin(storage, c.classID);
    if (check == nullptr)
        return "no table";
    for (const char* name : c.path)
        check->Enter(name);
    if (c.whole)
    {
        int32_t value = int32_t(c.value);
        check->Check(value);
        left = value;
    }
    else
    {
        float value = float(c.value);
        check->Check(value);
        left = value;
    }
    for (size_t i = 0; i < c.path.size(); ++i)
        check->Leave();
    check->Finish(kProbeObject, "Probe", "");
    const std::string faults = PendingStoredFieldFaults(kProbeObject);
    ForgetStoredFieldFaults(kProbeObject);
    return faults;
}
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
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path.back()) + " " + std::to_string(c.value));
        double left = 0;
        const std::string faults = ReadCase(c, left);
        EXPECT_EQ(left, c.expected);
        if (c.fault[0] == 0)
            EXPECT_EQ(faults, "");
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
}
