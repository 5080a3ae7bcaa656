/*
 * Walks the methods the runtime lists for a class and turns the first that passes the name,
 * signature and filter tests into a heap record. Both a search and a direct request end in
 * Produce, and the caller hands the record back through Release.
 */
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"

ScriptingMethodRecord* ScriptingMethodFactory_Mono::FindMethod(MonoClass* klass, const char* name, int flags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    // A null iterator starts the walk, and the runtime keeps its position in it between calls.
    void* iter = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iter))
    {
        // Names are compared first, so a signature is requested only for methods of the right
        // name.
        if (std::strcmp(mono_method_get_name(method), name) != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
            continue;
        if (!MethodMatchesFilter(mono_signature_is_instance(signature) != 0,
                                 static_cast<int>(mono_signature_get_param_count(signature)), flags))
            continue;
        // The first accepted overload wins. With kMethodWithoutParameters, Foo(int) is passed over
        // (1 > 0) and a later Foo() is taken.
        return Produce(method);
    }
    return nullptr;
}

ScriptingMethodRecord* ScriptingMethodFactory_Mono::Produce(MonoMethod* method)
{
    if (method == nullptr)
        return nullptr;
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
    {
        // The runtime no longer exposes its pending loader error; the method is named instead.
        MonoClass* klass = mono_method_get_class(method);
        std::string text = std::string("Error looking up signature for method ") +
                           (klass != nullptr ? mono_class_get_name(klass) : "") + "." + mono_method_get_name(method);
        LogMessage(text, 0, "", __LINE__, kLogModeError);
        return nullptr;
    }
    ScriptingMethodRecord* record = VARAV_NEW(ScriptingMethodRecord, kMemScriptManager)();
    record->method = method;
    record->instance = mono_signature_is_instance(signature) != 0;
    return record;
}

void ScriptingMethodFactory_Mono::Release(ScriptingMethodRecord* record)
{
    // Takes null, and frees under the same memory label that Produce allocates with.
    if (record != nullptr)
        VARAV_DELETE(record, kMemScriptManager);
}
