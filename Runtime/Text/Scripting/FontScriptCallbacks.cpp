#include "Runtime/Text/Scripting/FontScriptCallbacks.h"

#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Text/Font.h"

void InvokeFontTextureRebuildCallback(Font& font)
{
    // Without scripts loaded there is nobody to tell.
    if (GetMonoManagerIfExists() == nullptr)
        return;
    ManagedObjectWrapper* wrapper = GetOrCreateManagedWrapper(&font);
    if (wrapper == nullptr)
        return;
    ScriptingInvocation invocation(mono_object_get_class(ToMonoObject(wrapper)), "InvokeFontTextureRebuildCallback_Internal");
    if (invocation.method == nullptr)
        return;
    invocation.object = ToMonoObject(wrapper);
    invocation.logException = false;
    MonoObject* exception = nullptr;
    invocation.Execute(&exception);
}

void InstallFontScriptCallbacks()
{
    SetFontTextureRebuildCallback(&InvokeFontTextureRebuildCallback);
}
