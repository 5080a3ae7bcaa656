/*
 * Poses the hierarchy below a game object from a clip at one time. An animator on the object gets
 * the first chance, and if it declines, the rotation, position, scale and float curves are
 * evaluated at the wrapped time, bound one by one through the shared binder and written at once.
 * Nothing is kept between calls, so each call pays for binding every curve again.
 */
#include "Runtime/Animation/ClipSampling.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
enum
{
    kSampledTransformClass = 4
};
const float kMinimumQuaternionLength = 1e-5f;

// The attribute must name a member of type Value, because the bound address is written through an
// unchecked cast. A path that does not bind leaves the hierarchy untouched.
template <class Value>
void WriteTransformValue(LegacyCurveBinder& binder, Transform& root, const char* path, const char* attribute,
                         const Value& value)
{
    BoundCurve bound;
    if (!binder.BindCurve(CurveID(path, kSampledTransformClass, attribute, nullptr, 0), root, bound))
        return;
    *static_cast<Value*>(bound.targetPtr) = value;
    // The write above goes straight to memory, so the object is told only after the new value is
    // in place.
    bound.targetObject->AwakeAfterLoad(0);
}
} // namespace

void SampleAnimation(Varav::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    const float t = AnimationState::WrapTime(time, clip.GetRange(), wrapMode);
    LegacyCurveBinder* binder = GetLegacyCurveBinder();
    Transform* root = gameObject.GetTransformPtr();
    if (binder == nullptr || root == nullptr)
        return;
    // An animator poses from an animator clip itself; legacy clips and clips without muscle data
    // fall through to the curves.
    if (Varav::Component* component = gameObject.FindComponentDerived(Animator::GetClassIDStatic()))
        if (static_cast<Animator*>(component)->SampleClip(clip, time))
            return;

    for (QuaternionCurve& curve : clip.GetRotationCurves())
    {
        if (curve.curve.GetKeyCount() < 2)
            continue;
        Quaternionf q = curve.curve.EvaluateClamped(t);
        const float length = Magnitude(q);
        // Lanes are interpolated separately, which can shorten a rotation: (0, 0, 0, 0.5) is
        // scaled back to (0, 0, 0, 1). A length near zero has no usable direction and becomes the
        // identity instead of being divided.
        q = length < kMinimumQuaternionLength ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : q / length;
        WriteTransformValue(*binder, *root, curve.path.c_str(), "m_LocalRotation", q);
    }
    for (Vector3Curve& curve : clip.GetPositionCurves())
        if (curve.curve.GetKeyCount() >= 2)
            WriteTransformValue(*binder, *root, curve.path.c_str(), "m_LocalPosition", curve.curve.EvaluateClamped(t));
    for (Vector3Curve& curve : clip.GetScaleCurves())
        if (curve.curve.GetKeyCount() >= 2)
            WriteTransformValue(*binder, *root, curve.path.c_str(), "m_LocalScale", curve.curve.EvaluateClamped(t));
    for (FloatCurve& curve : clip.GetFloatCurves())
    {
        if (curve.curve.GetKeyCount() < 2)
            continue;
        BoundCurve bound;
        const CurveID id(curve.path.c_str(), curve.classID, curve.attribute.c_str(), curve.script.Deref(), 0);
        if (!binder->BindCurve(id, *root, bound))
            continue;
        if (binder->SetFloatValue(bound, curve.curve.EvaluateClamped(t)))
            binder->NotifyFieldChanged(bound);
    }
}
