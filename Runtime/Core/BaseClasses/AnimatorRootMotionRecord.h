#pragma once
// What an animator hands its game object with "OnAnimatorMoveBuiltin" when it applies root
// motion. The first handler that moves the object itself sets handled, and the animator then
// leaves the transform alone.

#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"

struct AnimatorRootMotionRecord
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    // 0 when sent.
    uint8_t handled;
};
