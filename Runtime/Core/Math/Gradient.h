#pragma once
// A colour ramp over normalised time: up to eight colour keys and eight alpha keys, kept as bytes
// and 16-bit times so that it embeds cheaply in particle modules and script fields.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

class Gradient
{
public:
    enum
    {
        kMaxKeys = 8
    };

    // The managed key forms: colour (r, g, b, a ignored) then time; alpha then time.
    struct ColorKey
    {
        ColorRGBAf color;
        float time;
    };
    struct AlphaKey
    {
        float alpha;
        float time;
    };

    Gradient() { SetDefaultKeys(); }
    ~Gradient() {}

    void SetDefaultKeys();
    void SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount);
    void SetColorKeys(const ColorKey* keys, int count);
    void SetAlphaKeys(const AlphaKey* keys, int count);

    // The owner names the enclosing field's type; script and particle gradients use this one.
    static const char* GetTypeString() { return "GradientNEW"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferTypeTree(TransferFunction& transfer) { Transfer(transfer); }
    template <class TransferFunction>
    void TransferRead(TransferFunction& transfer) { Transfer(transfer); }
    template <class TransferFunction>
    void TransferWrite(TransferFunction& transfer) { Transfer(transfer); }

    // Brings stored counts back into 2..kMaxKeys; a set with too few keys becomes constant.
    void RepairKeyCounts();

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

// The colour at normalised time t (clamped to 0..1) in integer fixed point: 16-bit key times and
// blend fractions of 1/256. Scripts and the particle system both see this evaluation.
ColorRGBA32 EvaluateColor32(const Gradient& gradient, float t);

// The union of a gradient's key times with the colour at each, so that a lookup needs no
// second search through the alpha keys.
struct PackedGradient
{
    enum
    {
        kMaxKeys = 16
    };

    uint32_t values[kMaxKeys];
    uint32_t times[kMaxKeys];
    uint32_t reciprocals[kMaxKeys];
    uint32_t keyCount;

    static void Build(const Gradient& gradient, PackedGradient& out);
};

namespace GradientDetail
{
// A key colour as its own serialized field: the four bytes as one word, red lowest.
struct PackedColorField
{
    uint32_t rgba;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba");
    }
};

inline uint32_t Pack(const ColorRGBA32& c) { return c.AsUInt32(); }
inline ColorRGBA32 Unpack(uint32_t v)
{
    return ColorRGBA32(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
}
}  // namespace GradientDetail

template <class TransferFunction>
void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                         "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                         "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxKeys; ++i)
    {
        GradientDetail::PackedColorField field{GradientDetail::Pack(m_Keys[i])};
        transfer.Transfer(field, kKeyNames[i], 1);
        if constexpr (TransferFunction::IsReading())
            m_Keys[i] = GradientDetail::Unpack(field.rgba);
    }
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], 1);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], 1);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", 1);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", 1);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        RepairKeyCounts();
}
