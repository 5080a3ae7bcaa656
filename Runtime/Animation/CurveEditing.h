#pragma once
// Editing operations on animation curves that clips and the script side share: smoothing
// tangents, keeping rotation curves on one side of the quaternion double cover, merging a float
// curve into one component of a vector or rotation curve, and the Hermite key between two keys.
// Every operation that changes keys leaves the curve's evaluation caches empty.

#include "Runtime/Core/Math/AnimationCurve.h"

class AnimationClip;

// The key at time t between k0 and k1: the ends' values with flat slopes outside the segment,
// the Hermite value and slope inside (per component; rotations are not normalised).
Keyframe InterpolateKeyframe(const Keyframe& k0, const Keyframe& k1, float t);
KeyframeVector3 InterpolateKeyframe(const KeyframeVector3& k0, const KeyframeVector3& k1, float t);
KeyframeQuaternion InterpolateKeyframe(const KeyframeQuaternion& k0, const KeyframeQuaternion& k1, float t);

namespace CurveEditing
{
// Both slopes of key i from its neighbours' slopes, the bias weighting the left one (1) or the
// right one (-1); nothing for curves of fewer than two keys or an index outside them.
void SmoothTangents(AnimationCurve& curve, int index, float bias);
void SmoothTangents(AnimationCurveVec3& curve, int index, float bias);
void SmoothTangents(AnimationCurveQuat& curve, int index, float bias);

// Inserts (time, value) and smooths it and its neighbours with bias 0; the new key's index, or -1
// and no change when a key has that time already.
int AddKeyAndSmooth(AnimationCurve& curve, float time, float value);
// Key index moved to the key's time (kept at its old time when the new one would land within
// 0.00001 of a neighbour inside the key range); the new index, or -1 when a key has that time.
// Slopes are kept as given.
int MoveKey(AnimationCurve& curve, int index, const Keyframe& key);
} // namespace CurveEditing

// The part of the source between start and end, rebased so that start becomes time 0, replaces
// the destination's keys: ends not on a key are interpolated. False, with the destination
// untouched, for sources of fewer than two keys or a range shorter than 0.001 once clamped to
// the source's keys.
bool CopyCurveRange(const AnimationCurve& source, AnimationCurve& destination, float start, float end);
bool CopyCurveRange(const AnimationCurveVec3& source, AnimationCurveVec3& destination, float start, float end);
bool CopyCurveRange(const AnimationCurveQuat& source, AnimationCurveQuat& destination, float start, float end);

// A key at time that repeats the first key, then the first and last keys' tangents smoothed as
// if the curve wrapped around; nothing for fewer than two keys.
void AddLoopFrame(AnimationCurve& curve, float time);
void AddLoopFrame(AnimationCurveVec3& curve, float time);
void AddLoopFrame(AnimationCurveQuat& curve, float time);

// Every transform and float curve of the source cut to [min(first, last), max(first, last)] and
// appended to the destination's lists, clamped at both ends; with addLoopFrame the cut closes
// one sample after its end. Curves that leave nothing in the range are not added.
void CopyClipCurveRange(AnimationClip& source, AnimationClip& destination, float first, float last, bool addLoopFrame);

// Each key negated where it points away from the key before it (the first from the last), then
// every key's tangents smoothed; nothing for fewer than two keys.
void EnsureQuaternionContinuity(AnimationCurveQuat& curve);

// The float curve becomes component `component` of the vector or rotation curve: the target gains
// a key at every key time of the float curve, and every target key takes the float curve's value
// and slopes there in that component. Component 0 also hands over the infinities. A component
// outside the target changes nothing.
void CombineFloatCurveIntoVector3Curve(const AnimationCurve& floatCurve, int component, AnimationCurveVec3& target);
void CombineFloatCurveIntoQuaternionCurve(const AnimationCurve& floatCurve, int component, AnimationCurveQuat& target);
