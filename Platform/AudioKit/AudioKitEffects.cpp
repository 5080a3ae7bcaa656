/*
 * Filters, echoes, distorts, choruses or reverberates blocks of interleaved float samples.
 * NewEffect picks a class by type number; SetParameter stores a value and calls Changed, where the
 * filter, echo and reverb rework coefficients or line lengths, while other values are read at the
 * start of Process. History stays in the object between blocks, so one object serves one
 * continuous sound whose blocks arrive in order. The delay-based effects share EffectDelayLine:
 * every channel of a frame is read and written before a single Advance. When the channel count
 * does not fit the stored history, those effects and the filter return with out untouched.
 */
#include "Platform/AudioKit/AudioKitEffects.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{
namespace EffectUnits
{
const double kEffectsPi = 3.14159265358979323846;

// A NaN gives low, so a bad parameter cannot reach the casts to unsigned frame counts further
// down.
float EffectClamp(float value, float low, float high)
{
    return std::isnan(value) ? low : std::min(high, std::max(low, value));
}

// Millibels to a linear gain; -10000 and below is silence.
float EffectGainFromMillibels(float millibels)
{
    // 2000 millibels are a factor of ten in amplitude: 0 gives 1.0, -2000 gives 0.1 and 2000 gives
    // 10.0.
    return millibels <= -10000.0f ? 0.0f : float(std::pow(10.0, double(millibels) / 2000.0));
}

// A ring of frames of every channel.
struct EffectDelayLine
{
    KitVector<float> samples;
    unsigned frames = 0;
    // The slot the next Write fills. Until that Write it still holds the oldest frame, which is
    // what Read(frames, c) returns; after it, the same call returns the new sample.
    unsigned position = 0;
    int channels = 0;

    // Clears the line as well, so whatever was still sounding in it is lost. At least one frame is
    // kept because Read and Advance take the remainder by frames.
    void Resize(unsigned newFrames, int newChannels)
    {
        frames = std::max(1u, newFrames);
        channels = newChannels;
        samples.assign(size_t(frames) * size_t(channels), 0.0f);
        position = 0;
    }
    // The sample of channel c written delay frames before the current position (1..frames).
    float Read(unsigned delay, int c) const
    {
        // frames is added before the subtraction, and the delay capped at frames, so the unsigned
        // value cannot wrap below zero. With 10 frames and position 2, a delay of 5 reads slot 7.
        const unsigned at = (position + frames - std::min(delay, frames)) % frames;
        return samples[size_t(at) * size_t(channels) + size_t(c)];
    }
    // Blends the two whole-frame delays around a fractional one: 2.25 takes three quarters of the
    // sample 2 frames back and a quarter of the one 3 frames back. At the full length both reads
    // fall on the same oldest frame.
    float ReadFraction(float delay, int c) const
    {
        const float clamped = std::min(std::max(delay, 1.0f), float(frames));
        const unsigned whole = unsigned(clamped);
        const float part = clamped - float(whole);
        const float a = Read(whole, c);
        const float b = Read(std::min(whole + 1, frames), c);
        return a + (b - a) * part;
    }
    void Write(int c, float value) { samples[size_t(position) * size_t(channels) + size_t(c)] = value; }
    void Advance() { position = (position + 1) % frames; }
};

// RBJ biquads: 0 cutoff in hertz, 1 resonance (the filter's Q).
class BiquadEffect final : public Effect
{
public:
    BiquadEffect(int rate, int channels, bool highPass) : Effect(rate, channels, {5000.0f, 1.0f}), m_HighPass(highPass)
    {
        // Four values per channel: the last two inputs, then the last two outputs. Changed leaves
        // them alone, so a parameter can move while sound plays without restarting the filter.
        m_State.assign(size_t(channels) * 4, 0.0f);
        Changed();
    }

    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        // Fewer channels than the filter was made for still work; more would index past the state.
        if (size_t(channels) * 4 > m_State.size())
            return;
        for (unsigned f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
            {
                float* s = &m_State[size_t(c) * 4];
                const size_t i = size_t(f) * size_t(channels) + size_t(c);
                const float x = in[i];
                const float y = m_B0 * x + m_B1 * s[0] + m_B2 * s[1] - m_A1 * s[2] - m_A2 * s[3];
                // The older value is moved before the newer one replaces it; in the other order
                // both slots would hold the same sample.
                s[1] = s[0];
                s[0] = x;
                s[3] = s[2];
                s[2] = y;
                out[i] = y;
            }
    }

private:
    void Changed() override
    {
        const double nyquistSafe = 0.49 * double(m_Rate);
        // The cutoff stays between 1 Hz and just under half the sample rate, 23520 Hz at 48000,
        // where sin(w) stays above zero and the filter remains stable.
        const double cutoff = std::min(nyquistSafe, std::max(1.0, double(m_Parameters[0])));
        // The floor keeps the division in alpha finite when the resonance is zero or negative.
        const double q = std::max(0.1, double(m_Parameters[1]));
        const double w = 2.0 * kEffectsPi * cutoff / double(m_Rate);
        const double alpha = std::sin(w) / (2.0 * q);
        const double cosw = std::cos(w);
        const double a0 = 1.0 + alpha;
        const double b1 = m_HighPass ? -(1.0 + cosw) : 1.0 - cosw;
        const double b0 = m_HighPass ? (1.0 + cosw) / 2.0 : (1.0 - cosw) / 2.0;
        // Everything is divided by a0 so that Process needs no factor on the output. The third
        // input coefficient equals the first in both the low-pass and the high-pass form.
        m_B0 = float(b0 / a0);
        m_B1 = float(b1 / a0);
        m_B2 = float(b0 / a0);
        m_A1 = float(-2.0 * cosw / a0);
        m_A2 = float((1.0 - alpha) / a0);
    }

    bool m_HighPass;
    float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    KitVector<float> m_State;
};

// 0 delay in milliseconds (1..5000), 1 decay (0..1), 2 maximum channels (kept, unused), 3 dry
// mix, 4 wet mix. The line feeds back the delayed signal times the decay, so repeats fall by the
// decay ratio each time.
class EchoEffect final : public Effect
{
public:
    EchoEffect(int rate, int channels) : Effect(rate, channels, {500.0f, 0.5f, 0.0f, 1.0f, 1.0f}) { Changed(); }

    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        if (channels != m_Line.channels)
            return;
        // A decay above 1 would make each repeat louder than the last. At 0.5 the repeats of one
        // click come at 1, 0.5 and 0.25 times the wet mix.
        const float decay = EffectClamp(m_Parameters[1], 0.0f, 1.0f);
        const float dry = m_Parameters[3], wet = m_Parameters[4];
        for (unsigned f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
            {
                const size_t i = size_t(f) * size_t(channels) + size_t(c);
                // The line is exactly as long as the delay, so the oldest frame is the delayed
                // one. It must be read before the Write below, which goes to the same slot.
                const float delayed = m_Line.Read(m_Line.frames, c);
                const float x = in[i];
                out[i] = dry * x + wet * delayed;
                m_Line.Write(c, x + delayed * decay);
            }
            m_Line.Advance();
        }
    }

private:
    void Changed() override
    {
        const float ms = EffectClamp(m_Parameters[0], 1.0f, 5000.0f);
        const unsigned frames = unsigned(std::lround(double(ms) * double(m_Rate) / 1000.0));
        // Resized only when the length really changes, so altering decay or mix keeps the repeats
        // already sounding, while a new delay time drops them. On construction the line has no
        // channels yet, which forces the first sizing.
        if (frames != m_Line.frames || m_Line.channels != m_Channels)
            m_Line.Resize(frames, m_Channels);
    }

    EffectDelayLine m_Line;
};

// 0 level (0..1): a soft clip whose knee sharpens with the level; 0 passes the block unchanged.
class DistortionEffect final : public Effect
{
public:
    DistortionEffect(int rate, int channels) : Effect(rate, channels, {0.5f}) {}

    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        // Capped below 1, where the divisor of k would be zero.
        const float level = EffectClamp(m_Parameters[0], 0.0f, 0.999f);
        // Level 0.5 gives k = 2, which lifts an input of 0.5 to 3 * 0.5 / 2 = 0.75, while an input
        // of 1 stays 1 at any level.
        const float k = 2.0f * level / (1.0f - level);
        const size_t samples = size_t(frames) * size_t(channels);
        for (size_t i = 0; i < samples; ++i)
            out[i] = (1.0f + k) * in[i] / (1.0f + k * std::fabs(in[i]));
    }
};

// 0 dry mix, 1-3 wet mix of the three taps, 4 delay in milliseconds, 5 rate in hertz, 6 depth
// (share of the delay the taps swing by), 7 feedback. The taps' oscillators are a third of a
// turn apart.
class ChorusEffect final : public Effect
{
public:
    ChorusEffect(int rate, int channels) : Effect(rate, channels, {0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f, 0.0f})
    {
        // Room for the longest delay at the deepest swing.
        m_Line.Resize(unsigned(std::ceil(0.2 * double(rate))) + 2, channels);
    }

    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        if (channels != m_Line.channels)
            return;
        const float dry = m_Parameters[0];
        const float wet[3] = {m_Parameters[1], m_Parameters[2], m_Parameters[3]};
        // In frames, not milliseconds: 40 ms at 48000 Hz is 1920. The ceiling of 100 ms, doubled
        // by a depth of 1, is the 0.2 s the constructor makes room for.
        const double delay = double(EffectClamp(m_Parameters[4], 0.1f, 100.0f)) * double(m_Rate) / 1000.0;
        const double depth = double(EffectClamp(m_Parameters[6], 0.0f, 1.0f));
        const double step = 2.0 * kEffectsPi * double(EffectClamp(m_Parameters[5], 0.0f, 20.0f)) / double(m_Rate);
        // Kept inside -1 to 1 so that what circulates through the line dies away.
        const float feedback = EffectClamp(m_Parameters[7], -0.99f, 0.99f);
        for (unsigned f = 0; f < frames; ++f)
        {
            // Worked out once per frame, so all channels swing together. With the starting values
            // the taps move between 38.8 and 41.2 ms. A swing down to zero is raised to one frame
            // by ReadFraction.
            float taps[3];
            for (int t = 0; t < 3; ++t)
                taps[t] = float(delay * (1.0 + depth * std::sin(m_Phase + double(t) * 2.0 * kEffectsPi / 3.0)));
            for (int c = 0; c < channels; ++c)
            {
                const size_t i = size_t(f) * size_t(channels) + size_t(c);
                float sum = 0.0f, first = 0.0f;
                for (int t = 0; t < 3; ++t)
                {
                    const float tap = m_Line.ReadFraction(taps[t], c);
                    if (t == 0)
                        first = tap;
                    sum += wet[t] * tap;
                }
                out[i] = dry * in[i] + sum;
                // Only the first tap is fed back. in[i] is read again after out[i] was written, so
                // in and out have to be separate buffers for the line to store the unmixed input.
                m_Line.Write(c, in[i] + feedback * first);
            }
            m_Line.Advance();
            // Wrapped at a full turn so the phase does not grow and lose precision; it carries
            // over to the next block, which keeps the sweep free of jumps.
            m_Phase = std::fmod(m_Phase + step, 2.0 * kEffectsPi);
        }
    }

private:
    EffectDelayLine m_Line;
    double m_Phase = 0.0;
};

// The reverb unit's fourteen parameters: 0 dry level, 1 room, 2 room HF (millibels), 3 decay time
// (s), 4 decay HF ratio, 5 reflections (mB), 6 reflections delay (s), 7 reverb (mB), 8 reverb
// delay (s), 9 diffusion, 10 density (percent), 11 HF reference (Hz), 12 room LF (mB), 13 LF
// reference (Hz). Four damped combs in parallel and two all-passes in series per channel; the
// early reflections are one tap of the input.
class ReverbEffect final : public Effect
{
public:
    // The starting room level of -10000 silences both reflections and tail while dry is at full
    // gain, so a new unit passes its input through until the room is raised.
    ReverbEffect(int rate, int channels)
        : Effect(rate, channels, {0.0f, -10000.0f, 0.0f, 1.0f, 0.5f, -10000.0f, 0.02f, 0.0f, 0.04f, 100.0f, 100.0f, 5000.0f, 0.0f, 250.0f})
    {
        // The comb and all-pass lengths are frame counts for 44100 Hz, scaled to last the same
        // time at other rates: 1557 becomes 1694 at 48000.
        const double scale = double(rate) / 44100.0;
        static const unsigned kCombs[4] = {1557, 1617, 1491, 1422};
        static const unsigned kAllPasses[2] = {556, 441};
        for (int i = 0; i < 4; ++i)
            m_Combs[i].Resize(unsigned(double(kCombs[i]) * scale), channels);
        for (int i = 0; i < 2; ++i)
            m_AllPasses[i].Resize(unsigned(double(kAllPasses[i]) * scale), channels);
        m_PreDelay.Resize(unsigned(0.4 * double(rate)) + 1, channels);
        m_Damping.assign(size_t(channels) * 4, 0.0f);
        // Has to follow the sizing of the combs, since the feedback is derived from their lengths.
        Changed();
    }

    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        if (channels != m_PreDelay.channels)
            return;
        const float dry = EffectGainFromMillibels(m_Parameters[0]);
        const float room = EffectGainFromMillibels(m_Parameters[1]);
        const float reflections = EffectGainFromMillibels(m_Parameters[5]) * room;
        const float late = EffectGainFromMillibels(m_Parameters[7]) * room;
        // The added frame keeps the delay within what Read expects: the position has not advanced
        // yet, so 1 means the previous frame.
        const unsigned reflectionsDelay = unsigned(EffectClamp(m_Parameters[6], 0.0f, 0.3f) * float(m_Rate)) + 1;
        const unsigned lateDelay = unsigned(EffectClamp(m_Parameters[8], 0.0f, 0.1f) * float(m_Rate)) + 1;
        const float diffusion = 0.7f * EffectClamp(m_Parameters[9], 0.0f, 100.0f) / 100.0f;
        for (unsigned f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
            {
                const size_t i = size_t(f) * size_t(channels) + size_t(c);
                const float x = in[i];
                m_PreDelay.Write(c, x);
                const float early = m_PreDelay.Read(reflectionsDelay, c);
                // The tail's delay counts from the reflections, not from the input. The quarter
                // offsets the summing of four combs.
                const float toTail = m_PreDelay.Read(reflectionsDelay + lateDelay, c) * 0.25f;
                float tail = 0.0f;
                for (int k = 0; k < 4; ++k)
                {
                    const float delayed = m_Combs[k].Read(m_Combs[k].frames, c);
                    float& damped = m_Damping[size_t(c) * 4 + size_t(k)];
                    // A one-pole low-pass inside the comb's loop: the higher m_Damp, the faster
                    // high frequencies fade with each pass. The tail itself takes the undamped
                    // sample.
                    damped = delayed * (1.0f - m_Damp) + damped * m_Damp;
                    m_Combs[k].Write(c, toTail + damped * m_Feedback[k]);
                    tail += delayed;
                }
                for (EffectDelayLine& pass : m_AllPasses)
                {
                    const float delayed = pass.Read(pass.frames, c);
                    // Stores the incoming tail before the next line replaces it. With diffusion at
                    // 0 the stage is a plain delay.
                    pass.Write(c, tail + delayed * diffusion);
                    tail = delayed - tail * diffusion;
                }
                out[i] = dry * x + reflections * early + late * tail;
            }
            m_PreDelay.Advance();
            for (EffectDelayLine& comb : m_Combs)
                comb.Advance();
            for (EffectDelayLine& pass : m_AllPasses)
                pass.Advance();
        }
    }

private:
    void Changed() override
    {
        // Each comb loses 60 dB over the decay time.
        const double decay = double(EffectClamp(m_Parameters[3], 0.1f, 20.0f));
        // A comb of 1557 frames at 44100 Hz with a decay of 1 s gets about 0.78; some 28 passes in
        // that second bring it down to a thousandth. Longer combs get less feedback, so all four
        // fade at the same pace.
        for (int k = 0; k < 4; ++k)
            m_Feedback[k] = float(std::pow(10.0, -3.0 * double(m_Combs[k].frames) / double(m_Rate) / decay));
        // A lower decay HF ratio and a quieter room HF darken the tail.
        const float ratio = EffectClamp(m_Parameters[4], 0.1f, 2.0f);
        const float roomHF = EffectGainFromMillibels(m_Parameters[2]);
        // The starting values give 0.4 * 0.5 + 0 = 0.2. A ratio above 1 counts as 1, and the cap
        // of 0.9 keeps some of each new sample in the filter.
        m_Damp = EffectClamp(0.4f * (1.0f - std::min(1.0f, ratio)) + 0.5f * (1.0f - roomHF), 0.0f, 0.9f);
    }

    EffectDelayLine m_Combs[4];
    EffectDelayLine m_AllPasses[2];
    EffectDelayLine m_PreDelay;
    KitVector<float> m_Damping;
    float m_Feedback[4] = {};
    float m_Damp = 0.0f;
};
} // namespace EffectUnits

using namespace EffectUnits;

// The value is stored as given, and limits apply only where an effect uses it. The index must lie
// within that effect's own parameter list, whose length differs from class to class.
void Effect::SetParameter(int index, float value)
{
    m_Parameters[size_t(index)] = value;
    Changed();
}

// Null for a type not listed or for a rate or channel count that is not positive, as the effects
// divide by the rate and size their history by the channels. The caller owns the result and
// returns it through DeleteEffect.
Effect* NewEffect(int type, int rate, int channels)
{
    if (rate <= 0 || channels <= 0)
        return nullptr;
    switch (type)
    {
    case 3: return KitNew<BiquadEffect>(kMemoryNormal, rate, channels, false);
    case 5: return KitNew<BiquadEffect>(kMemoryNormal, rate, channels, true);
    case 6: return KitNew<EchoEffect>(kMemoryNormal, rate, channels);
    case 8: return KitNew<DistortionEffect>(kMemoryNormal, rate, channels);
    case 12: return KitNew<ChorusEffect>(kMemoryNormal, rate, channels);
    case 17: return KitNew<ReverbEffect>(kMemoryNormal, rate, channels);
    default: return nullptr;
    }
}

void DeleteEffect(Effect* effect)
{
    // The memory kind matches the one NewEffect allocates under; the two change together.
    KitDelete(effect, kMemoryNormal);
}
}
