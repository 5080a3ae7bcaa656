// The internal calls of VaravEngine.AnimationClip. A clip made by a script is created and awoken
// the way the engine creates any object from a script constructor, with the creation awake.

#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

using namespace AnimationBindingDetail;

namespace
{
const int kScriptBehaviourClassID = 114;
// The awake of objects that script code created.
const int kAwakeFromScriptCreation = 4;

BindingHelpers::NativePointerField gClipEventRecordField("m_Ptr");

VARAV_RAISES_MANAGED_EXCEPTION AnimationClip& Clip(MonoObject* self) { return ObjectOrRaise<AnimationClip>(self); }

void AnimationClip_Internal_CreateAnimationClip(MonoObject* self)
{
    AnimationClip* clip = ProduceObject<AnimationClip>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(clip);
    clip->ResetToDefaults();
    AttachManagedWrapper(ToManagedWrapper(self), clip);
    clip->AwakeAfterLoad(kAwakeFromScriptCreation);
}

VARAV_RAISES_MANAGED_EXCEPTION float AnimationClip_get_length(MonoObject* self) { return Clip(self).GetLength(); }
VARAV_RAISES_MANAGED_EXCEPTION float AnimationClip_get_startTime(MonoObject* self) { return Clip(self).GetRange().first; }
VARAV_RAISES_MANAGED_EXCEPTION float AnimationClip_get_stopTime(MonoObject* self) { return Clip(self).GetRange().second; }
VARAV_RAISES_MANAGED_EXCEPTION float AnimationClip_get_frameRate(MonoObject* self) { return Clip(self).GetSampleRate(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationClip_set_frameRate(MonoObject* self, float value) { Clip(self).SetSampleRate(value); }
VARAV_RAISES_MANAGED_EXCEPTION int AnimationClip_get_wrapMode(MonoObject* self) { return Clip(self).GetWrapMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationClip_set_wrapMode(MonoObject* self, int value) { Clip(self).SetWrapMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationClip_INTERNAL_get_localBounds(MonoObject* self, AABB* value) { *value = Clip(self).GetBounds(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationClip_INTERNAL_set_localBounds(MonoObject* self, const AABB* value) { Clip(self).SetBounds(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity(MonoObject* self)
{
    Clip(self).EnsureQuaternionContinuity();
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationClip_INTERNAL_CALL_ClearCurves(MonoObject* self) { Clip(self).ClearCurves(); }

// A script class's curves are matched by its script asset: without one the curve could never be
// bound, so the clip is left as it is. A null curve removes the curve.
VARAV_RAISES_MANAGED_EXCEPTION void AnimationClip_SetCurve(MonoObject* self, MonoString* relativePath, MonoReflectionType* type,
                                                           MonoString* propertyName, MonoObject* curve)
{
    if (type == nullptr)
        RaiseNullReferenceException("(null)");
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* klass = manager != nullptr ? ManagedClassOfTypeObject(type, manager->GetTypeCache()) : nullptr;
    const int classID = klass != nullptr ? ManagedClassToClassID(klass) : -1;
    MonoScript* script = nullptr;
    if (classID == kScriptBehaviourClassID)
    {
        script = FindMonoScriptForClass(klass);
        if (script == nullptr)
        {
            ErrorString("The script class couldn't be found");
            return;
        }
    }
    AnimationClip& clip = Clip(self);
    clip.SetCurve(ManagedStringToEngineString(relativePath), classID, PPtr<MonoScript>(script),
                  ManagedStringToEngineString(propertyName), WrapperNativeValue<AnimationCurve>(curve));
}

// The clip keeps a copy; whose record it was (a script's or a callback's) plays no part.
VARAV_RAISES_MANAGED_EXCEPTION void AnimationClip_AddEvent(MonoObject* self, MonoObject* event)
{
    AnimationEvent* record = event != nullptr ? gClipEventRecordField.Get<AnimationEvent>(event) : nullptr;
    if (record == nullptr)
        RaiseNullReferenceException("(null)");
    Clip(self).AddEvent(*record);
}
} // namespace

void RegisterAnimationClipBindings()
{
    static const InternalCall kCalls[] = {
        {"VaravEngine.AnimationClip::Internal_CreateAnimationClip", CallAddress(&AnimationClip_Internal_CreateAnimationClip)},
        {"VaravEngine.AnimationClip::get_length", CallAddress(&AnimationClip_get_length)},
        {"VaravEngine.AnimationClip::get_startTime", CallAddress(&AnimationClip_get_startTime)},
        {"VaravEngine.AnimationClip::get_stopTime", CallAddress(&AnimationClip_get_stopTime)},
        {"VaravEngine.AnimationClip::get_frameRate", CallAddress(&AnimationClip_get_frameRate)},
        {"VaravEngine.AnimationClip::set_frameRate", CallAddress(&AnimationClip_set_frameRate)},
        {"VaravEngine.AnimationClip::SetCurve", CallAddress(&AnimationClip_SetCurve)},
        {"VaravEngine.AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity", CallAddress(&AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity)},
        {"VaravEngine.AnimationClip::INTERNAL_CALL_ClearCurves", CallAddress(&AnimationClip_INTERNAL_CALL_ClearCurves)},
        {"VaravEngine.AnimationClip::get_wrapMode", CallAddress(&AnimationClip_get_wrapMode)},
        {"VaravEngine.AnimationClip::set_wrapMode", CallAddress(&AnimationClip_set_wrapMode)},
        {"VaravEngine.AnimationClip::AddEvent", CallAddress(&AnimationClip_AddEvent)},
        {"VaravEngine.AnimationClip::INTERNAL_get_localBounds", CallAddress(&AnimationClip_INTERNAL_get_localBounds)},
        {"VaravEngine.AnimationClip::INTERNAL_set_localBounds", CallAddress(&AnimationClip_INTERNAL_set_localBounds)},
    };
    RegisterInternalCalls(kCalls);
}
