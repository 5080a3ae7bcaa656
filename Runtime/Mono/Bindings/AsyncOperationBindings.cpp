#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <atomic>
#include <cstddef>

namespace
{
// Every handle class inherits the one field from VaravEngine.AsyncOperation, so one offset serves
// them all; it is read from the runtime on first use, never assumed.
BindingHelpers::NativePointerField g_HandleField("m_Ptr");

AsyncOperation** HandleSlot(MonoObject* handle)
{
    return g_HandleField.Slot<AsyncOperation>(handle);
}

VARAV_RAISES_MANAGED_EXCEPTION AsyncOperation& OperationOrRaise(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullReferenceException("");
    AsyncOperation* operation = GetAsyncOperationOfManagedObject(self);
    if (operation == nullptr)
        RaiseNullReferenceException("GetRef");
    return *operation;
}

// The slot is cleared before the release, so that a handle brought back to life by a later
// finaliser cannot reach a freed operation.
VARAV_RAISES_MANAGED_EXCEPTION void AsyncOperation_InternalDestroy(MonoObject* self)
{
    AsyncOperation& operation = OperationOrRaise(self);
    *HandleSlot(self) = nullptr;
    operation.Release();
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool AsyncOperation_get_isDone(MonoObject* self)
{
    return OperationOrRaise(self).IsDone() ? 1 : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION float AsyncOperation_get_progress(MonoObject* self)
{
    return OperationOrRaise(self).GetProgress();
}

VARAV_RAISES_MANAGED_EXCEPTION int AsyncOperation_get_priority(MonoObject* self)
{
    return OperationOrRaise(self).GetPriority();
}

VARAV_RAISES_MANAGED_EXCEPTION void AsyncOperation_set_priority(MonoObject* self, int priority)
{
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    OperationOrRaise(self).SetPriority(priority);
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool AsyncOperation_get_allowSceneActivation(MonoObject* self)
{
    return OperationOrRaise(self).GetAllowSceneActivation() ? 1 : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION void AsyncOperation_set_allowSceneActivation(MonoObject* self, ManagedBool allow)
{
    OperationOrRaise(self).SetAllowSceneActivation(BoolFromManaged(allow));
}
} // namespace

MonoObject* NewManagedAsyncOperation(MonoClass* handleClass, AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    MonoObject* handle = handleClass != nullptr ? mono_object_new(mono_domain_get(), handleClass) : nullptr;
    AsyncOperation** slot = handle != nullptr ? HandleSlot(handle) : nullptr;
    if (slot == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    *slot = operation;
    return handle;
}

AsyncOperation* GetAsyncOperationOfManagedObject(MonoObject* handle)
{
    if (handle == nullptr)
        return nullptr;
    AsyncOperation** slot = HandleSlot(handle);
    return slot != nullptr ? *slot : nullptr;
}

void RegisterAsyncOperationBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.AsyncOperation::InternalDestroy", reinterpret_cast<const void*>(&AsyncOperation_InternalDestroy));
    Register("VaravEngine.AsyncOperation::get_isDone", reinterpret_cast<const void*>(&AsyncOperation_get_isDone));
    Register("VaravEngine.AsyncOperation::get_progress", reinterpret_cast<const void*>(&AsyncOperation_get_progress));
    Register("VaravEngine.AsyncOperation::get_priority", reinterpret_cast<const void*>(&AsyncOperation_get_priority));
    Register("VaravEngine.AsyncOperation::set_priority", reinterpret_cast<const void*>(&AsyncOperation_set_priority));
    Register("VaravEngine.AsyncOperation::get_allowSceneActivation",
             reinterpret_cast<const void*>(&AsyncOperation_get_allowSceneActivation));
    Register("VaravEngine.AsyncOperation::set_allowSceneActivation",
             reinterpret_cast<const void*>(&AsyncOperation_set_allowSceneActivation));
}
