#pragma once
// The kit's own effect units, made by type number (System::createDSPByType): biquad low- and
// high-pass filters, a feedback echo, a soft-clipping distortion, a three-tap chorus and a
// comb/all-pass reverb. Each keeps its parameters as floats by index and processes interleaved
// float blocks; the mixer calls Process inside its lock, on the mixer thread, and SetParameter
// under the same lock from any thread. Delay lines are sized when a parameter changes, never in
// Process.

#include <initializer_list>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitMemory.h"

namespace AudioKit
{
class Effect
{
public:
    virtual ~Effect() = default;
    int ParameterCount() const { return int(m_Parameters.size()); }
    float Parameter(int index) const { return m_Parameters[size_t(index)]; }
    // The value as given; each unit reads its parameters within its own ranges.
    void SetParameter(int index, float value);
    virtual void Process(const float* in, float* out, unsigned frames, int channels) = 0;

protected:
    Effect(int rate, int channels, std::initializer_list<float> defaults) : m_Rate(rate), m_Channels(channels), m_Parameters(defaults) {}
    // A parameter changed: coefficients and delay lines follow it.
    virtual void Changed() {}

    int m_Rate;
    int m_Channels;
    KitVector<float> m_Parameters;
};

// The unit of a DSP type number; null for a type the kit does not make.
Effect* NewEffect(int type, int rate, int channels);
void DeleteEffect(Effect* effect);
}
