/*
 * Stores colour and alpha keys as bytes with 16-bit times, blends them at a time, and packs a
 * gradient into one table of distinct times. Colour and alpha are independent lists sharing the
 * slots of m_Keys: r, g and b of a slot go with its colour time, a with its alpha time. The
 * setters quantize, sort and then repair the counts, and evaluation searches each list separately.
 * PackedGradient::Build samples that evaluation at the merged key times.
 */
#include "Runtime/Core/Math/Gradient.h"

#include <algorithm>

namespace
{
float Clamp01(float v)
{
    // The negated test sends NaN to 0, so the integer casts below only see values in range.
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

uint8_t ToKeyByte(float v) { return uint8_t(Clamp01(v) * 255.0f + 0.5f); }
// Spreads 0..1 over the full 16 bits, rounded: 0.5 becomes 32768.
uint16_t ToKeyTime(float t) { return uint16_t(Clamp01(t) * 65535.0f + 0.5f); }

// Steps back after each exchange, so equal times keep their input order.
template <class Exchange>
void StableSortByTime(uint16_t* times, int count, Exchange exchange)
{
    // Sorts by exchanging neighbours. The callback must swap whatever belongs to the two times, or
    // values and times would part.
    int i = 1;
    while (i < count)
    {
        if (times[i] < times[i - 1])
        {
            std::swap(times[i], times[i - 1]);
            exchange(i, i - 1);
            if (i > 1)
                --i;
        }
        else
        {
            ++i;
        }
    }
}

// Evaluation reads at least one pair of keys, so the count is kept from 2 to kMaxKeys whatever was
// stored.
int UsableKeyCount(uint8_t stored)
{
    if (stored < 2)
        return 2;
    return stored > Gradient::kMaxKeys ? int(Gradient::kMaxKeys) : int(stored);
}

// a + floor(f (b - a) / 256); the shift of a negative product rounds toward minus infinity.
inline uint8_t Blend(uint8_t a, uint8_t b, int f)
{
    // f = 256 reaches b exactly. At f = 128, going from 0 to 255 gives 127, and from 255 to 0 also
    // 127, since -127.5 rounds down to -128.
    return static_cast<uint8_t>(a + ((f * (int(b) - int(a))) >> 8));
}

// The key pair around time T and the blend fraction 0..256 between them. A time equal to a key's
// time blends from the first key at that time, so a step of two keys at one time shows the earlier.
int FindBlend(const uint16_t* times, int count, uint32_t T, int& right)
{
    uint32_t v = T;
    // Times outside the keys take the first or last key's value.
    if (v < times[0])
        v = times[0];
    if (v > times[count - 1])
        v = times[count - 1];
    int i = 1;
    // The limit keeps right a valid index. A time equal to times[i] stops here and blends fully to
    // that key.
    while (i < count - 1 && times[i] < v)
        ++i;
    right = i;
    const uint32_t t0 = times[i - 1];
    const uint32_t t1 = times[i];
    // Keys loaded out of order could put v before t0: no blend rather than a wrapped one.
    if (v <= t0)
        return 0;
    const uint32_t span = t1 > t0 ? t1 - t0 : 1;
    // The product fits in 32 bits, as the difference is at most 65535. From 0 to 65535, v = 32768
    // gives 32768 >> 8 = 128.
    const uint32_t f = (((v - t0) * 65536u) / span) >> 8;
    return f > 256 ? 256 : int(f);
}
}  // namespace

void Gradient::SetDefaultKeys()
{
    // Opaque white at both ends of the range; the unused slots are cleared.
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = i < 2 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void Gradient::SetColorKeys(const ColorKey* keys, int count)
{
    // Keys beyond kMaxKeys are dropped by input position, before the sort, not by time.
    const int n = std::clamp(count, 0, int(kMaxKeys));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = ToKeyByte(keys[i].color.r);
        m_Keys[i].g = ToKeyByte(keys[i].color.g);
        m_Keys[i].b = ToKeyByte(keys[i].color.b);
        m_ColorTimes[i] = ToKeyTime(keys[i].time);
    }
    // Swaps only r, g and b: exchanging whole slots would carry the alpha keys along and separate
    // them from their times.
    StableSortByTime(m_ColorTimes, n, [this](int a, int b) {
        std::swap(m_Keys[a].r, m_Keys[b].r);
        std::swap(m_Keys[a].g, m_Keys[b].g);
        std::swap(m_Keys[a].b, m_Keys[b].b);
    });
    m_NumColorKeys = uint8_t(n);
    RepairKeyCounts();
}

void Gradient::SetAlphaKeys(const AlphaKey* keys, int count)
{
    const int n = std::clamp(count, 0, int(kMaxKeys));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = ToKeyByte(keys[i].alpha);
        m_AlphaTimes[i] = ToKeyTime(keys[i].time);
    }
    StableSortByTime(m_AlphaTimes, n, [this](int a, int b) { std::swap(m_Keys[a].a, m_Keys[b].a); });
    m_NumAlphaKeys = uint8_t(n);
    RepairKeyCounts();
}

void Gradient::RepairKeyCounts()
{
    // Only eight slots exist: a larger stored count would have evaluation read past them.
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    // A single key is doubled across the whole range, which makes the list constant. With no keys,
    // whatever slot 0 holds is used.
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

ColorRGBA32 EvaluateColor32(const Gradient& gradient, float t)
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

    // The alpha keys have their own times, so the pair and the fraction are found anew.
    f = FindBlend(gradient.m_AlphaTimes, UsableKeyCount(gradient.m_NumAlphaKeys), T, right);
    result.a = Blend(gradient.m_Keys[right - 1].a, gradient.m_Keys[right].a, f);
    return result;
}

void PackedGradient::Build(const Gradient& gradient, PackedGradient& out)
{
    const int colorCount = std::min<int>(gradient.m_NumColorKeys, Gradient::kMaxKeys);
    const int alphaCount = std::min<int>(gradient.m_NumAlphaKeys, Gradient::kMaxKeys);
    uint32_t count = 0;
    for (int i = 0; i < colorCount; ++i)
        out.times[count++] = gradient.m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        out.times[count++] = gradient.m_AlphaTimes[i];

    // Removes repeated times by moving the last entry into the gap. k stays put because the moved
    // entry is still to be compared. This disturbs the order, so sorting has to follow.
    for (uint32_t j = 0; j < count; ++j)
    {
        uint32_t k = j + 1;
        while (k < count)
        {
            if (out.times[k] == out.times[j])
                out.times[k] = out.times[--count];
            else
                ++k;
        }
    }
    for (uint32_t i = 1; i < count; ++i)
        for (uint32_t k = i; k > 0 && out.times[k] < out.times[k - 1]; --k)
            std::swap(out.times[k], out.times[k - 1]);

    // Dividing by 65535 undoes ToKeyTime, so each sample lands on its stored time again.
    for (uint32_t m = 0; m < count; ++m)
        out.values[m] = EvaluateColor32(gradient, float(out.times[m]) / 65535.0f).AsUInt32();
    out.keyCount = count;
    if (count >= 2)
    {
        for (uint32_t m = 1; m < count; ++m)
        {
            const uint32_t span = out.times[m] - out.times[m - 1];
            // Fixed-point 1 / span with 24 fractional bits. Without the + 1 a span of 3 gives
            // 5592405, and three times that is one short of 1 << 24; with it the product exceeds
            // it. Entry 0 has no preceding span and is not written.
            out.reciprocals[m] = (1u << 24) / (span ? span : 1) + 1;
        }
    }
}
