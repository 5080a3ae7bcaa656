// Runs the managed tests of the engine's API inside the embedded runtime, so that every internal
// call they reach is the engine's own. The managed runner lists the tests by reflection and runs
// one at a time; each failure comes back with its message.
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"

TEST(ManagedEngineApi, EveryManagedTestPasses)
{
    ASSERT_NE(OpenTestImage(TestEnvOr("VARAV_BUILD_DIR", ".") + "/Data/Managed/VaravEngine.dll"), nullptr);
    MonoImage* tests = OpenTestImage(TestEnvOr("VARAV_TEST_MANAGED_DIR", ".") + "/VaravEngineTests.dll");
    RunEveryManagedCase(tests, {"VaravTests", "TestRunner", "ListTests", "RunTest"});
}
