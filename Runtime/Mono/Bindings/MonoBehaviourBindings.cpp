/*
 * Connects the script-side MonoBehaviour to its native object for delayed calls, coroutines and
 * the GUI layout flag. Each call first turns the managed handle into a native behaviour, and a
 * handle that cannot be resolved ends in a managed exception before any work is done. Starting a
 * coroutine, or stopping one by its routine, goes through a stricter check with its own messages;
 * the other calls use the general GetOrThrow. Releasing a coroutine handle stands apart: it works
 * on a coroutine record and accepts a null handle or one without a record.
 */
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvoke.h"

#include <string>

namespace
{
// Coroutine calls tell a script handle that is not bound to a script behaviour (made with `new`,
// or bound to another class) from a destroyed one: the first is an argument error, the second a
// null reference.
VARAV_RAISES_MANAGED_EXCEPTION MonoBehaviour& ScriptBehaviourOrRaise(MonoObject* self, const char* notABehaviourMessage)
{
    // The order of the tests decides which exception a script sees. The code after each raise uses
    // self or object without checking again, so it relies on the raise not returning.
    if (self == nullptr)
        RaiseNullException(self, nullptr);
    // An instance ID of 0 marks a handle that was never bound. This has to be tested before the
    // object lookup, because an unbound handle and a destroyed object would otherwise both end as
    // a null reference.
    if (GetInstanceIDOfManagedObject(self) == 0)
        RaiseArgumentException("%s", notABehaviourMessage);
    Object* object = GetEngineObjectOfManagedObject(self, 0);
    if (object == nullptr)
        RaiseNullException(self, nullptr);
    // The class test has to come before the static_cast below, which checks nothing itself.
    if (!object->IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
        RaiseArgumentException("%s", notABehaviourMessage);
    return *static_cast<MonoBehaviour*>(object);
}

const char kStartRefused[] = "Coroutines can only be started from a MonoBehaviour";
const char kStopRefused[] = "Coroutines can only be stopped on a MonoBehaviour";

// Empty, because the native side has nothing to do when a script object is constructed, but still
// registered so that the managed constructor finds its internal call.
void MonoBehaviour_ctor(MonoObject*) {}

VARAV_RAISES_MANAGED_EXCEPTION void MonoBehaviour_Invoke(MonoObject* self, MonoString* methodName, float time)
{
    MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self);
    // Invoke and InvokeRepeating share InvokeDelayed and differ only in the last argument, so
    // InvokeRepeating with a rate of 0 is the same call as Invoke.
    InvokeDelayed(behaviour, methodName, time, 0.0f);
}

VARAV_RAISES_MANAGED_EXCEPTION void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* methodName, float time,
                                                                  float repeatRate)
{
    MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self);
    InvokeDelayed(behaviour, methodName, time, repeatRate);
}

VARAV_RAISES_MANAGED_EXCEPTION void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* methodName)
{
    // The method name goes on as a managed string, without a null check or a conversion here; that
    // is left to CancelInvoke, and IsInvoking below does the same.
    CancelInvoke(ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self), methodName);
}

VARAV_RAISES_MANAGED_EXCEPTION void MonoBehaviour_Internal_CancelInvokeAll(MonoObject* self)
{
    CancelInvokeAll(ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self));
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool MonoBehaviour_IsInvoking(MonoObject* self, MonoString* methodName)
{
    return IsInvoking(ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self), methodName) ? 1 : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool MonoBehaviour_Internal_IsInvokingAll(MonoObject* self)
{
    return IsInvokingAll(ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self)) ? 1 : 0;
}

// The null routine is refused before `this` is looked at.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    RaiseIfNull(routine);
    return ScriptBehaviourOrRaise(self, kStartRefused).StartCoroutineManaged(routine);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* methodName,
                                                                        MonoObject* value)
{
    // A null method name is refused before the behaviour is examined, so when both are bad the
    // script hears about the name.
    RaiseIfNullObject(methodName);
    MonoBehaviour& behaviour = ScriptBehaviourOrRaise(self, kStartRefused);
    // The text is converted after both checks, so a refused call builds no string. The local also
    // keeps the characters alive until the start call has returned.
    const std::string name = BindingHelpers::ToUTF8(methodName);
    return behaviour.StartCoroutineByNameManaged(name.c_str(), value);
}

VARAV_RAISES_MANAGED_EXCEPTION void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* methodName)
{
    // Unlike stopping by routine, this uses the general lookup, so kStopRefused is not used here,
    // and the method name is not checked for null before the conversion.
    MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self);
    const std::string name = BindingHelpers::ToUTF8(methodName);
    behaviour->StopCoroutineByName(name.c_str());
}

VARAV_RAISES_MANAGED_EXCEPTION void MonoBehaviour_StopCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    // Same order as in StartCoroutine_Auto: a null routine is reported first, even when self is
    // bad too.
    RaiseIfNull(routine);
    ScriptBehaviourOrRaise(self, kStopRefused).StopCoroutineByEnumerator(routine);
}

VARAV_RAISES_MANAGED_EXCEPTION void MonoBehaviour_StopAllCoroutines(MonoObject* self)
{
    ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self)->StopAllCoroutines();
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool MonoBehaviour_get_useGUILayout(MonoObject* self)
{
    return ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self)->GetUseGUILayout() ? 1 : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION void MonoBehaviour_set_useGUILayout(MonoObject* self, ManagedBool use)
{
    // The flag arrives as a ManagedBool and is converted to a C++ bool before the setter sees it,
    // while the getter hands back a plain 1 or 0.
    ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(self)->SetUseGUILayout(BoolFromManaged(use));
}

// A handle made with the public constructor has no record; there is nothing to give up.
void Coroutine_ReleaseCoroutine(MonoObject* self)
{
    if (self == nullptr)
        return;
    // The record belongs to the coroutine handle, not to a behaviour, so no MonoBehaviour is
    // looked up and releasing still works when the behaviour is gone.
    if (CoroutineRecord* record = GetCoroutineRecordOfManagedHandle(self))
        ReleaseCoroutineRecordFromManaged(record);
}
} // namespace

// Each string has to match the managed class and method name exactly. The cast to const void*
// drops the function's type, so the compiler cannot notice when a parameter list no longer agrees
// with the managed declaration; change both sides together.
void RegisterMonoBehaviourBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.MonoBehaviour::.ctor", reinterpret_cast<const void*>(&MonoBehaviour_ctor));
    Register("VaravEngine.MonoBehaviour::Invoke", reinterpret_cast<const void*>(&MonoBehaviour_Invoke));
    Register("VaravEngine.MonoBehaviour::InvokeRepeating", reinterpret_cast<const void*>(&MonoBehaviour_InvokeRepeating));
    Register("VaravEngine.MonoBehaviour::CancelInvoke", reinterpret_cast<const void*>(&MonoBehaviour_CancelInvoke));
    Register("VaravEngine.MonoBehaviour::Internal_CancelInvokeAll",
             reinterpret_cast<const void*>(&MonoBehaviour_Internal_CancelInvokeAll));
    Register("VaravEngine.MonoBehaviour::IsInvoking", reinterpret_cast<const void*>(&MonoBehaviour_IsInvoking));
    Register("VaravEngine.MonoBehaviour::Internal_IsInvokingAll",
             reinterpret_cast<const void*>(&MonoBehaviour_Internal_IsInvokingAll));
    Register("VaravEngine.MonoBehaviour::StartCoroutine_Auto", reinterpret_cast<const void*>(&MonoBehaviour_StartCoroutine_Auto));
    Register("VaravEngine.MonoBehaviour::StartCoroutine", reinterpret_cast<const void*>(&MonoBehaviour_StartCoroutine));
    Register("VaravEngine.MonoBehaviour::StopCoroutine", reinterpret_cast<const void*>(&MonoBehaviour_StopCoroutine));
    Register("VaravEngine.MonoBehaviour::StopCoroutine_Auto", reinterpret_cast<const void*>(&MonoBehaviour_StopCoroutine_Auto));
    Register("VaravEngine.MonoBehaviour::StopAllCoroutines", reinterpret_cast<const void*>(&MonoBehaviour_StopAllCoroutines));
    Register("VaravEngine.MonoBehaviour::get_useGUILayout", reinterpret_cast<const void*>(&MonoBehaviour_get_useGUILayout));
    Register("VaravEngine.MonoBehaviour::set_useGUILayout", reinterpret_cast<const void*>(&MonoBehaviour_set_useGUILayout));
    Register("VaravEngine.Coroutine::ReleaseCoroutine", reinterpret_cast<const void*>(&Coroutine_ReleaseCoroutine));
}
