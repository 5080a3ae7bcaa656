#include "Runtime/Animation/CurveEditing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
template <class T>
constexpr int kComponents = int(sizeof(T) / sizeof(float));

template <class T>
float* Components(T& value)
{
    return reinterpret_cast<float*>(&value);
}

template <class T>
const float* Components(const T& value)
{
    return reinterpret_cast<const float*>(&value);
}

// Below this span a segment's slope is reported as the steep constant instead of dividing by it.
const float kMinimumSpan = 1.7453293e-7f;
const float kSteepSlope = 5729578.0f;
// Keys closer than this in time count as the same key when merging curves.
const float kMergeTolerance = 0.000002f;
// Neighbours closer than this in time contribute no slope to a smoothed middle key.
const float kSmoothTolerance = 0.00001f;

template <class T>
KeyframeTpl<T> Interpolate(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float t)
{
    const float span = k1.time - k0.time;
    const float u = span != 0.0f ? (t - k0.time) / span : 0.0f;
    if (u < -0.00001f)
        return KeyframeTpl<T>(t, k0.value);
    if (u > 1.00001f)
        return KeyframeTpl<T>(t, k1.value);
    const float u2 = u * u;
    const float u3 = u2 * u;
    T value = CurveZero<T>();
    T slope = CurveZero<T>();
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float v0 = Components(k0.value)[c];
        const float v1 = Components(k1.value)[c];
        const float out0 = span * Components(k0.outSlope)[c];
        const float in1 = span * Components(k1.inSlope)[c];
        Components(value)[c] = v0 * (2.0f * u3 - 3.0f * u2 + 1.0f) + out0 * (u3 - 2.0f * u2 + u) + in1 * (u3 - u2) +
                               v1 * (3.0f * u2 - 2.0f * u3);
        if (span > kMinimumSpan)
            Components(slope)[c] = (v0 * (6.0f * u2 - 6.0f * u) + out0 * (3.0f * u2 - 4.0f * u + 1.0f) +
                                    in1 * (3.0f * u2 - 2.0f * u) + v1 * (6.0f * u - 6.0f * u2)) /
                                   span;
        else
            Components(slope)[c] = kSteepSlope;
    }
    value = HandleSteppedCurve(k0, k1, value);
    slope = HandleSteppedTangent(k0, k1, slope);
    return KeyframeTpl<T>(t, value, slope, slope);
}

template <class T>
void SmoothKey(std::vector<KeyframeTpl<T>>& keys, int i, float bias)
{
    const int n = int(keys.size());
    if (n < 2 || i < 0 || i >= n)
        return;
    T slope = CurveZero<T>();
    for (int c = 0; c < kComponents<T>; ++c)
    {
        float s;
        if (i == 0)
        {
            s = (Components(keys[1].value)[c] - Components(keys[0].value)[c]) / (keys[1].time - keys[0].time);
        }
        else if (i == n - 1)
        {
            s = (Components(keys[i].value)[c] - Components(keys[i - 1].value)[c]) / (keys[i].time - keys[i - 1].time);
        }
        else
        {
            const float leftSpan = keys[i].time - keys[i - 1].time;
            const float rightSpan = keys[i + 1].time - keys[i].time;
            const float left = std::fabs(leftSpan) > kSmoothTolerance
                                   ? (Components(keys[i].value)[c] - Components(keys[i - 1].value)[c]) / leftSpan
                                   : 0.0f;
            const float right = std::fabs(rightSpan) > kSmoothTolerance
                                    ? (Components(keys[i + 1].value)[c] - Components(keys[i].value)[c]) / rightSpan
                                    : 0.0f;
            s = (1.0f - bias) * 0.5f * right + (1.0f + bias) * 0.5f * left;
        }
        Components(slope)[c] = s;
    }
    keys[i].inSlope = slope;
    keys[i].outSlope = slope;
}

template <class T>
std::vector<KeyframeTpl<T>> CopyKeys(const AnimationCurveTpl<T>& curve)
{
    return std::vector<KeyframeTpl<T>>(curve.GetKeys().begin(), curve.GetKeys().end());
}

template <class T>
void StoreKeys(AnimationCurveTpl<T>& curve, const std::vector<KeyframeTpl<T>>& keys)
{
    curve.Assign(keys.data(), keys.data() + keys.size());
}

template <class T>
void SmoothTangentsOf(AnimationCurveTpl<T>& curve, int index, float bias)
{
    if (curve.GetKeyCount() < 2 || index < 0 || index >= curve.GetKeyCount())
        return;
    std::vector<KeyframeTpl<T>> keys = CopyKeys(curve);
    SmoothKey(keys, index, bias);
    StoreKeys(curve, keys);
}

// The segment (lhs, lhs + 1) whose span holds t; the first or last one for times outside.
// The keys are at least two.
template <class K>
int SegmentAround(const std::vector<K>& keys, float t)
{
    const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const K& key) { return time < key.time; });
    const int after = int(it - keys.begin());
    return std::clamp(after - 1, 0, int(keys.size()) - 2);
}

// In time order; nothing when a key has that time already.
template <class K>
void InsertKey(std::vector<K>& keys, const K& key)
{
    const auto it = std::lower_bound(keys.begin(), keys.end(), key.time, [](const K& k, float time) { return k.time < time; });
    if (it != keys.end() && it->time == key.time)
        return;
    keys.insert(it, key);
}

template <class T>
void CombineInto(const AnimationCurve& source, int component, AnimationCurveTpl<T>& target)
{
    if (component < 0 || component >= kComponents<T>)
        return;
    if (component == 0)
        target.SetInternalWrapModes(source.GetPreInfinityInternal(), source.GetPostInfinityInternal());
    const std::vector<Keyframe> from = CopyKeys(source);
    std::vector<KeyframeTpl<T>> keys = CopyKeys(target);
    if (keys.empty())
    {
        for (const Keyframe& key : from)
        {
            KeyframeTpl<T> k;
            k.time = key.time;
            Components(k.value)[component] = key.value;
            Components(k.inSlope)[component] = key.inSlope;
            Components(k.outSlope)[component] = key.outSlope;
            keys.push_back(k);
        }
        StoreKeys(target, keys);
        return;
    }
    for (const Keyframe& key : from)
    {
        const float t = key.time;
        if (keys.size() < 2)
        {
            KeyframeTpl<T> copy = keys.front();
            copy.time = t;
            InsertKey(keys, copy);
            continue;
        }
        const int lhs = SegmentAround(keys, t);
        if (std::fabs(t - keys[lhs].time) > kMergeTolerance && std::fabs(t - keys[lhs + 1].time) > kMergeTolerance)
            InsertKey(keys, Interpolate(keys[lhs], keys[lhs + 1], t));
    }
    for (KeyframeTpl<T>& k : keys)
    {
        Keyframe value(k.time, 0.0f);
        if (from.size() == 1)
            value.value = from.front().value;
        else if (from.size() > 1)
        {
            const int lhs = SegmentAround(from, k.time);
            if (std::fabs(k.time - from[lhs].time) <= kMergeTolerance)
                value = from[lhs];
            else if (std::fabs(k.time - from[lhs + 1].time) <= kMergeTolerance)
                value = from[lhs + 1];
            else
                value = Interpolate(from[lhs], from[lhs + 1], k.time);
        }
        Components(k.value)[component] = value.value;
        Components(k.inSlope)[component] = value.inSlope;
        Components(k.outSlope)[component] = value.outSlope;
    }
    StoreKeys(target, keys);
}
} // namespace

Keyframe InterpolateKeyframe(const Keyframe& k0, const Keyframe& k1, float t) { return Interpolate(k0, k1, t); }

KeyframeVector3 InterpolateKeyframe(const KeyframeVector3& k0, const KeyframeVector3& k1, float t)
{
    return Interpolate(k0, k1, t);
}

KeyframeQuaternion InterpolateKeyframe(const KeyframeQuaternion& k0, const KeyframeQuaternion& k1, float t)
{
    return Interpolate(k0, k1, t);
}

namespace CurveEditing
{
void SmoothTangents(AnimationCurve& curve, int index, float bias) { SmoothTangentsOf(curve, index, bias); }
void SmoothTangents(AnimationCurveVec3& curve, int index, float bias) { SmoothTangentsOf(curve, index, bias); }
void SmoothTangents(AnimationCurveQuat& curve, int index, float bias) { SmoothTangentsOf(curve, index, bias); }
} // namespace CurveEditing

void EnsureQuaternionContinuity(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    std::vector<KeyframeQuaternion> keys = CopyKeys(curve);
    Quaternionf reference = keys[n - 1].value;
    for (KeyframeQuaternion& key : keys)
    {
        if (Dot(key.value, reference) < 0.0f)
            key.value = -key.value;
        reference = key.value;
    }
    for (int i = 0; i < n; ++i)
        SmoothKey(keys, i, 0.0f);
    StoreKeys(curve, keys);
}

void CombineFloatCurveIntoVector3Curve(const AnimationCurve& floatCurve, int component, AnimationCurveVec3& target)
{
    CombineInto(floatCurve, component, target);
}

void CombineFloatCurveIntoQuaternionCurve(const AnimationCurve& floatCurve, int component, AnimationCurveQuat& target)
{
    CombineInto(floatCurve, component, target);
}
