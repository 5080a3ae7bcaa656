/*
 * Plain center-and-radius value; the radius is stored as given, even negative.
 */
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

class Sphere
{
public:
    Vector3f center;
    float radius;

    Sphere() : center(), radius(0.0f) {}
    Sphere(const Vector3f& c, float r) : center(c), radius(r) {}
};
