#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/ScriptingRandom.h"

#include <cmath>
#include <cstring>
#include <ctime>

using namespace BindingHelpers;

namespace
{
ScriptingRandomState MakeSeeded(uint32_t seed)
{
    ScriptingRandomState s;
    s.x = seed;
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    return s;
}

float UnitScale()
{
    const uint32_t bits = 0x34000001u;
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

const float kTwoPi = 6.2831855f;

float AngleDraw() { return (1.0f - NextScriptingRandomUnit()) * kTwoPi; }
float SignedDraw() { return 1.0f - 2.0f * NextScriptingRandomUnit(); }
} // namespace

ScriptingRandomState& GetScriptingRandomState()
{
    static ScriptingRandomState state = MakeSeeded(static_cast<uint32_t>(std::time(nullptr)));
    return state;
}

void SeedScriptingRandom(uint32_t seed)
{
    GetScriptingRandomState() = MakeSeeded(seed);
}

uint32_t NextScriptingRandom()
{
    ScriptingRandomState& s = GetScriptingRandomState();
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

float NextScriptingRandomUnit()
{
    return static_cast<float>(NextScriptingRandom() & 0x7FFFFFu) * UnitScale();
}

namespace
{
int Random_get_seed() { return static_cast<int>(GetScriptingRandomState().x); }
void Random_set_seed(int seed) { SeedScriptingRandom(static_cast<uint32_t>(seed)); }
float Random_get_value() { return NextScriptingRandomUnit(); }

float Random_Range(float min, float max)
{
    const float t = NextScriptingRandomUnit();
    return t * min + (1.0f - t) * max;
}

int Random_RandomRangeInt(int min, int max)
{
    if (min < max)
    {
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int>(static_cast<uint32_t>(min) + NextScriptingRandom() % span);
    }
    if (min > max)
    {
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int>(static_cast<uint32_t>(min) - NextScriptingRandom() % span);
    }
    return min;
}

Vector3f Random_get_onUnitSphere()
{
    const float z = SignedDraw();
    const float theta = AngleDraw();
    const float r = std::sqrt(1.0f - z * z);
    return Vector3f(r * std::cos(theta), r * std::sin(theta), z);
}

Vector3f Random_get_insideUnitSphere()
{
    const float z = SignedDraw();
    const float theta = AngleDraw();
    const float rho = std::pow(NextScriptingRandomUnit(), 0.33333334f);
    const float r = std::sqrt(1.0f - z * z);
    return Vector3f(rho * r * std::cos(theta), rho * r * std::sin(theta), rho * z);
}

void Random_GetRandomUnitCircle(Vector2f* output)
{
    const float theta = AngleDraw();
    const float rho = std::sqrt(1.0f - NextScriptingRandomUnit());
    *output = Vector2f(rho * std::cos(theta), rho * std::sin(theta));
}

Quaternionf Random_get_rotation()
{
    // One statement per draw: the components take the draws in order.
    const float x = SignedDraw();
    const float y = SignedDraw();
    const float z = SignedDraw();
    const float w = SignedDraw();
    Quaternionf q(x, y, z, w);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return q;
}

// Draws in the order s, then the two angles.
Quaternionf Random_get_rotationUniform()
{
    const float s = NextScriptingRandomUnit();
    const float theta1 = AngleDraw();
    const float theta2 = AngleDraw();
    const float a = std::sqrt(s);
    const float b = std::sqrt(1.0f - s);
    Quaternionf q(a * std::sin(theta1), a * std::cos(theta1), b * std::sin(theta2), b * std::cos(theta2));
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return q;
}
} // namespace

void RegisterRandomBindings()
{
    Register("VaravEngine.Random::get_seed", reinterpret_cast<const void*>(&Random_get_seed));
    Register("VaravEngine.Random::set_seed", reinterpret_cast<const void*>(&Random_set_seed));
    Register("VaravEngine.Random::get_value", reinterpret_cast<const void*>(&Random_get_value));
    Register("VaravEngine.Random::Range", reinterpret_cast<const void*>(&Random_Range));
    Register("VaravEngine.Random::RandomRangeInt", reinterpret_cast<const void*>(&Random_RandomRangeInt));
    Register("VaravEngine.Random::get_onUnitSphere", reinterpret_cast<const void*>(&Random_get_onUnitSphere));
    Register("VaravEngine.Random::get_insideUnitSphere", reinterpret_cast<const void*>(&Random_get_insideUnitSphere));
    Register("VaravEngine.Random::GetRandomUnitCircle", reinterpret_cast<const void*>(&Random_GetRandomUnitCircle));
    Register("VaravEngine.Random::get_rotation", reinterpret_cast<const void*>(&Random_get_rotation));
    Register("VaravEngine.Random::get_rotationUniform", reinterpret_cast<const void*>(&Random_get_rotationUniform));
}
