/*
 * Evaluates colour parameters in byte arithmetic, either straight from the gradients or through
 * packed tables prepared once for many lookups. PackedMinMaxGradient builds tables only for the
 * gradient states and passes the others on to MinMaxGradient::Evaluate. Both routes end in
 * LerpColorByte for their random blends.
 */
#include "Runtime/Particles/MinMaxGradient.h"

#include <algorithm>

MinMaxGradient::MinMaxGradient() : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kMMGColor) {}

ColorRGBA32 LerpColorByte(const ColorRGBA32& a, const ColorRGBA32& b, uint32_t f)
{
    auto channel = [f](uint8_t from, uint8_t to) {
        // Signed, because a falling channel has a negative difference. The factor counts in
        // 256ths, so 255 stops just short of a rising target: 0 to 255 gives 65025 >> 8 = 254.
        const int32_t difference = int32_t(to) - int32_t(from);
        return uint8_t(int32_t(from) + ((difference * int32_t(f)) >> 8));
    };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, uint32_t randomByte) const
{
    switch (minMaxState)
    {
    case kMMGGradient:
        return EvaluateColor32(maxGradient, t);
    case kMMGRandomBetweenTwoColors:
        return LerpColorByte(minColor, maxColor, randomByte & 0xFF);
    case kMMGRandomBetweenTwoGradients:
        return LerpColorByte(EvaluateColor32(minGradient, t), EvaluateColor32(maxGradient, t), randomByte & 0xFF);
    default:
        return maxColor;
    }
}

void MinMaxGradient::Build(PackedGradient& maxTable, PackedGradient& minTable) const
{
    PackedGradient::Build(maxGradient, maxTable);
    // In the other states minTable is left unwritten, so the caller must have given it a valid key
    // count.
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        PackedGradient::Build(minGradient, minTable);
}

ColorRGBA32 MultiplyColorByte(const ColorRGBA32& c, const ColorRGBA32& g)
{
    // Adding 1 makes 255 a factor of exactly one after the shift; 200 times 127 gives 200 * 128 >>
    // 8 = 100.
    auto channel = [](uint8_t value, uint8_t factor) { return uint8_t((uint32_t(value) * (uint32_t(factor) + 1u)) >> 8); };
    return ColorRGBA32(channel(c.r, g.r), channel(c.g, g.g), channel(c.b, g.b), channel(c.a, g.a));
}

ColorRGBA32 EvaluatePackedGradient(const PackedGradient& table, float t)
{
    const uint32_t count = table.keyCount;
    if (count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    // Held to 0..1 before the conversion, NaN included, so the cast is always defined.
    const float clamped = t >= 0.0f ? (t <= 1.0f ? t : 1.0f) : 0.0f;
    uint32_t u = uint32_t(clamped * 65535.0f + 0.5f);
    // Holds the end colours outside the keys, and also keeps the unsigned subtraction below from
    // wrapping.
    u = std::min(std::max(u, table.times[0]), table.times[count - 1]);
    uint32_t k = 1;
    while (k < count - 1 && table.times[k] < u)
        ++k;
    const uint32_t frac = ((u - table.times[k - 1]) * table.reciprocals[k]) >> 16;
    return LerpColorByte(GradientDetail::Unpack(table.values[k - 1]), GradientDetail::Unpack(table.values[k]), frac);
}

// Keeps a reference, so the gradient must outlive this object. The tables are a snapshot: later
// edits to the gradient's keys do not reach them.
PackedMinMaxGradient::PackedMinMaxGradient(const MinMaxGradient& gradient) : m_Gradient(gradient)
{
    // A zero count makes an unbuilt table evaluate to white instead of reading unset keys.
    m_MaxTable.keyCount = 0;
    m_MinTable.keyCount = 0;
    if (gradient.minMaxState == kMMGGradient || gradient.minMaxState == kMMGRandomBetweenTwoGradients)
        gradient.Build(m_MaxTable, m_MinTable);
}

ColorRGBA32 PackedMinMaxGradient::Evaluate(float t, uint32_t randomByte) const
{
    switch (m_Gradient.minMaxState)
    {
    case kMMGGradient:
        return EvaluatePackedGradient(m_MaxTable, t);
    case kMMGRandomBetweenTwoGradients:
        return LerpColorByte(EvaluatePackedGradient(m_MinTable, t), EvaluatePackedGradient(m_MaxTable, t), randomByte & 0xFF);
    default:
        return m_Gradient.Evaluate(t, randomByte);
    }
}
