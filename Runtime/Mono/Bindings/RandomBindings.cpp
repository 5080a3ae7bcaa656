/*
 * Keeps one process-wide random generator and serves it to both engine code and the managed Random
 * class. Each draw, from either side, advances the same sequence, so an extra draw anywhere shifts
 * the results that follow. Members that need several numbers take them in a fixed order, and the
 * ranged floats pass through one blend; changing either changes what a given seed produces.
 */
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/ScriptingRandom.h"

#include <cmath>
#include <ctime>

namespace
{
const float kRandomTwoPi = 6.2831855f;
// The float nearest 1/3.
const float kOneThird = 0.33333334f;

// The blend of Range: lo at u = 1, hi at u = 0. Every ranged draw goes through it so that each
// member rounds exactly as Range does.
float Ranged(float lo, float hi, float u) { return lo * u + hi * (1.0f - u); }

// Seeded before any script runs, at program start, from the clock in whole seconds.
Rand g_Rand(static_cast<uint32_t>(std::time(nullptr)));
} // namespace

// Gives out the generator itself, not a copy: draws made through the reference also move the
// sequence that scripts see.
Rand& GetScriptingRand()
{
    return g_Rand;
}

void SeedScriptingRandom(uint32_t seed)
{
    g_Rand.SetSeed(seed);
}

uint32_t NextScriptingRandom()
{
    return g_Rand.Get();
}

float NextScriptingRandomUnit()
{
    return g_Rand.GetFloat();
}

namespace
{
// The seed is unsigned in the generator and signed in managed code; the casts keep the bits, so a
// seed of -1 is set as 4294967295.
int Random_get_seed() { return static_cast<int>(g_Rand.GetSeed()); }
void Random_set_seed(int seed) { SeedScriptingRandom(static_cast<uint32_t>(seed)); }
float Random_get_value() { return NextScriptingRandomUnit(); }

float Random_Range(float min, float max)
{
    // The blend runs backwards: for 0 to 10, a draw of 0.25 gives 0 * 0.25 + 10 * 0.75 = 7.5.
    return Ranged(min, max, NextScriptingRandomUnit());
}

// min can be returned and max cannot, unless they are equal. Equal bounds return without a draw,
// so the sequence does not advance.
int Random_RandomRangeInt(int min, int max)
{
    if (min < max)
    {
        // Unsigned arithmetic, because the distance between two ints may not fit an int. For 3 to
        // 7 the span is 4, and a draw of 10 gives 3 + 10 % 4 = 5.
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int>(static_cast<uint32_t>(min) + NextScriptingRandom() % span);
    }
    if (min > max)
    {
        // Reversed bounds count down from min, so max is still the excluded end: 7 to 3 gives 7,
        // 6, 5 or 4.
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int>(static_cast<uint32_t>(min) - NextScriptingRandom() % span);
    }
    return min;
}

// An even height and an even angle give points spread evenly over the sphere, because slices of
// equal height have equal area. A first draw of 0.5 gives z = 0 and r = 1, a point on the equator.
Vector3f OnUnitSphere()
{
    const float u1 = NextScriptingRandomUnit();
    const float u2 = NextScriptingRandomUnit();
    const float z = Ranged(-1.0f, 1.0f, u1);
    const float a = Ranged(0.0f, kRandomTwoPi, u2);
    const float r = std::sqrt(1.0f - z * z);
    return Vector3f(r * std::cos(a), r * std::sin(a), z);
}

Vector3f Random_get_onUnitSphere()
{
    return OnUnitSphere();
}

Vector3f Random_get_insideUnitSphere()
{
    // The direction takes its two draws before the radius takes the third; a named value fixes
    // that order.
    const Vector3f direction = OnUnitSphere();
    // Volume grows with the cube of the radius, so the cube root keeps points from crowding at the
    // centre: a draw of 0.125 gives radius 0.5.
    return direction * std::pow(NextScriptingRandomUnit(), kOneThird);
}

void Random_GetRandomUnitCircle(Vector2f* output)
{
    const float u1 = NextScriptingRandomUnit();
    const float u2 = NextScriptingRandomUnit();
    const float a = Ranged(0.0f, kRandomTwoPi, u1);
    // Area grows with the square of the radius, hence the root. A second draw of 0.75 blends to
    // 0.25 and gives radius 0.5. The angle uses the first draw.
    const float r = std::sqrt(Ranged(0.0f, 1.0f, u2));
    *output = Vector2f(r * std::cos(a), r * std::sin(a));
}

Quaternionf Random_get_rotation()
{
    // One statement per draw: the components take the draws in order.
    const float x = Ranged(-1.0f, 1.0f, NextScriptingRandomUnit());
    const float y = Ranged(-1.0f, 1.0f, NextScriptingRandomUnit());
    const float z = Ranged(-1.0f, 1.0f, NextScriptingRandomUnit());
    const float w = Ranged(-1.0f, 1.0f, NextScriptingRandomUnit());
    // A point in a four-dimensional cube, scaled to unit length below. The cube's corners make
    // some rotations likelier than others; Random_get_rotationUniform spreads them evenly.
    Quaternionf q(x, y, z, w);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Too close to the origin to give a direction, so the identity is returned.
    if (length < 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    // Negating all four components keeps the rotation, so this only picks the form with w not
    // negative.
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return q;
}

// Uniform over rotations; the draws go to s, then to the two angles.
Quaternionf Random_get_rotationUniform()
{
    const float s = Ranged(0.0f, 1.0f, NextScriptingRandomUnit());
    const float a1 = Ranged(0.0f, kRandomTwoPi, NextScriptingRandomUnit());
    const float a2 = Ranged(0.0f, kRandomTwoPi, NextScriptingRandomUnit());
    // The squares of r1 and r2 add up to 1, so the quaternion has unit length without a division.
    // A draw of 0.25 gives s = 0.75, r1 = 0.5 and r2 = 0.866.
    const float r1 = std::sqrt(1.0f - s);
    const float r2 = std::sqrt(s);
    Quaternionf q(r1 * std::sin(a1), r1 * std::cos(a1), r2 * std::sin(a2), r2 * std::cos(a2));
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return q;
}
} // namespace

void RegisterRandomBindings()
{
    BindingHelpers::Register("VaravEngine.Random::get_seed", reinterpret_cast<const void*>(&Random_get_seed));
    BindingHelpers::Register("VaravEngine.Random::set_seed", reinterpret_cast<const void*>(&Random_set_seed));
    BindingHelpers::Register("VaravEngine.Random::get_value", reinterpret_cast<const void*>(&Random_get_value));
    BindingHelpers::Register("VaravEngine.Random::Range", reinterpret_cast<const void*>(&Random_Range));
    BindingHelpers::Register("VaravEngine.Random::RandomRangeInt", reinterpret_cast<const void*>(&Random_RandomRangeInt));
    BindingHelpers::Register("VaravEngine.Random::get_onUnitSphere", reinterpret_cast<const void*>(&Random_get_onUnitSphere));
    BindingHelpers::Register("VaravEngine.Random::get_insideUnitSphere", reinterpret_cast<const void*>(&Random_get_insideUnitSphere));
    BindingHelpers::Register("VaravEngine.Random::GetRandomUnitCircle", reinterpret_cast<const void*>(&Random_GetRandomUnitCircle));
    BindingHelpers::Register("VaravEngine.Random::get_rotation", reinterpret_cast<const void*>(&Random_get_rotation));
    BindingHelpers::Register("VaravEngine.Random::get_rotationUniform", reinterpret_cast<const void*>(&Random_get_rotationUniform));
}
