#pragma once
// Points origin + t * direction. The direction need not be unit length; t is then measured in
// units of its length.

#include "Runtime/Core/Math/Vector3f.h"

class Ray
{
public:
    Vector3f origin;
    Vector3f direction;

    Ray() {}
    Ray(const Vector3f& o, const Vector3f& d) : origin(o), direction(d) {}

    Vector3f GetPoint(float t) const { return origin + direction * t; }
};
