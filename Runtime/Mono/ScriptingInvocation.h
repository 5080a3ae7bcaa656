#pragma once
// One call into managed code from native code: the method, its target, up to ten arguments, and
// what to name in the log if it throws. Made on the caller's stack; owns nothing.

#include <cstdint>

#include "Runtime/Mono/ScriptingMethodRecord.h"

struct InvocationArguments
{
    enum
    {
        kMaxArguments = 10
    };
    enum Kind
    {
        kValue = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kArray = 6
    };

    intptr_t values[kMaxArguments];
    void* arguments[kMaxArguments];
    int32_t kinds[kMaxArguments];
    int32_t count;

    InvocationArguments() { Clear(); }
    InvocationArguments(const InvocationArguments&) = delete;
    InvocationArguments& operator=(const InvocationArguments&) = delete;
    void Clear();

    void PushValue(uint32_t word);
    void PushBool(bool value) { PushValue(value ? 1u : 0u); }
    void PushInt(int32_t value);
    void PushFloat(float value);
    void PushString(const char* utf8);
    void PushObject(MonoObject* object);
    void PushArray(MonoArray* array);

    void** GetArguments() { return count > 0 ? arguments : nullptr; }
};

class ScriptingInvocationNoArgs
{
public:
    explicit ScriptingInvocationNoArgs(ScriptingMethodRecord* method = nullptr) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    virtual MonoObject* Execute(MonoObject** exception);
    virtual bool Check();
    bool CheckTarget();

    MonoObject* ExecuteDiscardingException();

    ScriptingMethodRecord* method = nullptr;
    MonoObject* object = nullptr;
    int32_t objectInstanceIDContextForException = 0;
    MonoClass* classContextForProfiler = nullptr;
    bool logException = true;
    MonoObject* exception = nullptr;

protected:
    MonoObject* Invoke(void** arguments, MonoObject** exceptionOut);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    explicit ScriptingInvocation(ScriptingMethodRecord* method = nullptr) : ScriptingInvocationNoArgs(method) {}
    // The method of that name in the class or its bases, instance or static; none when missing.
    ScriptingInvocation(MonoClass* klass, const char* methodName);

    MonoObject* Execute(MonoObject** exception) override;
    bool Check() override { return CheckArguments(); }
    bool CheckArguments();

    // False when the method threw, else the returned boolean.
    bool ExecuteReturningBool(MonoObject** exception);
    // Null without a call when the checks fail.
    MonoObject* CheckAndExecute();
    int TrimArgumentsToMethod();

    InvocationArguments arguments;
};

// Static calls; refused on a thread the runtime does not know.
MonoObject* InvokeManagedMethod(MonoMethod* method, void** arguments, MonoObject** exception);
MonoObject* CallMethodByName(MonoClass* klass, const char* methodName, void** arguments, MonoObject** exception);
MonoObject* CallMethodByClassAndName(const char* className, const char* methodName, void** arguments,
                                     MonoObject** exception);
MonoObject* CallMethodByNameIgnoringException(MonoClass* klass, const char* methodName, void** arguments);
MonoObject* CallMethodByClassAndNameIgnoringException(const char* className, const char* methodName, void** arguments);
