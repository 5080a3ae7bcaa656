#include "Platform/AudioKit/AudioKitFft.h"

#include <cmath>
#include <utility>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
float SpectrumWindowWeight(int window, unsigned i, unsigned n)
{
    const double pi = 3.14159265358979323846;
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
    // The roots of unity of the whole size serve every stage; kept while the size stays.
    thread_local std::vector<std::complex<float>> twiddles;
    if (twiddles.size() != count / 2)
    {
        twiddles.resize(count / 2);
        for (unsigned k = 0; k < count / 2; ++k)
        {
            const double angle = -2.0 * 3.14159265358979323846 * double(k) / double(count);
            twiddles[k] = std::complex<float>(float(std::cos(angle)), float(std::sin(angle)));
        }
    }
    for (unsigned i = 1, j = 0; i < count; ++i)
    {
        unsigned bit = count >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    for (unsigned length = 2; length <= count; length <<= 1)
    {
        const unsigned half = length / 2;
        const unsigned stride = count / length;
        for (unsigned start = 0; start < count; start += length)
        {
            std::complex<float>* low = values + start;
            std::complex<float>* high = low + half;
            for (unsigned k = 0; k < half; ++k)
            {
                // Written out: the library's complex product checks for infinities on every call.
                const float wr = twiddles[k * stride].real(), wi = twiddles[k * stride].imag();
                const float hr = high[k].real(), hi = high[k].imag();
                const std::complex<float> odd(hr * wr - hi * wi, hr * wi + hi * wr);
                const std::complex<float> even = low[k];
                low[k] = even + odd;
                high[k] = even - odd;
            }
        }
    }
}

void SpectrumOf(const float* samples, unsigned n, int window, float* magnitudes)
{
    // A tap asks with the same size and window block after block: the weights are kept.
    thread_local std::vector<float> weights;
    thread_local double weightSum = 0;
    thread_local int weightsWindow = -1;
    if (weights.size() != n || weightsWindow != window)
    {
        weights.resize(n);
        weightSum = 0;
        for (unsigned i = 0; i < n; ++i)
        {
            weights[i] = SpectrumWindowWeight(window, i, n);
            weightSum += weights[i];
        }
        weightsWindow = window;
    }
    // A sine of amplitude 1 puts half the window's sum into its bin.
    const float scale = weightSum > 0 ? float(2.0 / weightSum) : 0.0f;
    thread_local std::vector<std::complex<float>> values;
    if (n < 4)
    {
        values.resize(n);
        for (unsigned i = 0; i < n; ++i)
            values[i] = std::complex<float>(samples[i] * weights[i], 0.0f);
        FastFourierTransform(values.data(), n);
        for (unsigned i = 0; i < n / 2; ++i)
            magnitudes[i] = std::abs(values[i]) * scale;
        return;
    }
    // Real samples: the even ones as real parts and the odd ones as imaginary parts make a transform
    // of half the size, whose bins k and m - k give the even and the odd samples' bins apart.
    const unsigned m = n / 2;
    values.resize(m);
    for (unsigned i = 0; i < m; ++i)
        values[i] = std::complex<float>(samples[2 * i] * weights[2 * i], samples[2 * i + 1] * weights[2 * i + 1]);
    FastFourierTransform(values.data(), m);
    thread_local std::vector<std::complex<float>> turns;
    if (turns.size() != m)
    {
        turns.resize(m);
        for (unsigned k = 0; k < m; ++k)
        {
            const double angle = -2.0 * 3.14159265358979323846 * double(k) / double(n);
            turns[k] = std::complex<float>(float(std::cos(angle)), float(std::sin(angle)));
        }
    }
    for (unsigned k = 0; k < m; ++k)
    {
        const std::complex<float> z = values[k];
        const std::complex<float> mirror = values[k == 0 ? 0 : m - k];
        // Even: (z + conj(mirror)) / 2; odd: (z - conj(mirror)) / 2i, turned by the bin's root.
        const float er = 0.5f * (z.real() + mirror.real()), ei = 0.5f * (z.imag() - mirror.imag());
        const float orr = 0.5f * (z.imag() + mirror.imag()), oi = -0.5f * (z.real() - mirror.real());
        const float wr = turns[k].real(), wi = turns[k].imag();
        const float xr = er + orr * wr - oi * wi, xi = ei + orr * wi + oi * wr;
        magnitudes[k] = std::sqrt(xr * xr + xi * xi) * scale;
    }
}
}
