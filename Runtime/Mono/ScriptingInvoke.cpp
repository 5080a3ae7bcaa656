/*
 * Schedules, cancels and queries delayed calls to script methods by name. A pending call is
 * identified by its behaviour, the shared callback entry and a method name that the matchers
 * compare. The name is resolved to a method only when the call fires, so scheduling a name that
 * does not exist raises nothing.
 */
#include "Runtime/Mono/ScriptingInvoke.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
enum
{
    kInvokeMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate
};

void FreeMethodName(void* name) { std::free(name); }

// Scheduling, cancelling and querying must all pass this same function, since it is part of what
// identifies a pending call.
void InvokeCallbackEntry(Object* behaviour, void* name) { InvokeCallback(behaviour, name); }

// The comparison is exact and case-sensitive; a record without a name does not match.
int SameInvokeMethodName(void* recordName, void* name)
{
    return recordName != nullptr && std::strcmp(static_cast<const char*>(recordName), static_cast<const char*>(name)) == 0
               ? 1
               : 0;
}

int AnyMethodName(void*, void*) { return 1; }
} // namespace

void InvokeDelayed(MonoBehaviour* behaviour, MonoString* const& methodName, float time, float repeatRate)
{
    // Written so that a rate that is not a number is refused too.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseVaravException("Invoke repeat rate has to be larger than 0.00001F)");
    char* runtimeName = mono_string_to_utf8(methodName);
    // The entry frees its name with free(), so it keeps a copy from the C heap.
    char* name = strdup(runtimeName != nullptr ? runtimeName : "");
    // This buffer came from the runtime's allocator, so it goes back through mono_free, unlike the
    // copy, which FreeMethodName releases.
    mono_free(runtimeName);
    GetDelayedCallManager().ScheduleCall(&InvokeCallbackEntry, behaviour, time, name, repeatRate, &FreeMethodName,
                                         kInvokeMode);
}

void InvokeCallback(Object* behaviour, void* methodName)
{
    if (behaviour == nullptr || !behaviour->IsDerivedFrom(MonoBehaviour::kClassID))
        return;
    MonoObject* instance = static_cast<MonoBehaviour*>(behaviour)->GetInstance();
    // The behaviour may have no managed instance when the call fires; the call is then dropped
    // quietly.
    if (instance == nullptr)
        return;
    // The search starts at the instance's own class, so a behaviour of a derived script class runs
    // its own version of the method.
    ScriptingMethodRecord* method = GetMonoManager().GetMethodCache().FindMethod(
        mono_object_get_class(instance), static_cast<const char*>(methodName), kMethodWithoutParameters);
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
    // A static method of that name fails this check because an object is set, so it is logged and
    // not run.
    if (invocation.CheckTarget())
        invocation.ExecuteDiscardingException();
}

void CancelInvoke(MonoBehaviour* behaviour, MonoString* const& methodName)
{
    const std::string name = ConvertManagedStringToUtf8(methodName);
    // The matcher only reads the name, which makes the const_cast harmless; the pointer leads into
    // the local string and is good for this call only.
    GetDelayedCallManager().CancelCalls(behaviour, &InvokeCallbackEntry, &SameInvokeMethodName, const_cast<char*>(name.c_str()));
}

void CancelInvokeAll(MonoBehaviour* behaviour)
{
    GetDelayedCallManager().CancelCalls(behaviour, &InvokeCallbackEntry, &AnyMethodName, nullptr);
}

bool IsInvoking(MonoBehaviour* behaviour, MonoString* const& methodName)
{
    const std::string name = ConvertManagedStringToUtf8(methodName);
    return GetDelayedCallManager().HasScheduledCall(behaviour, &InvokeCallbackEntry, &SameInvokeMethodName,
                                                    const_cast<char*>(name.c_str()));
}

bool IsInvokingAll(MonoBehaviour* behaviour)
{
    return GetDelayedCallManager().HasScheduledCall(behaviour, &InvokeCallbackEntry, &AnyMethodName, nullptr);
}
