// The program's embedded runtime, started once for the process.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

namespace
{
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "interaction"}));
}
