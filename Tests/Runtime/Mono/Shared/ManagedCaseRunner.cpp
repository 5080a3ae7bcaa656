#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>

namespace
{
std::string ToString(MonoString* s)
{
    if (s == nullptr)
        return std::string();
    char* utf8 = mono_string_to_utf8(s);
    std::string text = utf8;
    mono_free(utf8);
    return text;
}

std::string Describe(MonoObject* exception)
{
    MonoObject* inner = nullptr;
    MonoString* text = mono_object_to_string(exception, &inner);
    return inner == nullptr ? ToString(text) : "an exception whose text could not be read";
}
} // namespace

void RunEveryManagedCase(MonoImage* image, const ManagedCaseRunner& runner)
{
    ASSERT_NE(image, nullptr);
    MonoClass* klass = mono_class_from_name(image, runner.nameSpace, runner.className);
    ASSERT_NE(klass, nullptr) << runner.className;
    MonoMethod* list = mono_class_get_method_from_name(klass, runner.listMethod, 0);
    MonoMethod* run = mono_class_get_method_from_name(klass, runner.runMethod, 1);
    ASSERT_NE(list, nullptr) << runner.listMethod;
    ASSERT_NE(run, nullptr) << runner.runMethod;

    MonoObject* exception = nullptr;
    MonoArray* names = reinterpret_cast<MonoArray*>(mono_runtime_invoke(list, nullptr, nullptr, &exception));
    ASSERT_EQ(exception, nullptr) << Describe(exception);
    ASSERT_NE(names, nullptr);
    const uintptr_t count = mono_array_length(names);
    // An empty list means the runner found no cases at all.
    ASSERT_GT(count, 0u);
    for (uintptr_t i = 0; i < count; ++i)
    {
        MonoString* name = mono_array_get(names, MonoString*, i);
        const std::string caseName = ToString(name);
        SCOPED_TRACE(caseName);
        void* args[] = {name};
        exception = nullptr;
        MonoString* failure = reinterpret_cast<MonoString*>(mono_runtime_invoke(run, nullptr, args, &exception));
        ASSERT_EQ(exception, nullptr) << Describe(exception);
        if (failure != nullptr)
            ADD_FAILURE() << caseName << ": " << ToString(failure);
    }
}
