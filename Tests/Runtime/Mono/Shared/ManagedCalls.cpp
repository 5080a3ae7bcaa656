#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"

#include <gtest/gtest.h>

MonoObject* CallStatic(MonoClass* klass, const char* method, void** args, int argCount)
{
    MonoMethod* found = mono_class_get_method_from_name(klass, method, argCount);
    EXPECT_NE(found, nullptr) << method;
    if (found == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args, &exception);
    EXPECT_EQ(exception, nullptr) << method;
    return result;
}
