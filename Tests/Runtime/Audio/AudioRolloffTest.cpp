// The engine's rolloff curves as a table of distances and gains.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Audio/AudioRolloff.h"

// Checks CalculateRolloffGain as a plain function of settings, scale and distance, so no audio
// scope or kit is opened. A table covers the built-in modes and their edge inputs, and a second
// test gives the custom mode a curve.
TEST(AudioRolloff, GainsByModeDistanceAndScale)
{
    // The logarithmic rows fit min / (min + scale * (distance - min)): minimum 1, scale 2 and
    // distance 2 give 1 / (1 + 2) = 1/3. The linear rows fit (max - distance) / (max - min): (11 -
    // 6) / 10 = 0.5. Equal limits and an unknown mode give 1, and a NaN distance gives silence.
    const struct
    {
        int mode;
        float minDistance;
        float maxDistance;
        float scale;
        float distance;
        float gain;
    } cases[] = {
        {kRolloffLogarithmic, 1, 500, 1, 0.5f, 1.0f},
        {kRolloffLogarithmic, 1, 500, 1, 1, 1.0f},
        {kRolloffLogarithmic, 1, 500, 1, 2, 0.5f},
        {kRolloffLogarithmic, 1, 500, 1, 10, 0.1f},
        {kRolloffLogarithmic, 1, 5, 1, 10, 0.1f},  // keeps falling past the maximum
        {kRolloffLogarithmic, 1, 500, 2, 2, 1.0f / 3.0f},
        {kRolloffLogarithmic, 1, 500, 1, 0, 1.0f},
        {kRolloffLinear, 1, 11, 1, 6, 0.5f},
        {kRolloffLinear, 1, 11, 1, 20, 0.0f},
        {kRolloffLinear, 1, 11, 1, 0, 1.0f},
        {kRolloffLinear, 4, 4, 1, 100, 1.0f},
        {kRolloffCustom, 1, 0, 1, 3, 1.0f},
        {kRolloffCustom, 1, 0, 1, 300, 1.0f},
        {7, 1, 10, 1, 300, 1.0f},
        {kRolloffLogarithmic, 1, 500, 1, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases)
    {
        // customCurve is left unset, so the custom rows show that a missing curve means full gain.
        AudioRolloffSettings settings;
        settings.mode = c.mode;
        settings.minDistance = c.minDistance;
        settings.maxDistance = c.maxDistance;
        EXPECT_NEAR(CalculateRolloffGain(settings, c.scale, c.distance), c.gain, 1e-6f)
            << "mode " << c.mode << " min " << c.minDistance << " max " << c.maxDistance << " scale " << c.scale << " at "
            << c.distance;
    }
}

TEST(AudioRolloff, TheCustomCurveIsReadAtDistanceOverMaximumAndHoldsItsLastKey)
{
    AnimationCurve curve;
    // Slopes of -1 at both keys make a straight line from 1 to 0, so distance 5 of 10 reads 0.5.
    // Distance 30 reads the curve at 3, where the clamp holds the last key's 0.
    curve.AddKey(Keyframe(0.0f, 1.0f, -1.0f, -1.0f));
    curve.AddKey(Keyframe(1.0f, 0.0f, -1.0f, -1.0f));
    curve.SetInternalWrapModes(kInternalClamp, kInternalClamp);
    AudioRolloffSettings settings;
    settings.mode = kRolloffCustom;
    settings.maxDistance = 10.0f;
    settings.customCurve = &curve;
    EXPECT_NEAR(CalculateRolloffGain(settings, 1, 5), 0.5f, 1e-5f);
    EXPECT_NEAR(CalculateRolloffGain(settings, 1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(CalculateRolloffGain(settings, 1, 30), 0.0f, 1e-6f);
    AnimationCurve constant;
    constant.AddKey(Keyframe(0.0f, 0.3f));
    settings.customCurve = &constant;
    for (float d : {0.0f, 4.0f, 10.0f, 100.0f})
        EXPECT_NEAR(CalculateRolloffGain(settings, 1, d), 0.3f, 1e-6f) << d;
}
