#include "Platform/AudioKit/AudioKitFft.h"

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace
{
// What a transform of one size keeps between calls: where each value lands after the bit
// reversal, the roots of every stage from 8 up laid out one after the other so a pass reads them
// in order, the roots that turn the odd samples' bins, and the real and imaginary parts apart so
// four butterflies go through one set of vector operations.
struct HalfSizePlan
{
    unsigned count = 0;
    std::vector<unsigned> reversed;
    std::vector<float> rootRe, rootIm;
    std::vector<float> turnRe, turnIm;
    std::vector<float> re, im;
};

const double kFftPi = 3.14159265358979323846;

// The stage of length L reads its L / 2 roots from here on.
unsigned RootOffset(unsigned length)
{
    return length / 2 - 4;
}

HalfSizePlan& PlanFor(unsigned count)
{
    thread_local HalfSizePlan plan;
    if (plan.count == count)
        return plan;
    plan.count = count;
    plan.reversed.resize(count);
    unsigned bits = 0;
    while ((1u << bits) < count)
        ++bits;
    for (unsigned i = 0; i < count; ++i)
    {
        unsigned r = 0;
        for (unsigned b = 0; b < bits; ++b)
            r |= ((i >> b) & 1u) << (bits - 1 - b);
        plan.reversed[i] = r;
    }
    // The angles are the same ratios the whole-size table gives (k / L equals k * stride / count
    // exactly), so the roots are the same floats.
    plan.rootRe.resize(count - 4);
    plan.rootIm.resize(count - 4);
    for (unsigned length = 8; length <= count; length <<= 1)
        for (unsigned k = 0; k < length / 2; ++k)
        {
            const double angle = -2.0 * kFftPi * double(k) / double(length);
            plan.rootRe[RootOffset(length) + k] = float(std::cos(angle));
            plan.rootIm[RootOffset(length) + k] = float(std::sin(angle));
        }
    plan.turnRe.resize(count);
    plan.turnIm.resize(count);
    for (unsigned k = 0; k < count; ++k)
    {
        const double angle = -2.0 * kFftPi * double(k) / double(2 * count);
        plan.turnRe[k] = float(std::cos(angle));
        plan.turnIm[k] = float(std::sin(angle));
    }
    plan.re.resize(count);
    plan.im.resize(count);
    return plan;
}

// The stages of length 2 and 4 together on each group of four: their roots are 1 and -i, but the
// -i is multiplied as the float root it is, as the stage-by-stage transform does.
void FirstTwoStages(float* re, float* im, unsigned count)
{
    const float qr = float(std::cos(-0.5 * kFftPi)), qi = float(std::sin(-0.5 * kFftPi));
    for (unsigned s = 0; s < count; s += 4)
    {
        const float a0r = re[s] + re[s + 1], a0i = im[s] + im[s + 1];
        const float a1r = re[s] - re[s + 1], a1i = im[s] - im[s + 1];
        const float b0r = re[s + 2] + re[s + 3], b0i = im[s + 2] + im[s + 3];
        const float b1r = re[s + 2] - re[s + 3], b1i = im[s + 2] - im[s + 3];
        const float tr = b1r * qr - b1i * qi, ti = b1r * qi + b1i * qr;
        re[s] = a0r + b0r;
        im[s] = a0i + b0i;
        re[s + 2] = a0r - b0r;
        im[s + 2] = a0i - b0i;
        re[s + 1] = a1r + tr;
        im[s + 1] = a1i + ti;
        re[s + 3] = a1r - tr;
        im[s + 3] = a1i - ti;
    }
}

#if defined(__SSE2__)
struct FourLanes
{
    __m128 r, i;
};

inline FourLanes LoadLanes(const float* re, const float* im, unsigned at)
{
    return {_mm_loadu_ps(re + at), _mm_loadu_ps(im + at)};
}

inline void StoreLanes(float* re, float* im, unsigned at, FourLanes v)
{
    _mm_storeu_ps(re + at, v.r);
    _mm_storeu_ps(im + at, v.i);
}

// (h * w) in the same order of operations as the scalar butterfly, so the lanes round alike.
inline FourLanes TurnLanes(FourLanes h, __m128 wr, __m128 wi)
{
    return {_mm_sub_ps(_mm_mul_ps(h.r, wr), _mm_mul_ps(h.i, wi)), _mm_add_ps(_mm_mul_ps(h.r, wi), _mm_mul_ps(h.i, wr))};
}

inline FourLanes AddLanes(FourLanes a, FourLanes b)
{
    return {_mm_add_ps(a.r, b.r), _mm_add_ps(a.i, b.i)};
}

inline FourLanes SubLanes(FourLanes a, FourLanes b)
{
    return {_mm_sub_ps(a.r, b.r), _mm_sub_ps(a.i, b.i)};
}
#endif

inline void Butterfly(float* re, float* im, unsigned low, unsigned high, float wr, float wi)
{
    const float hr = re[high], hi = im[high];
    const float odd_r = hr * wr - hi * wi, odd_i = hr * wi + hi * wr;
    const float er = re[low], ei = im[low];
    re[low] = er + odd_r;
    im[low] = ei + odd_i;
    re[high] = er - odd_r;
    im[high] = ei - odd_i;
}

// One stage of length L >= 8.
void OneStage(HalfSizePlan& plan, unsigned length)
{
    float* re = plan.re.data();
    float* im = plan.im.data();
    const float* wr = plan.rootRe.data() + RootOffset(length);
    const float* wi = plan.rootIm.data() + RootOffset(length);
    const unsigned half = length / 2;
    for (unsigned s = 0; s < plan.count; s += length)
    {
#if defined(__SSE2__)
        for (unsigned k = 0; k < half; k += 4)
        {
            const FourLanes odd = TurnLanes(LoadLanes(re, im, s + k + half), _mm_loadu_ps(wr + k), _mm_loadu_ps(wi + k));
            const FourLanes even = LoadLanes(re, im, s + k);
            StoreLanes(re, im, s + k, AddLanes(even, odd));
            StoreLanes(re, im, s + k + half, SubLanes(even, odd));
        }
#else
        for (unsigned k = 0; k < half; ++k)
            Butterfly(re, im, s + k, s + k + half, wr[k], wi[k]);
#endif
    }
}

// The stages of length L and 2L in one pass over the data: each of the four values a group reads
// goes through both butterflies it meets before it is written back, the same butterflies the two
// stages would do one after the other.
void TwoStages(HalfSizePlan& plan, unsigned length)
{
    float* re = plan.re.data();
    float* im = plan.im.data();
    const float* w1r = plan.rootRe.data() + RootOffset(length);
    const float* w1i = plan.rootIm.data() + RootOffset(length);
    const float* w2r = plan.rootRe.data() + RootOffset(2 * length);
    const float* w2i = plan.rootIm.data() + RootOffset(2 * length);
    const unsigned half = length / 2;
    for (unsigned s = 0; s < plan.count; s += 2 * length)
    {
#if defined(__SSE2__)
        for (unsigned k = 0; k < half; k += 4)
        {
            const __m128 ar = _mm_loadu_ps(w1r + k), ai = _mm_loadu_ps(w1i + k);
            const FourLanes a = LoadLanes(re, im, s + k), b = LoadLanes(re, im, s + k + half);
            const FourLanes c = LoadLanes(re, im, s + k + length), d = LoadLanes(re, im, s + k + length + half);
            const FourLanes bt = TurnLanes(b, ar, ai), dt = TurnLanes(d, ar, ai);
            const FourLanes a1 = AddLanes(a, bt), b1 = SubLanes(a, bt), c1 = AddLanes(c, dt), d1 = SubLanes(c, dt);
            const FourLanes ct = TurnLanes(c1, _mm_loadu_ps(w2r + k), _mm_loadu_ps(w2i + k));
            const FourLanes dt2 = TurnLanes(d1, _mm_loadu_ps(w2r + k + half), _mm_loadu_ps(w2i + k + half));
            StoreLanes(re, im, s + k, AddLanes(a1, ct));
            StoreLanes(re, im, s + k + length, SubLanes(a1, ct));
            StoreLanes(re, im, s + k + half, AddLanes(b1, dt2));
            StoreLanes(re, im, s + k + half + length, SubLanes(b1, dt2));
        }
#else
        for (unsigned k = 0; k < half; ++k)
        {
            Butterfly(re, im, s + k, s + k + half, w1r[k], w1i[k]);
            Butterfly(re, im, s + k + length, s + k + length + half, w1r[k], w1i[k]);
            Butterfly(re, im, s + k, s + k + length, w2r[k], w2i[k]);
            Butterfly(re, im, s + k + half, s + k + half + length, w2r[k + half], w2i[k + half]);
        }
#endif
    }
}

// The spectrum of fewer than 32 samples, as it always was.
void SmallSpectrum(const float* samples, unsigned n, const float* weights, float scale, float* magnitudes)
{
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

// Bin k of the real samples from bins k and m - k of the half-size transform.
inline float SplitBin(const HalfSizePlan& plan, unsigned k, float scale)
{
    const unsigned mirror = k == 0 ? 0 : plan.count - k;
    const float zr = plan.re[k], zi = plan.im[k], mr = plan.re[mirror], mi = plan.im[mirror];
    const float er = 0.5f * (zr + mr), ei = 0.5f * (zi - mi);
    const float orr = 0.5f * (zi + mi), oi = -0.5f * (zr - mr);
    const float wr = plan.turnRe[k], wi = plan.turnIm[k];
    const float xr = er + orr * wr - oi * wi, xi = ei + orr * wi + oi * wr;
    return std::sqrt(xr * xr + xi * xi) * scale;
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
    if (n < 32)
    {
        // Too few values for four lanes a stage: the half-size transform on complex values.
        SmallSpectrum(samples, n, weights.data(), scale, magnitudes);
        return;
    }
    // Real samples: the even ones as real parts and the odd ones as imaginary parts make a transform
    // of half the size, whose bins k and m - k give the even and the odd samples' bins apart. The
    // window is applied as the values go to their bit-reversed places.
    const unsigned m = n / 2;
    HalfSizePlan& plan = PlanFor(m);
    float* re = plan.re.data();
    float* im = plan.im.data();
    for (unsigned i = 0; i < m; ++i)
    {
        re[plan.reversed[i]] = samples[2 * i] * weights[2 * i];
        im[plan.reversed[i]] = samples[2 * i + 1] * weights[2 * i + 1];
    }
    FirstTwoStages(re, im, m);
    unsigned length = 8;
    for (; 2 * length <= m; length <<= 2)
        TwoStages(plan, length);
    if (length <= m)
        OneStage(plan, length);

    magnitudes[0] = SplitBin(plan, 0, scale);
    unsigned k = 1;
#if defined(__SSE2__)
    const __m128 half = _mm_set1_ps(0.5f), minusHalf = _mm_set1_ps(-0.5f), scales = _mm_set1_ps(scale);
    for (; k + 3 < m; k += 4)
    {
        // Bins k .. k + 3 meet the mirrors m - k .. m - k - 3, read as one group and reversed.
        const FourLanes z = LoadLanes(re, im, k);
        FourLanes mirror = LoadLanes(re, im, m - k - 3);
        mirror.r = _mm_shuffle_ps(mirror.r, mirror.r, _MM_SHUFFLE(0, 1, 2, 3));
        mirror.i = _mm_shuffle_ps(mirror.i, mirror.i, _MM_SHUFFLE(0, 1, 2, 3));
        const __m128 er = _mm_mul_ps(half, _mm_add_ps(z.r, mirror.r)), ei = _mm_mul_ps(half, _mm_sub_ps(z.i, mirror.i));
        const __m128 orr = _mm_mul_ps(half, _mm_add_ps(z.i, mirror.i)), oi = _mm_mul_ps(minusHalf, _mm_sub_ps(z.r, mirror.r));
        const __m128 wr = _mm_loadu_ps(plan.turnRe.data() + k), wi = _mm_loadu_ps(plan.turnIm.data() + k);
        const __m128 xr = _mm_sub_ps(_mm_add_ps(er, _mm_mul_ps(orr, wr)), _mm_mul_ps(oi, wi));
        const __m128 xi = _mm_add_ps(_mm_add_ps(ei, _mm_mul_ps(orr, wi)), _mm_mul_ps(oi, wr));
        _mm_storeu_ps(magnitudes + k,
                      _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(xr, xr), _mm_mul_ps(xi, xi))), scales));
    }
#endif
    for (; k < m; ++k)
        magnitudes[k] = SplitBin(plan, k, scale);
}
}
