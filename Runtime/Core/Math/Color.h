/*
 * Holds colours as four floats or as four bytes and converts between them. Going to bytes clamps
 * and rounds, so values outside 0..1 are lost; going back divides by 255 and is implicit.
 */
#pragma once

#include <cstdint>

struct ColorRGBA32;

struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}
    inline ColorRGBAf(const ColorRGBA32& c);

    // Relies on the four floats lying next to each other in declaration order; i must be 0 to 3.
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    bool operator==(const ColorRGBAf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBAf& o) const { return !(*this == o); }
};

typedef ColorRGBAf ColorRGBA;

// Four bytes, r in the lowest.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() : r(0), g(0), b(0), a(0) {}
    ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    explicit ColorRGBA32(const ColorRGBAf& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    // Built by shifts, so the number does not depend on the machine's byte order: (1, 2, 3, 4)
    // gives 0x04030201.
    uint32_t AsUInt32() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
    bool operator==(const ColorRGBA32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBA32& o) const { return !(*this == o); }

    // Clamped to 0..1 and rounded to the nearest byte value.
    static uint8_t ToByte(float v)
    {
        // Written as a negation so that NaN also gives 0 instead of reaching the cast.
        if (!(v > 0.0f))
            return 0;
        if (v >= 1.0f)
            return 255;
        return uint8_t(v * 255.0f + 0.5f);
    }
};

inline ColorRGBAf::ColorRGBAf(const ColorRGBA32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f)
{
}

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is stored as four bytes");
