// Runs the managed cases of the fixture assembly one at a time; each failure comes back with its
// message and is reported under the case's name.
#include "Tests/Runtime/Mono/NativeBackedApi/NativeBackedApiEnvironment.h"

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

TEST(NativeBackedApi, EveryManagedCasePasses)
{
    MonoImage* tests = OpenNativeBackedImage(NativeBackedEnvOr("VARAV_NATIVE_API_MANAGED_DIR", ".") +
                                             "/NativeBackedApiTests.dll");
    ASSERT_NE(tests, nullptr);
    MonoClass* runner = mono_class_from_name(tests, "VaravTests", "CaseRunner");
    ASSERT_NE(runner, nullptr);
    MonoMethod* list = mono_class_get_method_from_name(runner, "ListCases", 0);
    MonoMethod* run = mono_class_get_method_from_name(runner, "RunCase", 1);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(run, nullptr);

    MonoObject* exception = nullptr;
    MonoArray* names = reinterpret_cast<MonoArray*>(mono_runtime_invoke(list, nullptr, nullptr, &exception));
    ASSERT_EQ(exception, nullptr) << Describe(exception);
    ASSERT_NE(names, nullptr);
    const uintptr_t count = mono_array_length(names);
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
