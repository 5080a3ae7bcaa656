#include "Runtime/Shaders/ColorSpaceConversion.h"

#include "Runtime/Core/Modules/ActiveColorSpace.h"

#include <cmath>

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    // Above 1 (HDR colours) the curve continues as a plain power, without the sRGB offset.
    return std::pow(value, 2.4f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    const float p = std::pow(value, 0.41666f);
    return value <= 1.0f ? 1.055f * p - 0.055f : p;
}

bool IsLinearColorSpaceActive()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}
