/*
 * Copies a curve key by key between the engine's AnimationCurve and its stored record, in either
 * direction, each copy replacing the target's keys and wrap modes.
 */
#include "Runtime/Audio/AudioStoredCurve.h"

void AudioStoredCurve::From(const AnimationCurve& curve)
{
    // A record filled before would otherwise keep its old keys ahead of the new ones.
    m_Curve.clear();
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        const Keyframe& key = curve.GetKey(i);
        m_Curve.push_back(AudioStoredCurveKey{key.time, key.value, key.inSlope, key.outSlope});
    }
    m_PreInfinity = curve.GetPreInfinityInternal();
    m_PostInfinity = curve.GetPostInfinityInternal();
}

void AudioStoredCurve::To(AnimationCurve& curve) const
{
    std::vector<Keyframe> keys;
    keys.reserve(m_Curve.size());
    for (const AudioStoredCurveKey& key : m_Curve)
        keys.push_back(Keyframe(key.time, key.value, key.inSlope, key.outSlope));
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetInternalWrapModes(m_PreInfinity, m_PostInfinity);
    curve.InvalidateCache();
}
