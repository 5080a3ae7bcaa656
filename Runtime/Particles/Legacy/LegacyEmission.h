#pragma once
// Draws the two concrete legacy emitters share. Each takes its numbers from the generator of its
// own class, in the order written here.

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/Rand.h"

namespace LegacyEmission
{
// One third in single precision, for cube roots taken as powers.
const float kOneThird = 0.333333343f;

// c times a point of the unit sphere's surface: z, then the angle, then the third draw that the
// caller turns into c.
template <class RadiusFromDraw>
Vector3f RandomPointInUnitSphere(Rand& random, RadiusFromDraw radius)
{
    const float z = Rand::Range(-1.0f, 1.0f, random.GetFloat());
    const float angle = Rand::Range(0.0f, kTwoPI, random.GetFloat());
    const float c = radius(random.GetFloat());
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(ring * std::cos(angle), ring * std::sin(angle), z) * c;
}

// The random velocity: rndVelocity componentwise times a point filling the unit sphere.
inline Vector3f RandomVelocity(Rand& random, const Vector3f& rndVelocity)
{
    const Vector3f point = RandomPointInUnitSphere(random, [](float t) { return std::pow(t, kOneThird); });
    return Scale(rndVelocity, point);
}

inline float DegreesToRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * kPI;
}
}  // namespace LegacyEmission
