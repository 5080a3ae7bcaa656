#include "Runtime/Audio/AudioRolloff.h"

#include <algorithm>
#include <cmath>

float CalculateRolloffGain(const AudioRolloffSettings& settings, float rolloffScale, float distance)
{
    // A distance that is no number (a position that is not finite) is silence, not full volume.
    if (std::isnan(distance))
        return 0.0f;
    float gain = 1.0f;
    switch (settings.mode)
    {
    case kRolloffLogarithmic:
    {
        float d = distance;
        if (d > settings.minDistance && rolloffScale != 1.0f)
            d = settings.minDistance + rolloffScale * (d - settings.minDistance);
        gain = settings.minDistance / std::max(0.000001f, d);
        break;
    }
    case kRolloffLinear:
    {
        const float range = settings.maxDistance - settings.minDistance;
        gain = range <= 0.0f ? 1.0f : (settings.maxDistance - distance) / range;
        break;
    }
    case kRolloffCustom:
        if (settings.maxDistance <= 0.0f)
            gain = 1.0f;
        else if (settings.customCurve != nullptr && settings.customCurve->GetKeyCount() > 0)
            // The kit's mixer thread reads the curve: its evaluation cache is the main thread's.
            gain = settings.customCurve->EvaluateWithoutCache(distance / settings.maxDistance);
        break;
    default:
        break;
    }
    if (!(gain >= 0.0f))
        return 0.0f;
    return std::min(1.0f, gain);
}
