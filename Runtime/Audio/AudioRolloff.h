#pragma once
// The gain of a 3D sound at a distance from the listener, by the source's rolloff mode: the
// engine's own curves, computed for the kit in place of the kit's.

#include "Runtime/Core/Math/AnimationCurve.h"

enum AudioRolloffMode
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2
};

struct AudioRolloffSettings
{
    int mode = kRolloffLogarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // The custom mode's gain over distance / maximum distance; null reads as no curve.
    AnimationCurve* customCurve = nullptr;
};

// In 0..1. The logarithmic gain keeps falling past the maximum distance; the manager's rolloff
// scale stretches it beyond the minimum distance.
float CalculateRolloffGain(const AudioRolloffSettings& settings, float rolloffScale, float distance);
