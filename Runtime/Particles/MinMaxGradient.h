#pragma once
// A colour particle parameter: a colour, a gradient, a random blend of two colours or of two
// gradients. The random factor is a byte, so blends stay in integer arithmetic.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"

enum MinMaxGradientState
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3
};

class MinMaxGradient
{
public:
    MinMaxGradient();

    ColorRGBA32 Evaluate(float t, uint32_t randomByte) const;
    // The packed tables of maxGradient, and of minGradient in the two-gradient mode.
    void Build(PackedGradient& maxTable, PackedGradient& minTable) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState;
};

// Each channel a + (((b - a) * f) >> 8), with an arithmetic shift.
ColorRGBA32 LerpColorByte(const ColorRGBA32& a, const ColorRGBA32& b, uint32_t f);
// Each channel (c * (g + 1)) >> 8: white keeps c, black gives 0.
ColorRGBA32 MultiplyColorByte(const ColorRGBA32& c, const ColorRGBA32& g);
// A packed table at t (NaN and values outside 0..1 held to the ends); white below two times.
ColorRGBA32 EvaluatePackedGradient(const PackedGradient& table, float t);

// A gradient ready for a particle loop: the tables of the gradient modes are built once, so
// that each particle costs a short scan and integer blends.
class PackedMinMaxGradient
{
public:
    explicit PackedMinMaxGradient(const MinMaxGradient& gradient);
    // randomByte picks between the two colours or the two gradients of the random modes.
    ColorRGBA32 Evaluate(float t, uint32_t randomByte) const;

private:
    const MinMaxGradient& m_Gradient;
    PackedGradient m_MaxTable;
    PackedGradient m_MinTable;
};

template <class TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    GradientDetail::PackedColorField minField{GradientDetail::Pack(minColor)};
    GradientDetail::PackedColorField maxField{GradientDetail::Pack(maxColor)};
    transfer.Transfer(minField, "minColor");
    transfer.Transfer(maxField, "maxColor");
    if constexpr (TransferFunction::IsReading())
    {
        minColor = GradientDetail::Unpack(minField.rgba);
        maxColor = GradientDetail::Unpack(maxField.rgba);
    }
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
}
