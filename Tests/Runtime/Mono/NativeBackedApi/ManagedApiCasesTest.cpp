// Runs the managed cases of the fixture assembly one at a time; each failure comes back with its
// message and is reported under the case's name.
#include "Tests/Runtime/Mono/NativeBackedApi/NativeBackedApiEnvironment.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"
#include "Tests/Runtime/Mono/Shared/ScriptingRootDomain.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

TEST(NativeBackedApi, EveryManagedCasePasses)
{
    MonoImage* tests = OpenTestAssemblyImage(NativeBackedApiDomain(),
                                             FixtureDir("VARAV_NATIVE_API_MANAGED_DIR") + "/NativeBackedApiTests.dll");
    RunEveryManagedCase(tests, {"VaravTests", "TestRunner", "ListTests", "RunTest"});
}
