/*
 * Carries calls from native code into managed methods by two routes. An invocation object collects
 * arguments through its Push methods, can be checked against the method's signature, and then runs
 * through Invoke, which reports and optionally logs a throw. The free functions take a ready
 * argument array, find a method by class or by names, and call it without a target. On both routes
 * a null result may also come from a method that returned nothing, so the exception slot is what
 * tells a throw.
 */
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

void InvocationArguments::Clear()
{
    std::memset(values, 0, sizeof(values));
    std::memset(arguments, 0, sizeof(arguments));
    std::memset(kinds, 0, sizeof(kinds));
    count = 0;
}

// The runtime takes a value type by address, so the word is stored in this object and the argument
// points at it. That is why the struct cannot be copied: the copy's pointers would lead into the
// source. On entry count must be below kMaxArguments.
void InvocationArguments::PushValue(uint32_t word)
{
    std::memcpy(&values[count], &word, sizeof(word));
    arguments[count] = &values[count];
    kinds[count++] = kValue;
}

void InvocationArguments::PushInt(int32_t value)
{
    std::memcpy(&values[count], &value, sizeof(value));
    arguments[count] = &values[count];
    kinds[count++] = kInt;
}

void InvocationArguments::PushFloat(float value)
{
    std::memcpy(&values[count], &value, sizeof(value));
    arguments[count] = &values[count];
    kinds[count++] = kFloat;
}

// Strings, objects and arrays are references and go into the argument list directly, without a
// slot in values.
void InvocationArguments::PushString(const char* utf8)
{
    arguments[count] = NewManagedString(utf8);
    kinds[count++] = kString;
}

void InvocationArguments::PushObject(MonoObject* object)
{
    arguments[count] = object;
    kinds[count++] = kObject;
}

void InvocationArguments::PushArray(MonoArray* array)
{
    arguments[count] = array;
    kinds[count++] = kArray;
}

// exceptionOut must not be null, as it is written before the call. The exception field is set only
// on a throw, so the outcome of a particular call is read from *exceptionOut.
MonoObject* ScriptingInvocationNoArgs::Invoke(void** arguments, MonoObject** exceptionOut)
{
    *exceptionOut = nullptr;
    MonoObject* result = InvokeScriptingMethod(method, object, arguments, exceptionOut);
    if (*exceptionOut == nullptr)
        return result;
    exception = *exceptionOut;
    if (logException)
        LogManagedException(exception, objectInstanceIDContextForException, std::string());
    return nullptr;
}

MonoObject* ScriptingInvocationNoArgs::Execute(MonoObject** exceptionOut) { return Invoke(nullptr, exceptionOut); }

bool ScriptingInvocationNoArgs::Check() { return CheckTarget(); }

bool ScriptingInvocationNoArgs::CheckTarget()
{
    if (method == nullptr)
    {
        LogMessage("Failed to call function because it was null", 0, "", __LINE__, kLogModeError);
        return false;
    }
    // A method whose signature cannot be obtained is treated as static, and so passes only without
    // an object.
    MonoMethodSignature* signature = mono_method_signature(method->method);
    const bool isInstance = signature != nullptr && mono_signature_is_instance(signature);
    if (isInstance && object == nullptr)
    {
        ErrorStringObject(std::string("Failed to call instance function ") + GetManagedMethodName(method) +
                              " because the no object was provided",
                          objectInstanceIDContextForException);
        return false;
    }
    if (!isInstance && object != nullptr)
    {
        ErrorStringObject(std::string("Failed to call static function ") + GetManagedMethodName(method) +
                              " because an object was provided",
                          objectInstanceIDContextForException);
        return false;
    }
    return true;
}

// Execute is virtual, so a derived invocation still sends its arguments. The exception is
// discarded only for the caller: it is still kept in the field and logged when logException is
// set.
MonoObject* ScriptingInvocationNoArgs::ExecuteDiscardingException()
{
    MonoObject* ignored = nullptr;
    return Execute(&ignored);
}

ScriptingInvocation::ScriptingInvocation(MonoClass* klass, const char* methodName)
    : ScriptingInvocationNoArgs(GetMonoManager().GetMethodCache().FindMethod(klass, methodName, 0))
{
}

MonoObject* ScriptingInvocation::Execute(MonoObject** exceptionOut)
{
    return Invoke(arguments.GetArguments(), exceptionOut);
}

bool ScriptingInvocation::CheckArguments()
{
    if (!CheckTarget())
        return false;
    MonoMethodSignature* signature = mono_method_signature(method->method);
    // The counts must be equal before the loop, which uses the parameter's position as an index
    // into the pushed arguments.
    if (signature == nullptr || static_cast<int>(mono_signature_get_param_count(signature)) != arguments.count)
        return false;
    void* iter = nullptr;
    int index = 0;
    while (MonoType* type = mono_signature_get_params(signature, &iter))
    {
        const int i = index++;
        // Only non-null arguments pushed as objects are compared with the parameter's class;
        // values, strings and arrays pass on count alone.
        if (arguments.kinds[i] != InvocationArguments::kObject || arguments.arguments[i] == nullptr)
            continue;
        MonoClass* expected = mono_class_from_mono_type(type);
        MonoClass* actual = mono_object_get_class(static_cast<MonoObject*>(arguments.arguments[i]));
        if (expected == nullptr || !mono_class_is_subclass_of(actual, expected, false))
            return false;
    }
    return true;
}

bool ScriptingInvocation::ExecuteReturningBool(MonoObject** exceptionOut)
{
    MonoObject* result = Execute(exceptionOut);
    if (*exceptionOut != nullptr || result == nullptr)
        return false;
    // Unboxing gives the address of the raw value, and a managed boolean is one byte, so the
    // method has to be one that returns a boolean.
    return *static_cast<unsigned char*>(mono_object_unbox(result)) != 0;
}

MonoObject* ScriptingInvocation::CheckAndExecute()
{
    if (!Check())
        return nullptr;
    MonoObject* ignored = nullptr;
    return Execute(&ignored);
}

// Lets a caller offer more arguments than the method declares: with three pushed and one
// parameter, count drops to 1 and 1 is returned. With no method, count becomes 0. Too few
// arguments are left as they are.
int ScriptingInvocation::TrimArgumentsToMethod()
{
    MonoMethodSignature* signature = method != nullptr ? mono_method_signature(method->method) : nullptr;
    const int parameters = signature != nullptr ? static_cast<int>(mono_signature_get_param_count(signature)) : 0;
    if (arguments.count > parameters)
        arguments.count = parameters;
    return parameters;
}

// The target passed is null, so the method must be static. A refused thread gives null with
// *exception also null, while a throw is logged here and still left in *exception.
MonoObject* InvokeManagedMethod(MonoMethod* method, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    if (!IsCurrentThreadAttachedToScriptingRuntime())
    {
        LogMessage("Thread is not attached to scripting runtime", 0, "", __LINE__, kUnattachedThreadLogMode);
        return nullptr;
    }
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, exception);
    if (*exception == nullptr)
        return result;
    LogManagedException(*exception, 0, std::string());
    return nullptr;
}

MonoObject* CallMethodByName(MonoClass* klass, const char* methodName, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    // -1 accepts any number of parameters, so with overloads the name alone does not choose one,
    // and the argument array must fit the method found.
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ErrorString(std::string("Couldn't call method ") + methodName + " in class " +
                    (klass != nullptr ? mono_class_get_name(klass) : "") + " because it wasn't found.");
        return nullptr;
    }
    return InvokeManagedMethod(method, arguments, exception);
}

MonoObject* CallMethodByClassAndName(const char* className, const char* methodName, void** arguments,
                                     MonoObject** exception)
{
    *exception = nullptr;
    MonoMethod* method = FindEngineMethod(className, methodName);
    if (method == nullptr)
    {
        ErrorString(std::string("Couldn't call method ") + methodName + " because the class " + className +
                    " or method couldn't be found.");
        return nullptr;
    }
    return InvokeManagedMethod(method, arguments, exception);
}

// Ignored means not handed back; InvokeManagedMethod still logs the exception.
MonoObject* CallMethodByNameIgnoringException(MonoClass* klass, const char* methodName, void** arguments)
{
    MonoObject* ignored = nullptr;
    return CallMethodByName(klass, methodName, arguments, &ignored);
}

MonoObject* CallMethodByClassAndNameIgnoringException(const char* className, const char* methodName, void** arguments)
{
    MonoObject* ignored = nullptr;
    return CallMethodByClassAndName(className, methodName, arguments, &ignored);
}
