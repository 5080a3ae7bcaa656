// The 2D physics material's stored ranges from both sides: the ends of its own clamps pass
// silently, what lies past them or is no number is put back to the material's default.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Tests/Runtime/Core/Transfer/StoredFieldCases.h"

using stored_field_cases::Case;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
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
    stored_field_cases::ExpectCases(cases);
}
