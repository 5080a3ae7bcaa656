/*
 * Edits curves by copying their keys into a vector, changing the copy and assigning it back, so a
 * refused edit leaves the curve as it was. Float, vector and rotation curves share the same
 * templates, which treat a value as a row of float lanes. Cutting a clip runs each record through
 * CutRecord, CopyRange and, for loops, AddLoopFrameTo, while combining float curves first lines up
 * key times and then overwrites one lane. The binary searches throughout rely on keys being in
 * time order.
 */
#include "Runtime/Animation/CurveEditing.h"

#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The number of float lanes in a value: 1 for float, 3 for a vector, 4 for a rotation. It holds
// only for types made of nothing but floats, since Components walks the value as a float array.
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
// The reciprocal of kMinimumSpan, which is the slope of a rise of 1 over that span.
const float kSteepSlope = 5729578.0f;
// Keys closer than this in time count as the same key when merging curves.
const float kMergeTolerance = 0.000002f;
// Neighbours closer than this in time contribute no slope to a smoothed middle key.
const float kSmoothTolerance = 0.00001f;

// Builds a key at t on the cubic Hermite segment from k0 to k1, with the curve's own slope there
// as both tangents, so that splitting the segment keeps its shape. From value 0 at time 0 to value
// 4 at time 2 with flat tangents, t = 1 gives u = 0.5, value 2 and slope 3.
template <class T>
KeyframeTpl<T> Interpolate(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float t)
{
    const float span = k1.time - k0.time;
    // A segment without length counts as u = 0, which yields k0's value and avoids dividing by
    // zero.
    const float u = span != 0.0f ? (t - k0.time) / span : 0.0f;
    // Times beyond the segment hold the value of the nearer end. The small margin lets a time that
    // misses an end by rounding still be evaluated with a slope.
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
        // Tangents are per unit of time while the polynomial runs over u from 0 to 1, so they are
        // scaled by the span here. The slope is divided by the span again below.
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
    // Stepped segments are settled last, so that their rule overrides the smooth value and slope
    // computed above.
    value = HandleSteppedCurve(k0, k1, value);
    slope = HandleSteppedTangent(k0, k1, slope);
    return KeyframeTpl<T>(t, value, slope, slope);
}

// Gives key i one slope for both sides. An end key takes the slope to its only neighbour, a middle
// key a blend of both sides weighted by bias. With slopes 2 on the left and 4 on the right, bias 0
// gives 3 and bias 1 gives the left slope, 2. Only times and values are read, so smoothing several
// keys gives the same result in any order.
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
            // A neighbour at almost the same time adds 0 and the other side keeps its weight: with
            // no left slope, a right slope of 4 and bias 0, the result is 2.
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

// Replaces all keys at once. Wrap modes are not part of the key list, so callers that need them
// changed set them separately.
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
    // Finds the first key later than t, so a time exactly on a key selects the segment that starts
    // there. With keys at 0, 1 and 2, t = 1 gives segment 1, t = 2 is clamped back to 1 and t = -1
    // is raised to 0. With a single key the clamp's upper limit would fall below its lower one,
    // hence the need for two.
    const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const K& key) { return time < key.time; });
    const int after = int(it - keys.begin());
    return std::clamp(after - 1, 0, int(keys.size()) - 2);
}

// In time order; nothing when a key has that time already.
template <class K>
void InsertKey(std::vector<K>& keys, const K& key)
{
    // Times are compared exactly, so two keys a hair apart both stay. CombineInto applies its
    // merge tolerance before calling this.
    const auto it = std::lower_bound(keys.begin(), keys.end(), key.time, [](const K& k, float time) { return k.time < time; });
    if (it != keys.end() && it->time == key.time)
        return;
    keys.insert(it, key);
}

// The middle-key rule for key i with prev and next standing in for its neighbours; the spans are
// taken as they are, so a wrapped neighbour gives a negative one.
template <class T>
T SmoothedSlope(const KeyframeTpl<T>& prev, const KeyframeTpl<T>& key, const KeyframeTpl<T>& next, float bias)
{
    T slope = CurveZero<T>();
    const float leftSpan = key.time - prev.time;
    const float rightSpan = next.time - key.time;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float left =
            std::fabs(leftSpan) > kSmoothTolerance ? (Components(key.value)[c] - Components(prev.value)[c]) / leftSpan : 0.0f;
        const float right =
            std::fabs(rightSpan) > kSmoothTolerance ? (Components(next.value)[c] - Components(key.value)[c]) / rightSpan : 0.0f;
        Components(slope)[c] = (1.0f - bias) * 0.5f * right + (1.0f + bias) * 0.5f * left;
    }
    return slope;
}

// The first and last keys smoothed as neighbours of each other: the first key's previous key is
// the one before the last, the last key's next key the second.
template <class T>
void SmoothLoopEnds(std::vector<KeyframeTpl<T>>& keys)
{
    const int n = int(keys.size());
    if (n < 2)
        return;
    // Both ends look at the same two neighbours, keys n - 2 and 1. With only two keys one of these
    // is the key itself, whose zero span adds nothing: from 0 at time 0 to 4 at time 1, each end
    // gets slope 2, half of the segment's 4.
    const T first = SmoothedSlope(keys[n - 2], keys[0], keys[1], 0.0f);
    const T last = SmoothedSlope(keys[n - 2], keys[n - 1], keys[1], 0.0f);
    keys[0].inSlope = keys[0].outSlope = first;
    keys[n - 1].inSlope = keys[n - 1].outSlope = last;
}

template <class T>
void AddLoopFrameTo(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    std::vector<KeyframeTpl<T>> keys = CopyKeys(curve);
    const KeyframeTpl<T>& first = keys.front();
    // The new key is built completely from first before the insertion, which may move the vector's
    // storage, so first must not be used after this line. If a key already has that time nothing
    // is added, but the ends are still smoothed.
    InsertKey(keys, KeyframeTpl<T>(time, first.value, first.outSlope, first.outSlope));
    SmoothLoopEnds(keys);
    StoreKeys(curve, keys);
}

// The key whose time is nearest to t; the earlier one on a tie.
template <class K>
int NearestKey(const std::vector<K>& keys, float t)
{
    int best = 0;
    for (int i = 1; i < int(keys.size()); ++i)
        if (std::fabs(keys[i].time - t) < std::fabs(keys[best].time - t))
            best = i;
    return best;
}

// Closer than this to a key, a cut's end takes the key itself instead of an interpolated one.
const float kCutTolerance = 0.001f;

// Copies the part of source between start and end, with a key at each end of the cut. Keys at 0,
// 1, 2 and 3 cut from 0.4 to 2.6 give an interpolated key at 0.4, the keys at 1 and 2, and an
// interpolated key at 2.6, stored at times 0, 0.6, 1.6 and 2.2. The destination is written only on
// success.
template <class T>
bool CopyRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end)
{
    if (source.GetKeyCount() < 2)
        return false;
    const std::vector<KeyframeTpl<T>> keys = CopyKeys(source);
    const float firstTime = keys.front().time;
    const float lastTime = keys.back().time;
    const float from = std::clamp(start, firstTime, lastTime);
    const float to = std::clamp(end, firstTime, lastTime);
    // Clamping moves a range that lies wholly before or after the keys onto a single time, so such
    // a cut is refused here too.
    if (std::fabs(from - to) < kCutTolerance)
        return false;
    // From here e moves to the first key to copy after the start key, and f to one past the last
    // key to copy before the end key.
    int e = NearestKey(keys, from);
    int f = NearestKey(keys, to);
    std::vector<KeyframeTpl<T>> result;
    // Taking the stored key keeps its separate in and out tangents, which an interpolated key
    // would replace with one slope. Stepping e past it keeps it from being copied twice.
    if (std::fabs(keys[e].time - from) < kCutTolerance)
    {
        result.push_back(keys[e]);
        ++e;
    }
    else
    {
        const int lhs = SegmentAround(keys, from);
        result.push_back(Interpolate(keys[lhs], keys[lhs + 1], from));
        // The nearest key may lie before the cut, and then it must not be copied. For 0.4 the
        // nearest key is the one at 0, so e moves on to the key at 1.
        if (from > keys[e].time)
            ++e;
    }
    KeyframeTpl<T> lastKey;
    if (std::fabs(keys[f].time - to) < kCutTolerance)
        lastKey = keys[f];
    else
    {
        const int lhs = SegmentAround(keys, to);
        lastKey = Interpolate(keys[lhs], keys[lhs + 1], to);
        // A nearest key before the end belongs inside the cut. For an end of 2.4 that is the key
        // at 2, and f moves past it so that the loop includes it.
        if (to > keys[f].time)
            ++f;
    }
    for (int i = e; i < f; ++i)
        result.push_back(keys[i]);
    result.push_back(lastKey);
    // Times are shifted by the requested start and not by the clamped one, so a curve that begins
    // late keeps its delay: with start -1 and a first key at 0, that key lands at 1.
    for (KeyframeTpl<T>& key : result)
        key.time -= start;
    StoreKeys(destination, result);
    return true;
}

template <class Record>
bool CutRecord(const Record& from, Record& to, float start, float end, float loopTime, bool addLoopFrame)
{
    to.path = from.path;
    to.hash = from.hash;
    // The path and hash are already set when this fails, so a caller must drop the record on
    // false.
    if (!CopyRange(from.curve, to.curve, start, end))
        return false;
    to.curve.SetPreInfinity(8);
    to.curve.SetPostInfinity(8);
    if (addLoopFrame)
        AddLoopFrameTo(to.curve, loopTime);
    return true;
}

// Writes a float curve into one lane of target. The times of both curves are merged first, with
// target interpolated at the new ones so that its other lanes keep their course, and then the
// source is sampled at every key. A target keyed at 0 and 2 and a source at 0, 1 and 2 give target
// a key at 1, whose chosen lane is then replaced.
template <class T>
void CombineInto(const AnimationCurve& source, int component, AnimationCurveTpl<T>& target)
{
    if (component < 0 || component >= kComponents<T>)
        return;
    // Only the curve for component 0 passes on its wrap modes. Later components leave them alone.
    if (component == 0)
        target.SetInternalWrapModes(source.GetPreInfinityInternal(), source.GetPostInfinityInternal());
    const std::vector<Keyframe> from = CopyKeys(source);
    std::vector<KeyframeTpl<T>> keys = CopyKeys(target);
    // An empty target has no times to merge, so it takes the source's keys as they come, with the
    // other lanes left as the key's constructor set them.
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
        // A lone key forms no segment to interpolate, so it is repeated at the new time and the
        // other lanes stay constant.
        if (keys.size() < 2)
        {
            KeyframeTpl<T> copy = keys.front();
            copy.time = t;
            InsertKey(keys, copy);
            continue;
        }
        // The segment is looked up anew for every source key because earlier insertions shift the
        // indices. A source key within the merge tolerance of an existing key adds none, and the
        // existing key stands in for it.
        const int lhs = SegmentAround(keys, t);
        if (std::fabs(t - keys[lhs].time) > kMergeTolerance && std::fabs(t - keys[lhs + 1].time) > kMergeTolerance)
            InsertKey(keys, Interpolate(keys[lhs], keys[lhs + 1], t));
    }
    for (KeyframeTpl<T>& k : keys)
    {
        // An empty source leaves the value at 0, which clears the lane, and a source with one key
        // spreads that key's value over all times.
        Keyframe value(k.time, 0.0f);
        if (from.size() == 1)
            value.value = from.front().value;
        else if (from.size() > 1)
        {
            const int lhs = SegmentAround(from, k.time);
            // A matching source key is taken whole, so its in and out tangents may differ.
            // Interpolate would give both the same slope.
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

// Inserts a key and returns its index, or -1 with the curve unchanged when a key already has
// exactly that time.
int AddKeyAndSmooth(AnimationCurve& curve, float time, float value)
{
    std::vector<Keyframe> keys = CopyKeys(curve);
    const auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        return -1;
    const int index = int(it - keys.begin());
    keys.insert(it, Keyframe(time, value));
    // The new key changes the slopes on both sides, so its neighbours are smoothed as well, and
    // tangents they had before are overwritten. In a curve that was empty SmoothKey does nothing,
    // as one key has no slope to take.
    if (index > 0)
        SmoothKey(keys, index - 1, 0.0f);
    SmoothKey(keys, index, 0.0f);
    if (index + 1 < int(keys.size()))
        SmoothKey(keys, index + 1, 0.0f);
    StoreKeys(curve, keys);
    return index;
}

// Replaces key index with the given one and returns its new index, or -1 with the curve unchanged.
// Moving the first of the keys at 0, 1 and 2 to 1.5 returns 1, because the key at 1 now comes
// first.
int MoveKey(AnimationCurve& curve, int index, const Keyframe& key)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return -1;
    std::vector<Keyframe> keys = CopyKeys(curve);
    const float oldTime = keys[index].time;
    // The key is taken out before the search, so that it is compared only with the others and
    // cannot collide with its own old time.
    keys.erase(keys.begin() + index);
    Keyframe moved = key;
    // Inside the key range a time this close to a neighbour would make a segment too short to
    // evaluate: the key stays where it was.
    const float near = 0.00001f;
    if (keys.size() >= 2 && moved.time > keys.front().time && moved.time < keys.back().time)
    {
        const int lhs = SegmentAround(keys, moved.time);
        const float t = moved.time;
        const bool tooClose = (lhs > 0 && std::fabs(keys[lhs - 1].time - t) < near) || std::fabs(keys[lhs].time - t) < near ||
                              std::fabs(keys[lhs + 1].time - t) < near || std::fabs(keys.back().time - t) < near;
        // Only the time falls back. The new value and tangents are still stored.
        if (tooClose)
            moved.time = oldTime;
    }
    const auto it = std::lower_bound(keys.begin(), keys.end(), moved.time, [](const Keyframe& k, float t) { return k.time < t; });
    // Onto another key's time the move is refused whole: the moved key is not lost.
    if (it != keys.end() && it->time == moved.time)
        return -1;
    const int newIndex = int(it - keys.begin());
    keys.insert(it, moved);
    StoreKeys(curve, keys);
    return newIndex;
}
} // namespace CurveEditing

bool CopyCurveRange(const AnimationCurve& source, AnimationCurve& destination, float start, float end)
{
    return CopyRange(source, destination, start, end);
}

bool CopyCurveRange(const AnimationCurveVec3& source, AnimationCurveVec3& destination, float start, float end)
{
    return CopyRange(source, destination, start, end);
}

bool CopyCurveRange(const AnimationCurveQuat& source, AnimationCurveQuat& destination, float start, float end)
{
    return CopyRange(source, destination, start, end);
}

void AddLoopFrame(AnimationCurve& curve, float time) { AddLoopFrameTo(curve, time); }
void AddLoopFrame(AnimationCurveVec3& curve, float time) { AddLoopFrameTo(curve, time); }
void AddLoopFrame(AnimationCurveQuat& curve, float time) { AddLoopFrameTo(curve, time); }

void CopyClipCurveRange(AnimationClip& source, AnimationClip& destination, float first, float last, bool addLoopFrame)
{
    const float start = std::min(first, last);
    const float end = std::max(first, last);
    // The repeated first key sits one sample after the cut's end: a range from 1 to 3 at 30
    // samples a second gives 2 + 1/30, about 2.033. The sample rate must not be zero.
    const float loopTime = (end - start) + 1.0f / source.GetSampleRate();
    // By index over the counts at the start: the destination may be the source itself.
    const size_t rotations = source.GetRotationCurves().size();
    for (size_t i = 0; i < rotations; ++i)
    {
        QuaternionCurve to;
        // The source list is indexed again on each pass instead of holding a reference, because
        // the push_back below can move its storage when both clips are the same.
        if (!CutRecord(source.GetRotationCurves()[i], to, start, end, loopTime, addLoopFrame))
            continue;
        if (addLoopFrame && to.curve.GetKeyCount() >= 2)
        {
            // The repeated first rotation may sit on the far side of the double cover from the
            // key before it; turned over, the closing segment takes the short way round.
            std::vector<KeyframeQuaternion> keys = CopyKeys(to.curve);
            const int n = int(keys.size());
            // Key n - 1 is the repeated first rotation and n - 2 the one before it. A negative dot
            // product means opposite signs, as with (0, 0, 0, 1) and (0, 0, 0, -1). Negation keeps
            // the rotation but reverses the lanes, so the slope is computed again from the new
            // value.
            if (Dot(keys[n - 1].value, keys[n - 2].value) < 0.0f)
            {
                keys[n - 1].value = -keys[n - 1].value;
                keys[n - 1].inSlope = keys[n - 1].outSlope = SmoothedSlope(keys[n - 2], keys[n - 1], keys[1], 0.0f);
                StoreKeys(to.curve, keys);
            }
        }
        destination.GetRotationCurves().push_back(to);
    }
    const size_t positions = source.GetPositionCurves().size();
    for (size_t i = 0; i < positions; ++i)
    {
        Vector3Curve to;
        if (CutRecord(source.GetPositionCurves()[i], to, start, end, loopTime, addLoopFrame))
            destination.GetPositionCurves().push_back(to);
    }
    const size_t scales = source.GetScaleCurves().size();
    for (size_t i = 0; i < scales; ++i)
    {
        Vector3Curve to;
        if (CutRecord(source.GetScaleCurves()[i], to, start, end, loopTime, addLoopFrame))
            destination.GetScaleCurves().push_back(to);
    }
    const size_t floats = source.GetFloatCurves().size();
    for (size_t i = 0; i < floats; ++i)
    {
        // This reference is last used in CutRecord, before the push_back that may move the list it
        // points into.
        const FloatCurve& from = source.GetFloatCurves()[i];
        FloatCurve to;
        to.attribute = from.attribute;
        to.classID = from.classID;
        to.script = from.script;
        if (CutRecord(from, to, start, end, loopTime, addLoopFrame))
            destination.GetFloatCurves().push_back(to);
    }
}

// Turns rotations over where needed so that each key lies on the same side as the one before it,
// since q and -q are the same rotation but interpolating between them swings through the lanes.
// Afterwards every key is smoothed, which replaces all existing tangents.
void EnsureQuaternionContinuity(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    std::vector<KeyframeQuaternion> keys = CopyKeys(curve);
    // Starting from the last key ties the first key's sign to the end of the curve. With w values
    // 1, -1 and 1 the first key stays, the second is turned to 1 and the third stays.
    Quaternionf reference = keys[n - 1].value;
    for (KeyframeQuaternion& key : keys)
    {
        if (Dot(key.value, reference) < 0.0f)
            key.value = -key.value;
        reference = key.value;
    }
    // This needs a pass of its own: a slope depends on both neighbours, so all signs must be
    // settled first.
    for (int i = 0; i < n; ++i)
        SmoothKey(keys, i, 0.0f);
    StoreKeys(curve, keys);
}

// Takes components 0 to 2 and ignores others. Each lane needs its own call, and component 0 also
// brings the wrap modes.
void CombineFloatCurveIntoVector3Curve(const AnimationCurve& floatCurve, int component, AnimationCurveVec3& target)
{
    CombineInto(floatCurve, component, target);
}

void CombineFloatCurveIntoQuaternionCurve(const AnimationCurve& floatCurve, int component, AnimationCurveQuat& target)
{
    CombineInto(floatCurve, component, target);
}
