#pragma once
// The spectrum of a block of samples: our own FFT over the kit's window types.

#include <complex>
#include <vector>

namespace AudioKit
{
// The window's weight of sample i of n.
float SpectrumWindowWeight(int window, unsigned i, unsigned n);

// In-place FFT of a power-of-two count of values.
void FastFourierTransform(std::complex<float>* values, unsigned count);

// The magnitudes of bins 0 .. n/2 - 1 of n samples (a power of two) through the window, scaled
// so that a full-scale sine on a bin reads 1 whatever the window.
void SpectrumOf(const float* samples, unsigned n, int window, float* magnitudes);
}
