// The 2D physics material's stored ranges from both sides: the ends of its own clamps pass
// silently, what lies past them or is no number is put back to the material's default.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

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

TEST(PhysicsMaterial2DStoredRanges, TheClassesOwnValuesPassAndDamagedOnesTakeTheDefault)
{
    const Case cases[] = {
        {PhysicsMaterial2D::kClassID, {"friction"}, false, 0, 0, ""},
        {PhysicsMaterial2D::kClassID, {"friction"}, false, 100000, 100000, ""},
        {PhysicsMaterial2D::kClassID, {"friction"}, false, kNaN, 0.4f, "its friction nan, not from 0 to 100000, becomes 0.4"},
        {PhysicsMaterial2D::kClassID, {"friction"}, false, -1, 0.4f, "its friction -1"},
        {PhysicsMaterial2D::kClassID, {"bounciness"}, false, 1, 1, ""},
        {PhysicsMaterial2D::kClassID, {"bounciness"}, false, 1.5, 0, "its bounciness 1.5, not from 0 to 1, becomes 0"},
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
