#pragma once
// The gradient evaluation that scripts and the particle system see, in integer fixed point:
// 16-bit key times and 8-bit blend fractions, no floating point past the time conversion.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"

// t is clamped to 0..1. A time equal to a key's time gives the colour of the first key at that
// time, so a step made of two keys at one time shows the earlier key there.
ColorRGBA32 EvaluateGradientColor32(const Gradient& gradient, float t);
