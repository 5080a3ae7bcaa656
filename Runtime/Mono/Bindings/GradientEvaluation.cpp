#include "Runtime/Mono/Bindings/GradientEvaluation.h"

#include <cstdint>

namespace
{
uint32_t ToKeyTime(float t)
{
    if (!(t > 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    return static_cast<uint32_t>(t * 65535.0f + 0.5f);
}

int UsableKeyCount(uint8_t stored)
{
    if (stored < 2)
        return 2;
    return stored > Gradient::kMaxKeys ? int(Gradient::kMaxKeys) : int(stored);
}

// a + floor(f (b - a) / 256); the shift of a negative product rounds toward minus infinity.
inline uint8_t Blend(uint8_t a, uint8_t b, int f)
{
    return static_cast<uint8_t>(a + ((f * (int(b) - int(a))) >> 8));
}

// The key pair around time T and the blend fraction 0..256 between them.
int FindBlend(const uint16_t* times, int count, uint32_t T, int& right)
{
    uint32_t v = T;
    if (v < times[0])
        v = times[0];
    if (v > times[count - 1])
        v = times[count - 1];
    int i = 1;
    while (i < count - 1 && times[i] < v)
        ++i;
    right = i;
    const uint32_t t0 = times[i - 1];
    const uint32_t t1 = times[i];
    // Keys loaded out of order could put v before t0: no blend rather than a wrapped one.
    if (v <= t0)
        return 0;
    const uint32_t span = t1 > t0 ? t1 - t0 : 1;
    const uint32_t f = (((v - t0) * 65536u) / span) >> 8;
    return f > 256 ? 256 : int(f);
}
} // namespace

ColorRGBA32 EvaluateGradientColor32(const Gradient& gradient, float t)
{
    const uint32_t T = ToKeyTime(t);
    ColorRGBA32 result(255, 255, 255, 255);

    int right = 1;
    int f = FindBlend(gradient.m_ColorTimes, UsableKeyCount(gradient.m_NumColorKeys), T, right);
    const ColorRGBA32& a = gradient.m_Keys[right - 1];
    const ColorRGBA32& b = gradient.m_Keys[right];
    result.r = Blend(a.r, b.r, f);
    result.g = Blend(a.g, b.g, f);
    result.b = Blend(a.b, b.b, f);
    result.a = Blend(a.a, b.a, f);

    f = FindBlend(gradient.m_AlphaTimes, UsableKeyCount(gradient.m_NumAlphaKeys), T, right);
    result.a = Blend(gradient.m_Keys[right - 1].a, gradient.m_Keys[right].a, f);
    return result;
}
