#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"

#include <cstdlib>

namespace
{
// An exception nobody caught on the main thread leaves the engine in no state to go on: fail fast,
// without unwinding. Other threads end by themselves and the process carries on.
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler()
{
    if (CurrentThread::IsMainThread())
        std::abort();
}
} // namespace

void RegisterUnhandledExceptionBindings()
{
    BindingHelpers::Register("VaravEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
             reinterpret_cast<const void*>(&UnhandledExceptionHandler_NativeUnhandledExceptionHandler));
}
