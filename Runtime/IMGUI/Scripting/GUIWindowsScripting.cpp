#include "Runtime/IMGUI/Scripting/GUIWindowsScripting.h"

#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
// GUI.CallWindowDelegate in the managed class table.
const int kCallWindowDelegateEntry = 82;

ScriptingMethodRecord* gCallOverride = nullptr;
ScriptingMethodRecord* gAbortOverride = nullptr;

uint32_t PinObject(void* object) { return NewPinnedGCHandle(static_cast<MonoObject*>(object)); }
void ReleaseHandle(uint32_t handle) { FreeGCHandle(handle); }
void* HandleTarget(uint32_t handle) { return GetGCHandleTarget(handle); }

// The managed style keeps the address of its native record in its first field.
const GUIStyle* NativeStyleOf(void* managedStyle)
{
    if (managedStyle == nullptr)
        return nullptr;
    return *reinterpret_cast<GUIStyle* const*>(static_cast<const char*>(managedStyle) + sizeof(MonoObject));
}

ScriptingMethodRecord* WindowDelegateMethod()
{
    if (gCallOverride != nullptr)
        return gCallOverride;
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetClassTable().GetMethod(kCallWindowDelegateEntry) : nullptr;
}

bool CallWindowDelegate(const GUIWindowRecord& window)
{
    ScriptingMethodRecord* method = WindowDelegateMethod();
    if (method == nullptr)
        return false;
    ScriptingInvocation call(method);
    call.arguments.PushObject(GetGCHandleTarget(window.windowFunction));
    call.arguments.PushInt(window.id);
    call.arguments.PushObject(GetGCHandleTarget(window.skin));
    call.arguments.PushInt(window.forceRect);
    call.arguments.PushFloat(window.position.width);
    call.arguments.PushFloat(window.position.height);
    call.arguments.PushObject(GetGCHandleTarget(window.style));
    call.logException = false;
    MonoObject* exception = nullptr;
    call.Execute(&exception);
    if (exception == nullptr)
        return false;

    void* arguments[] = {exception};
    MonoObject* handled = nullptr;
    if (gAbortOverride != nullptr)
    {
        MonoObject* ignored = nullptr;
        handled = InvokeManagedMethod(gAbortOverride->method, arguments, &ignored);
    }
    else
    {
        handled = CallMethodByClassAndNameIgnoringException("GUIUtility", "EndGUIFromException", arguments);
    }
    if (!UnboxedBooleanIsTrue(handled))
        LogManagedException(exception);
    return true;
}
} // namespace

void InstallGUIWindowScripting()
{
    GUIWindowScriptCalls calls;
    calls.pin = &PinObject;
    calls.release = &ReleaseHandle;
    calls.target = &HandleTarget;
    calls.nativeStyle = &NativeStyleOf;
    calls.callWindowFunction = &CallWindowDelegate;
    SetGUIWindowScriptCalls(calls);
}

void SetWindowDelegateMethods(ScriptingMethodRecord* call, ScriptingMethodRecord* abort)
{
    gCallOverride = call;
    gAbortOverride = abort;
}
