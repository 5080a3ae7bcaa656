/*
 * Finds a static managed method by name and argument count, invokes it, and folds each outcome
 * into one string.
 */
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"

#include "Runtime/Mono/ManagedStrings.h"

std::string RunStaticCase(MonoClass* cases, const char* name, MonoObject* argument)
{
    // The parameter count is part of the lookup, so a one-parameter case run with a null argument
    // is not found.
    MonoMethod* method = mono_class_get_method_from_name(cases, name, argument != nullptr ? 1 : 0);
    if (method == nullptr)
        return std::string("no case ") + name;
    MonoObject* exception = nullptr;
    void* arguments[] = {argument};
    MonoObject* result = mono_runtime_invoke(method, nullptr, argument != nullptr ? arguments : nullptr, &exception);
    if (exception != nullptr)
    {
        // The message only: building the stack trace text of an exception that crossed an
        // internal call is not needed here.
        MonoClass* klass = mono_object_get_class(exception);
        MonoProperty* property = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
        MonoObject* inner = nullptr;
        MonoObject* message = mono_property_get_value(property, exception, nullptr, &inner);
        // If reading the message throws in turn, inner is set and the text ends after the colon.
        return std::string("exception ") + mono_class_get_name(klass) + ": " +
               (inner == nullptr ? ManagedStringToEngineString(reinterpret_cast<MonoString*>(message)) : "");
    }
    // The result is cast without a check, so a case must return a string; a void case gives null
    // and counts as passed.
    return result != nullptr ? ManagedStringToEngineString(reinterpret_cast<MonoString*>(result)) : std::string();
}
