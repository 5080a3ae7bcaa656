#pragma once
// Editing operations on animation curves that clips and the script side share: smoothing
// tangents, keeping rotation curves on one side of the quaternion double cover, merging a float
// curve into one component of a vector or rotation curve, and the Hermite key between two keys.
// Every operation that changes keys leaves the curve's evaluation caches empty.

#include "Runtime/Core/Math/AnimationCurve.h"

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
} // namespace CurveEditing

// Each key negated where it points away from the key before it (the first from the last), then
// every key's tangents smoothed; nothing for fewer than two keys.
void EnsureQuaternionContinuity(AnimationCurveQuat& curve);

// The float curve becomes component `component` of the vector or rotation curve: the target gains
// a key at every key time of the float curve, and every target key takes the float curve's value
// and slopes there in that component. Component 0 also hands over the infinities. A component
// outside the target changes nothing.
void CombineFloatCurveIntoVector3Curve(const AnimationCurve& floatCurve, int component, AnimationCurveVec3& target);
void CombineFloatCurveIntoQuaternionCurve(const AnimationCurve& floatCurve, int component, AnimationCurveQuat& target);
