// The internal calls of VaravEngine.AnimationCurve beyond Init and Cleanup, which the core keeps
// (Runtime/Mono/Bindings/SerializedWrapperBindings.cpp). The curve is the native value the script
// object points to; keys cross as the 16-byte VaravEngine.Keyframe. An indexed call reports a
// negative index before a missing curve, and an index beyond the keys after it.

#include <cstring>

#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

using namespace AnimationBindingDetail;

namespace
{
// Carries script calls on an animation curve through to the native curve and its editing helpers.
// A call first turns the script object into a native reference through Curve, or through
// CurveForIndex when it names a key, and these raise a managed exception instead of returning on
// failure, so the code after them needs no checks. Keys are copied across whole in both
// directions, which is why their size is pinned at compile time. The registration function at the
// end ties the functions to their script names, with evaluation bound separately from the table.
static_assert(sizeof(Keyframe) == 16, "a key crosses to scripts as four floats");

VARAV_RAISES_MANAGED_EXCEPTION AnimationCurve& Curve(MonoObject* self)
{
    AnimationCurve* curve = WrapperNativeValue<AnimationCurve>(self);
    if (curve == nullptr)
        RaiseNullReferenceException("GetRef");
    return *curve;
}

// Valid indices run from 0 to the key count minus one: with 3 keys, 0 to 2 pass and 3 raises. An
// empty curve therefore refuses any index. The operation name becomes the exception's text, passed
// as an argument to "%s" so that it is not itself read as a format.
VARAV_RAISES_MANAGED_EXCEPTION AnimationCurve& CurveForIndex(MonoObject* self, int index, const char* operation)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("%s", operation);
    AnimationCurve& curve = Curve(self);
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("%s", operation);
    return curve;
}

VARAV_RAISES_MANAGED_EXCEPTION float AnimationCurve_Evaluate(MonoObject* self, float time) { return Curve(self).Evaluate(time); }
VARAV_RAISES_MANAGED_EXCEPTION int AnimationCurve_AddKey(MonoObject* self, float time, float value)
{
    return CurveEditing::AddKeyAndSmooth(Curve(self), time, value);
}
VARAV_RAISES_MANAGED_EXCEPTION int AnimationCurve_INTERNAL_CALL_AddKey_Internal(MonoObject* self, const Keyframe* key)
{
    // Unlike the time and value form above, this hands over a complete key, tangents included, and
    // asks for no smoothing.
    return Curve(self).AddKey(*key);
}
VARAV_RAISES_MANAGED_EXCEPTION int AnimationCurve_INTERNAL_CALL_MoveKey(MonoObject* self, int index, const Keyframe* key)
{
    return CurveEditing::MoveKey(CurveForIndex(self, index, "MoveKey"), index, *key);
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationCurve_RemoveKey(MonoObject* self, int index)
{
    // The two arguments bound a half-open range, so index 2 passes 2 and 3 and removes key 2
    // alone.
    CurveForIndex(self, index, "RemoveKey").RemoveKeys(index, index + 1);
}
VARAV_RAISES_MANAGED_EXCEPTION int AnimationCurve_get_length(MonoObject* self) { return Curve(self).GetKeyCount(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationCurve_SetKeys(MonoObject* self, MonoArray* keys)
{
    AssignCurveKeysFromManagedArray(Curve(self), keys);
}
VARAV_RAISES_MANAGED_EXCEPTION Keyframe AnimationCurve_GetKey_Internal(MonoObject* self, int index)
{
    return CurveForIndex(self, index, "GetKey").GetKey(index);
}
// Null only while the engine assembly has no Keyframe.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* AnimationCurve_GetKeys(MonoObject* self)
{
    // Resolved before the class lookup, so a missing curve raises even when the lookup would have
    // answered null.
    AnimationCurve& curve = Curve(self);
    MonoClass* keyClass = BindingHelpers::FindLoadedEngineClass("Keyframe");
    if (keyClass == nullptr)
        return nullptr;
    // Read once, so the array's length and the number of bytes copied below agree.
    const int count = curve.GetKeyCount();
    MonoArray* keys = NewManagedArray(keyClass, uintptr_t(count));
    // One block copy serves because a key is plain floats with no managed references: 3 keys move
    // 48 bytes. An empty curve skips it, as the array then has no element 0 to address, and the
    // script gets an array of length 0. The result is a snapshot, so a script's edits to it reach
    // the curve only through SetKeys.
    if (keys != nullptr && count > 0)
        std::memcpy(mono_array_addr_with_size(keys, sizeof(Keyframe), 0), curve.GetKeys().data(), size_t(count) * sizeof(Keyframe));
    return keys;
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationCurve_SmoothTangents(MonoObject* self, int index, float weight)
{
    CurveEditing::SmoothTangents(CurveForIndex(self, index, "SmoothTangents"), index, weight);
}
VARAV_RAISES_MANAGED_EXCEPTION int AnimationCurve_get_preWrapMode(MonoObject* self) { return Curve(self).GetPreInfinity(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationCurve_set_preWrapMode(MonoObject* self, int mode) { Curve(self).SetPreInfinity(mode); }
VARAV_RAISES_MANAGED_EXCEPTION int AnimationCurve_get_postWrapMode(MonoObject* self) { return Curve(self).GetPostInfinity(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationCurve_set_postWrapMode(MonoObject* self, int mode) { Curve(self).SetPostInfinity(mode); }
} // namespace

void RegisterAnimationCurveBindings()
{
    // Each name has to match the script method's class and name exactly, or the runtime cannot
    // bind the call. The INTERNAL_CALL_ entries receive their key by pointer, not by value.
    static const InternalCall kCalls[] = {
        {"VaravEngine.AnimationCurve::AddKey", CallAddress(&AnimationCurve_AddKey)},
        {"VaravEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", CallAddress(&AnimationCurve_INTERNAL_CALL_AddKey_Internal)},
        {"VaravEngine.AnimationCurve::INTERNAL_CALL_MoveKey", CallAddress(&AnimationCurve_INTERNAL_CALL_MoveKey)},
        {"VaravEngine.AnimationCurve::RemoveKey", CallAddress(&AnimationCurve_RemoveKey)},
        {"VaravEngine.AnimationCurve::get_length", CallAddress(&AnimationCurve_get_length)},
        {"VaravEngine.AnimationCurve::SetKeys", CallAddress(&AnimationCurve_SetKeys)},
        {"VaravEngine.AnimationCurve::GetKey_Internal", CallAddress(&AnimationCurve_GetKey_Internal)},
        {"VaravEngine.AnimationCurve::GetKeys", CallAddress(&AnimationCurve_GetKeys)},
        {"VaravEngine.AnimationCurve::SmoothTangents", CallAddress(&AnimationCurve_SmoothTangents)},
        {"VaravEngine.AnimationCurve::get_preWrapMode", CallAddress(&AnimationCurve_get_preWrapMode)},
        {"VaravEngine.AnimationCurve::set_preWrapMode", CallAddress(&AnimationCurve_set_preWrapMode)},
        {"VaravEngine.AnimationCurve::get_postWrapMode", CallAddress(&AnimationCurve_get_postWrapMode)},
        {"VaravEngine.AnimationCurve::set_postWrapMode", CallAddress(&AnimationCurve_set_postWrapMode)},
    };
    RegisterInternalCalls(kCalls);
    // Scripts evaluate curves in loops; the evaluation neither allocates nor locks.
    BindingHelpers::RegisterWithoutTransition("VaravEngine.AnimationCurve::Evaluate", CallAddress(&AnimationCurve_Evaluate));
}
