// The kit's own effect units on mixed blocks of the manual output at 48 kHz: the filters' pass and
// stop bands, the echo's repeats, the reverb's tail, and bypassed units passing their input bit
// for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"

using namespace AudioKit;

namespace
{
const int kEffectsRate = 48000;

// Time in a test moves only through Left, so setup between two calls lands on an exact frame.
// Units go on the master group and so work on the sum of what plays, and each instance has units
// of its own, with no filter or echo state carried over from an earlier case.
class EffectsSystem
{
public:
    EffectsSystem()
    {
        EXPECT_EQ(kOK, System_Create(&m_System));
        EXPECT_EQ(kOK, m_System->setOutput(kOutputManual));
        EXPECT_EQ(kOK, m_System->setSoftwareFormat(kEffectsRate, kFormatPCM16, 0, 8, 1));
        EXPECT_EQ(kOK, m_System->init(8, 0, nullptr));
        m_System->getMasterChannelGroup(&m_Master);
    }
    ~EffectsSystem() { m_System->release(); }
    System& operator*() { return *m_System; }
    System* operator->() { return m_System; }

    // Returns null when the type could not be created. The expectations in here are not fatal, so
    // a caller that uses the unit further checks the pointer itself.
    DSP* AddUnit(int type)
    {
        DSP* dsp = nullptr;
        EXPECT_EQ(kOK, m_System->createDSPByType(type, &dsp)) << type;
        if (dsp != nullptr)
        {
            EXPECT_EQ(kOK, m_Master->addDSP(dsp));
        }
        return dsp;
    }
    void Play(const std::vector<float>& mono, bool loop)
    {
        Channel* channel = nullptr;
        // A fatal assertion leaves only this method; the calling test goes on and then mixes
        // silence.
        ASSERT_EQ(kOK, m_System->playSound(-1, MakeFloatSound(*m_System, mono, 1, kEffectsRate, loop), false, &channel));
    }
    // The left channel of the next frames.
    std::vector<float> Left(unsigned frames)
    {
        // Frames are interleaved left then right, so frame i has its left sample at 2i. Each call
        // continues where the last one ended.
        const std::vector<float> stereo = MixStereo(*m_System, frames);
        std::vector<float> left(frames);
        for (unsigned i = 0; i < frames; ++i)
            left[i] = stereo[size_t(i) * 2];
        return left;
    }

private:
    System* m_System = nullptr;
    ChannelGroup* m_Master = nullptr;
};

// One second of a sine of whole cycles, so that it loops without a seam.
std::vector<float> SineSecond(double hz, float amplitude = 0.5f)
{
    std::vector<float> samples(kEffectsRate);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2.0 * 3.14159265358979 * hz * double(i) / kEffectsRate));
    return samples;
}

// The range is half open and must not be empty, since the sum is divided by its length.
double RootMeanSquare(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return std::sqrt(sum / double(to - from));
}

// A sum and not a mean, so windows are comparable only at equal length. It is exactly 0 only when
// every sample in the range is 0, which lets the tests compare with 0.0 to prove silence.
double Energy(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return sum;
}
} // namespace

TEST(AudioKitEffects, TheFiltersPassTheirBandAndStopTheOther)
{
    // Both tones stand well clear of the 500 Hz cutoff, one at a fifth of it and one at ten times
    // it. The limits are decibels of output over input: -20 means a tenth of the amplitude.
    const struct
    {
        int type;
        float cutoff;
        double tone;
        double lowestDb;
        double highestDb;
    } cases[] = {
        {3, 500, 5000, -200, -20}, // low-pass: 5 kHz down by at least 20 dB
        {3, 500, 100, -1, 1},      // low-pass: 100 Hz within 1 dB
        {5, 500, 100, -200, -20},  // high-pass: 100 Hz down by at least 20 dB
        {5, 500, 5000, -1, 1},     // high-pass: 5 kHz within 1 dB
    };
    for (const auto& c : cases)
    {
        EffectsSystem system;
        DSP* unit = system.AddUnit(c.type);
        ASSERT_NE(unit, nullptr);
        ASSERT_EQ(kOK, unit->setParameter(0, c.cutoff));
        const std::vector<float> input = SineSecond(c.tone);
        system.Play(input, true);
        // Half a second is 24000 frames, measured from frame 4800. The 19200 frames left hold 40
        // whole cycles at 100 Hz and 2000 at 5 kHz, so no partial cycle skews the mean.
        const std::vector<float> out = system.Left(kEffectsRate / 2);
        // The filter's start-up has settled after the first tenth of a second.
        const double db = 20.0 * std::log10(RootMeanSquare(out, kEffectsRate / 10, out.size()) / RootMeanSquare(input, 0, input.size()));
        EXPECT_GE(db, c.lowestDb) << "type " << c.type << " at " << c.tone << " Hz";
        EXPECT_LE(db, c.highestDb) << "type " << c.type << " at " << c.tone << " Hz";
    }
}

TEST(AudioKitEffects, AnEchoRepeatsAnImpulseEveryDelayEachTimeByTheDecay)
{
    EffectsSystem system;
    DSP* echo = system.AddUnit(6);
    ASSERT_NE(echo, nullptr);
    // A delay of 100 ms is 4800 frames at 48 kHz, the spacing checked below. With parameters 3 and
    // 4 both at 1, the impulse and its first repeat come out at full level.
    echo->setParameter(0, 100.0f);
    echo->setParameter(1, 0.5f);
    echo->setParameter(3, 1.0f);
    echo->setParameter(4, 1.0f);
    std::vector<float> impulse(64, 0.0f);
    impulse[0] = 1.0f;
    system.Play(impulse, false);
    // The fifth repeat falls on frame 24000, so ten frames more are enough to include it.
    const std::vector<float> out = system.Left(4800 * 5 + 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // The decay first shows on the second repeat: the levels run 1, 0.5, 0.25, 0.125, 0.0625.
    // Halving is exact in a float, so no error builds up.
    float expected = 1.0f;
    for (int repeat = 1; repeat <= 5; ++repeat)
    {
        EXPECT_FLOAT_EQ(out[size_t(repeat) * 4800], expected) << "repeat " << repeat;
        expected *= 0.5f;
    }
    // Nothing sounds between the repeats.
    double between = 0;
    // Absolute values are summed so that stray samples of opposite sign cannot cancel out.
    for (size_t i = 1; i < out.size(); ++i)
        if (i % 4800 != 0)
            between += std::fabs(out[i]);
    EXPECT_EQ(between, 0.0);
}

TEST(AudioKitEffects, ABypassedUnitPassesItsInputBitForBit)
{
    for (int type : {3, 5, 6, 8, 12, 17})
    {
        EffectsSystem system;
        DSP* unit = system.AddUnit(type);
        ASSERT_NE(unit, nullptr);
        unit->setParameter(0, 1000.0f);
        ASSERT_EQ(kOK, unit->setBypass(true));
        const std::vector<float> input = SineSecond(440.0, 0.3f);
        system.Play(input, true);
        const std::vector<float> out = system.Left(4096);
        // Exact equality, not a tolerance. 4096 frames stay within the one-second input, so the
        // output index needs no wrap.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], input[i]) << "type " << type << " sample " << i;
    }
}

TEST(AudioKitEffects, DistortionAtZeroPassesAndHigherLevelsCompressSymmetrically)
{
    EffectsSystem quiet;
    quiet.AddUnit(8)->setParameter(0, 0.0f);
    const std::vector<float> input = SineSecond(440.0, 0.8f);
    quiet.Play(input, true);
    const std::vector<float> unchanged = quiet.Left(1000);
    for (size_t i = 0; i < unchanged.size(); ++i)
        ASSERT_FLOAT_EQ(unchanged[i], input[i]) << i;

    EffectsSystem loud;
    loud.AddUnit(8)->setParameter(0, 0.9f);
    // Each value is followed by its negative, so a curve that treats both signs alike must give
    // mirrored pairs. The limits on the 0.8 sample show that it is raised too, yet stays below
    // full scale.
    loud.Play({0.1f, -0.1f, 0.8f, -0.8f}, true);
    const std::vector<float> out = loud.Left(4);
    EXPECT_FLOAT_EQ(out[0], -out[1]);
    EXPECT_FLOAT_EQ(out[2], -out[3]);
    EXPECT_GT(out[0], 0.1f) << "small samples are raised";
    EXPECT_LT(out[2], 1.0f);
    EXPECT_GT(out[2], 0.8f);
}

TEST(AudioKitEffects, AChorusWithoutWetTapsPassesTheDryMixAndWithThemAddsDelayedCopies)
{
    EffectsSystem dryOnly;
    DSP* chorus = dryOnly.AddUnit(12);
    ASSERT_NE(chorus, nullptr);
    // Parameters 1 to 3 are the levels of the three taps and parameter 0 is that of the dry
    // signal, so these settings leave only the input.
    for (int tap = 1; tap <= 3; ++tap)
        chorus->setParameter(tap, 0.0f);
    chorus->setParameter(0, 1.0f);
    const std::vector<float> input = SineSecond(440.0, 0.3f);
    dryOnly.Play(input, true);
    const std::vector<float> out = dryOnly.Left(2000);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], input[i]) << i;

    // Default taps: an impulse comes back around the 40 ms delay (1920 frames at 48 kHz), within
    // the taps' swing of 3 %.
    EffectsSystem taps;
    taps.AddUnit(12);
    std::vector<float> impulse(64, 0.0f);
    impulse[0] = 1.0f;
    taps.Play(impulse, false);
    const std::vector<float> echoed = taps.Left(4000);
    EXPECT_FLOAT_EQ(echoed[0], 0.5f);
    // 3 % of 1920 frames is 57.6, so the copies land between about 1862 and 1978. The window from
    // 1860 to 1980 holds them, and both sides of it must be exactly silent.
    EXPECT_EQ(Energy(echoed, 1, 1860), 0.0);
    EXPECT_GT(Energy(echoed, 1860, 1980), 0.1);
    EXPECT_EQ(Energy(echoed, 1980, echoed.size()), 0.0);
}

TEST(AudioKitEffects, TheReverbAtItsDefaultsIsDryAndWithARoomLeavesADecayingTail)
{
    std::vector<float> impulse(64, 0.0f);
    impulse[0] = 1.0f;
    EffectsSystem dry;
    dry.AddUnit(17);
    dry.Play(impulse, false);
    const std::vector<float> untouched = dry.Left(24000);
    EXPECT_FLOAT_EQ(untouched[0], 1.0f);
    EXPECT_EQ(Energy(untouched, 1, untouched.size()), 0.0);

    EffectsSystem room;
    DSP* reverb = room.AddUnit(17);
    reverb->setParameter(1, 0.0f);
    reverb->setParameter(3, 1.0f);
    room.Play(impulse, false);
    const std::vector<float> tail = room.Left(48000);
    // Both windows are 9600 frames long, so their energies compare directly, and they start 0.4 s
    // apart. A tail falling 60 dB in a second loses 24 dB over that time, well beyond the factor
    // of 10 (10 dB) asked for.
    const double early = Energy(tail, 4800, 14400);
    const double later = Energy(tail, 24000, 33600);
    EXPECT_GT(early, 0.0);
    EXPECT_GT(early, later * 10) << "a 1 s decay loses far more than 10 dB in half a second";
}

TEST(AudioKitEffects, UnitsHaveTheirParameterCountsAndRefuseOtherIndicesAndTypes)
{
    EffectsSystem system;
    const struct
    {
        int type;
        int count;
    } cases[] = {{3, 2}, {5, 2}, {6, 5}, {8, 1}, {12, 8}, {17, 14}};
    for (const auto& c : cases)
    {
        DSP* unit = nullptr;
        ASSERT_EQ(kOK, system->createDSPByType(c.type, &unit));
        int count = -1;
        unit->getNumParameters(&count);
        EXPECT_EQ(count, c.count) << c.type;
        // Valid indices run from 0 to count - 1, so the count itself is the first one refused.
        EXPECT_EQ(unit->setParameter(c.count, 1.0f), kErrInvalidParam) << c.type;
        EXPECT_EQ(unit->setParameter(-1, 1.0f), kErrInvalidParam) << c.type;
        EXPECT_EQ(kOK, unit->setParameter(c.count - 1, 0.25f));
        float value = 0;
        unit->getParameter(c.count - 1, &value);
        EXPECT_EQ(value, 0.25f);
        unit->release();
    }
    // Starts as a non-null value that is never dereferenced, so the null afterwards proves that
    // the failed call wrote its result.
    DSP* none = reinterpret_cast<DSP*>(1);
    EXPECT_EQ(system->createDSPByType(99, &none), kErrInvalidParam);
    EXPECT_EQ(none, nullptr);
    // A unit made from a plain description has no parameters, so even index 0 is out of range.
    DSPDescription description;
    DSP* described = nullptr;
    ASSERT_EQ(kOK, system->createDSP(&description, &described));
    int count = -1;
    described->getNumParameters(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(described->setParameter(0, 1.0f), kErrInvalidParam);
}
