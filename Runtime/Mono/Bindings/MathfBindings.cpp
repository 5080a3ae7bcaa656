/*
 * Gives scripts power-of-two, colour curve and noise functions as plain calls that keep no state
 * and touch no engine object. The two rounding functions share one bit-filling helper, and the
 * float constants are built from their bit patterns so that no decimal rounding can alter them.
 * The functions become reachable from managed code once the registration at the end has run.
 */
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Core/Math/PerlinNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

uint32_t NextPowerOfTwoBits(uint32_t v)
{
    // Subtracting one first keeps exact powers unchanged: 8 becomes 7 and returns to 8, while 5
    // becomes 4, fills to 7 and gives 8. Zero wraps to all ones and comes back as 0.
    uint32_t n = v - 1;
    n |= n >> 16;
    n |= n >> 8;
    n |= n >> 4;
    n |= n >> 2;
    n |= n >> 1;
    return n + 1;
}

int Mathf_NextPowerOfTwo(int value)
{
    return static_cast<int>(NextPowerOfTwoBits(static_cast<uint32_t>(value)));
}

int Mathf_ClosestPowerOfTwo(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t next = NextPowerOfTwoBits(v);
    const uint32_t previous = next >> 1;
    // A tie goes up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4.
    return static_cast<int>(v - previous < next - v ? previous : next);
}

mono_bool Mathf_IsPowerOfTwo(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    // Zero also answers true, because ANDing it with anything leaves no bits.
    return (v & (v - 1)) == 0;
}

float Mathf_GammaToLinearSpace(float x)
{
    if (x <= FromBits(0x3D25AEE6))
        return x / FromBits(0x414EB852);
    if (x < 1.0f)
        return powf((x + FromBits(0x3D6147AE)) / FromBits(0x3F870A3D), FromBits(0x4019999A));
    return powf(x, FromBits(0x4019999A));
}

float Mathf_LinearToGammaSpace(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= FromBits(0x3B4D2E1C))
        return x * FromBits(0x414EB852);
    const float p = powf(x, FromBits(0x3ED55476));
    // Written as a negated test so that NaN leaves here together with values above 1.
    if (!(x <= 1.0f))
        return p;
    return p * FromBits(0x3F870A3D) - FromBits(0x3D6147AE);
}

float Mathf_PerlinNoise(float x, float y)
{
    return (PerlinNoise(x, y) + FromBits(0x3F30A3D7)) / FromBits(0x3FBDD2F2);
}
} // namespace

void RegisterMathfBindings()
{
    BindingHelpers::Register("VaravEngine.Mathf::ClosestPowerOfTwo", reinterpret_cast<const void*>(&Mathf_ClosestPowerOfTwo));
    BindingHelpers::Register("VaravEngine.Mathf::NextPowerOfTwo", reinterpret_cast<const void*>(&Mathf_NextPowerOfTwo));
    BindingHelpers::Register("VaravEngine.Mathf::IsPowerOfTwo", reinterpret_cast<const void*>(&Mathf_IsPowerOfTwo));
    BindingHelpers::Register("VaravEngine.Mathf::GammaToLinearSpace", reinterpret_cast<const void*>(&Mathf_GammaToLinearSpace));
    BindingHelpers::Register("VaravEngine.Mathf::LinearToGammaSpace", reinterpret_cast<const void*>(&Mathf_LinearToGammaSpace));
    BindingHelpers::Register("VaravEngine.Mathf::PerlinNoise", reinterpret_cast<const void*>(&Mathf_PerlinNoise));
}
