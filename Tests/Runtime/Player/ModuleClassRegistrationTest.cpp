// The modules' class registrations join the engine's start after the hook's classes, in the order
// the program's list of modules added them, each once.
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Player/EngineInitialization.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string gModuleClassRuns;

void HookClassesForModuleOrder()
{
    RegisterDefaultEngineClasses();
    gModuleClassRuns += "hook ";
}
void FirstModuleClasses() { gModuleClassRuns += "first "; }
void SecondModuleClasses() { gModuleClassRuns += "second "; }

// The additions are process-wide and never removed, so the checks run in a child process.
void StartWithTwoModulesAndCheck()
{
    Object::StaticInitialize();
    SetRegisterEngineClassesHook(&HookClassesForModuleOrder);
    AddModuleClassRegistration(&FirstModuleClasses);
    AddModuleClassRegistration(&SecondModuleClasses);
    AddModuleClassRegistration(&FirstModuleClasses);
    AddModuleClassRegistration(nullptr);
    InitializeEngine();
    if (gModuleClassRuns != "hook first second ")
    {
        std::fprintf(stderr, "runs: %s\n", gModuleClassRuns.c_str());
        std::exit(1);
    }
    std::exit(0);
}

TEST(ModuleClassRegistrationTest, ModulesRegisterAfterTheHookInTheOrderAddedAndEachOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithTwoModulesAndCheck(), testing::ExitedWithCode(0), "");
}
} // namespace
