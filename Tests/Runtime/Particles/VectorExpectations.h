#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Math/Vector3f.h"

// Component by component, so that a failure names the axis that is off.
inline void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}
