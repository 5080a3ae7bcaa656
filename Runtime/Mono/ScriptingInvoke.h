#pragma once
// Calling a script behaviour's method by name later, once or repeatedly, through the delayed-call
// manager. The pending call keeps its own copy of the name. Main thread only.

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ManagedExceptions.h"

class MonoBehaviour;
class Object;

// Raises VaravException for a rate that is neither 0 nor above 0.00001, so only from an internal call.
VARAV_RAISES_MANAGED_EXCEPTION void InvokeDelayed(MonoBehaviour* behaviour, MonoString* const& methodName, float time,
                                                  float repeatRate);
// The delayed call itself: the parameterless method of that name on the behaviour's script
// instance; a missing one is ignored.
void InvokeCallback(Object* behaviour, void* methodName);
void CancelInvoke(MonoBehaviour* behaviour, MonoString* const& methodName);
void CancelInvokeAll(MonoBehaviour* behaviour);
bool IsInvoking(MonoBehaviour* behaviour, MonoString* const& methodName);
bool IsInvokingAll(MonoBehaviour* behaviour);
