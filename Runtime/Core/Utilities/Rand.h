#pragma once
// Marsaglia's xorshift128: four 32-bit state words, a few shifts and exclusive ors per draw. Fast
// and small, not cryptographic. Not locked: one instance belongs to one thread.

#include <cstdint>
#include <cstring>

class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    // The words after the first come from the seed by the initialiser of the Mersenne twister.
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    // The first state word: the seed right after seeding, then shifted on by every draw.
    uint32_t GetSeed() const { return x; }

    uint32_t Get()
    {
        uint32_t t = x ^ (x << 11);
        t ^= t >> 8;
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t;
        return w;
    }

    // 0 to 1, both included: the low 23 bits of a draw times one unit above 2^-23, so the largest
    // draw rounds to exactly 1.
    float GetFloat() { return ToFloat(Get()); }

    static float ToFloat(uint32_t value)
    {
        const uint32_t bits = 0x34000001u;
        float scale;
        std::memcpy(&scale, &bits, sizeof(scale));
        return static_cast<float>(value & 0x7FFFFFu) * scale;
    }

    // Bits 15 to 22 of a draw.
    static uint8_t ToByte(uint32_t value) { return static_cast<uint8_t>((value >> 15) & 0xFFu); }

    // a at t = 1, b at t = 0.
    static float Range(float a, float b, float t) { return a * t + b * (1.0f - t); }

    // A value that stays the same for one seed and purpose: the first draw of a fresh generator
    // seeded with seed + stream, so that re-evaluating an item never advances a shared generator.
    static uint32_t StreamValue(uint32_t seed, uint32_t stream)
    {
        Rand fresh(seed + stream);
        return fresh.Get();
    }

    uint32_t x, y, z, w;
};
