#include "Runtime/Particles/MinMaxGradient.h"

MinMaxGradient::MinMaxGradient() : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kMMGColor) {}

ColorRGBA32 LerpColorByte(const ColorRGBA32& a, const ColorRGBA32& b, uint32_t f)
{
    auto channel = [f](uint8_t from, uint8_t to) {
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
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        PackedGradient::Build(minGradient, minTable);
}
