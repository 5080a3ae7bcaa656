// Runs the managed tests of the engine's API inside the embedded runtime, so that every internal
// call they reach is the engine's own. The managed runner lists the tests by reflection and runs
// one at a time; each failure comes back with its message.
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>
#include <vector>

namespace
{
std::string ToString(MonoString* s)
{
    if (s == nullptr)
        return std::string();
    char* utf8 = mono_string_to_utf8(s);
    std::string r = utf8;
    mono_free(utf8);
    return r;
}

std::string DescribeException(MonoObject* exception)
{
    MonoObject* inner = nullptr;
    MonoString* text = mono_object_to_string(exception, &inner);
    return inner == nullptr ? ToString(text) : "an exception whose text could not be read";
}
} // namespace

TEST(ManagedEngineApi, EveryManagedTestPasses)
{
    MonoImage* engine = OpenTestImage(TestEnvOr("VARAV_BUILD_DIR", ".") + "/Data/Managed/VaravEngine.dll");
    ASSERT_NE(engine, nullptr);
    MonoImage* tests = OpenTestImage(TestEnvOr("VARAV_TEST_MANAGED_DIR", ".") + "/VaravEngineTests.dll");
    ASSERT_NE(tests, nullptr);
    MonoClass* runner = mono_class_from_name(tests, "VaravTests", "TestRunner");
    ASSERT_NE(runner, nullptr);
    MonoMethod* list = mono_class_get_method_from_name(runner, "ListTests", 0);
    MonoMethod* run = mono_class_get_method_from_name(runner, "RunTest", 1);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(run, nullptr);

    MonoObject* exception = nullptr;
    MonoArray* names = reinterpret_cast<MonoArray*>(mono_runtime_invoke(list, nullptr, nullptr, &exception));
    ASSERT_EQ(exception, nullptr) << DescribeException(exception);
    ASSERT_NE(names, nullptr);
    const uintptr_t count = mono_array_length(names);
    // The suite is large; an empty list means the runner found no fixtures at all.
    ASSERT_GT(count, 0u);

    for (uintptr_t i = 0; i < count; ++i)
    {
        MonoString* name = mono_array_get(names, MonoString*, i);
        const std::string testName = ToString(name);
        SCOPED_TRACE(testName);
        void* args[] = {name};
        exception = nullptr;
        MonoString* failure = reinterpret_cast<MonoString*>(mono_runtime_invoke(run, nullptr, args, &exception));
        ASSERT_EQ(exception, nullptr) << DescribeException(exception);
        if (failure != nullptr)
            ADD_FAILURE() << testName << ": " << ToString(failure);
    }
}
