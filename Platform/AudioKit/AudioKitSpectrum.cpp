/*
 * Turns a block of samples into magnitudes per frequency bin. SpectrumOf weights each sample by
 * the chosen window, runs the transform in place over complex values and scales the lower half of
 * the result by the sum of the weights. No state is kept between calls. The sample count must be a
 * power of two, because the transform halves its way through the block.
 */
#include "Platform/AudioKit/AudioKitSpectrum.h"

#include <cmath>
#include <utility>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
float SpectrumWindowWeight(int window, unsigned i, unsigned n)
{
    const double pi = 3.14159265358979323846;
    // The position in the window runs from 0 at the first sample to 1 at the last. With n = 5 and
    // i = 1 it is 0.25, and the triangle gives 1 - |0.5 - 1| = 0.5. A single sample takes 0, which
    // avoids dividing by zero.
    const double x = n > 1 ? double(i) / double(n - 1) : 0.0;
    switch (window)
    {
    case kWindowTriangle:
        return float(1.0 - std::fabs(2.0 * x - 1.0));
    case kWindowHamming:
        return float(0.54 - 0.46 * std::cos(2.0 * pi * x));
    case kWindowHanning:
        return float(0.5 - 0.5 * std::cos(2.0 * pi * x));
    case kWindowBlackman:
        return float(0.42 - 0.5 * std::cos(2.0 * pi * x) + 0.08 * std::cos(4.0 * pi * x));
    case kWindowBlackmanHarris:
        return float(0.35875 - 0.48829 * std::cos(2.0 * pi * x) + 0.14128 * std::cos(4.0 * pi * x) -
                     0.01168 * std::cos(6.0 * pi * x));
    default:
        return 1.0f;
    }
}

void FastFourierTransform(std::complex<float>* values, unsigned count)
{
    // Puts the values in bit-reversed order, which the in-place passes below need. j counts
    // upwards with its bits mirrored: for count 8 it goes 4, 2, 6, 1, 5, 3, 7 as i goes from 1 to
    // 7.
    for (unsigned i = 1, j = 0; i < count; ++i)
    {
        unsigned bit = count >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair comes up twice, as (1, 4) and later (4, 1); swapping only when i < j keeps the
        // second visit from undoing the first.
        if (i < j)
            std::swap(values[i], values[j]);
    }
    // Each pass joins neighbouring transforms of half the length into one, so the shorter lengths
    // must be done first.
    for (unsigned length = 2; length <= count; length <<= 1)
    {
        const double angle = -2.0 * 3.14159265358979323846 / double(length);
        const std::complex<float> step(float(std::cos(angle)), float(std::sin(angle)));
        for (unsigned start = 0; start < count; start += length)
        {
            std::complex<float> w(1.0f, 0.0f);
            for (unsigned k = 0; k < length / 2; ++k)
            {
                const std::complex<float> even = values[start + k];
                const std::complex<float> odd = values[start + k + length / 2] * w;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

void SpectrumOf(const float* samples, unsigned n, int window, float* magnitudes)
{
    std::vector<std::complex<float>> values(n);
    double weightSum = 0;
    for (unsigned i = 0; i < n; ++i)
    {
        const float weight = SpectrumWindowWeight(window, i, n);
        weightSum += weight;
        values[i] = std::complex<float>(samples[i] * weight, 0.0f);
    }
    FastFourierTransform(values.data(), n);
    // A sine of amplitude 1 puts half the window's sum into its bin.
    const float scale = weightSum > 0 ? float(2.0 / weightSum) : 0.0f;
    // For real input the upper half mirrors the lower, so magnitudes needs room for n / 2 values
    // only.
    for (unsigned i = 0; i < n / 2; ++i)
        magnitudes[i] = std::abs(values[i]) * scale;
}
}
