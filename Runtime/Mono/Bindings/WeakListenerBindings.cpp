#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"

#include <mono/metadata/object.h>

#include <cstdint>

namespace
{
// The listeners are a managed array of native method pointers held by the GC handle; one
// listener's exception must not keep the others from running.
void WeakListenerBindings_InvokeCallbacks(MonoObject* target, intptr_t methodList, MonoArray* parameters)
{
    if (target == nullptr)
        return;
    MonoArray* methods = reinterpret_cast<MonoArray*>(GetGCHandleTarget(static_cast<uint32_t>(methodList)));
    if (methods == nullptr)
        return;
    const uintptr_t count = mono_array_length(methods);
    for (uintptr_t i = 0; i < count; ++i)
    {
        MonoMethod* method = mono_array_get(methods, MonoMethod*, i);
        if (method == nullptr)
            continue;
        MonoObject* exception = nullptr;
        mono_runtime_invoke_array(method, target, parameters, &exception);
        if (exception != nullptr)
            LogManagedException(exception, 0, "Error Invoking VaravEvent");
    }
}
} // namespace

void RegisterWeakListenerBindings()
{
    mono_add_internal_call("VaravEngine.WeakListenerBindings::InvokeCallbacks",
                           reinterpret_cast<const void*>(&WeakListenerBindings_InvokeCallbacks));
}
