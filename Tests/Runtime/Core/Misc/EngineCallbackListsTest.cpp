/*
 * Checks two fixed-size registries: the callback groups with six slots each, and the process-wide
 * table of engine modules. The slot tests work in the test process and clear what they add. The
 * table cannot be emptied, so its checks run in death-test children that report through their exit
 * code or through stderr.
 */
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/EngineModules.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string gCallbackCalls;
void CallbackA() { gCallbackCalls += "a"; }
void CallbackB() { gCallbackCalls += "b"; }
}

TEST(CallbackSlots6, AddFillsTheFirstFreeSlotAndRemoveClearsEveryCopy)
{
    CallbackSlots6 slots;
    slots.Add(&CallbackA);
    slots.Add(&CallbackB);
    slots.Add(&CallbackA);
    // The slots held a, b, a. Removing clears both copies of a and leaves b in slot 1, so the
    // entries do not close up.
    slots.Remove(&CallbackA);
    EXPECT_EQ(nullptr, slots.slots[0]);
    EXPECT_EQ(&CallbackB, slots.slots[1]);
    EXPECT_EQ(nullptr, slots.slots[2]);
    slots.Add(&CallbackA);
    EXPECT_EQ(&CallbackA, slots.slots[0]) << "a freed slot is taken again";
    // Slots 2 to 5 are free here, so the first four adds land and the last two are dropped without
    // an error. The calls then run in slot order: one a and five b.
    for (int i = 0; i < 6; ++i)
        slots.Add(&CallbackB);
    gCallbackCalls.clear();
    slots.InvokeAll();
    EXPECT_EQ("abbbbb", gCallbackCalls) << "a seventh function finds no slot";
}

TEST(CallbackSlots6, ClearingTheListsEmptiesEveryGroup)
{
    GetEngineCallbackLists().groups[kGraphicsInitializedCallbacks].Add(&CallbackA);
    GetEngineCallbackLists().groups[7].Add(&CallbackB);
    ClearEngineCallbackLists();
    gCallbackCalls.clear();
    for (int group = 0; group < kEngineCallbackGroupCount; ++group)
        InvokeEngineCallbacks(EngineCallbackGroup(group));
    EXPECT_EQ("", gCallbackCalls);
}

namespace
{
int gClassRegistrations = 0;
void CountClassRegistration() { ++gClassRegistrations; }

bool gTableFail = false;
// Used in place of EXPECT macros, because failures recorded in a child process do not reach the
// parent; the flag becomes the exit code.
void TableCheck(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "failed: %s\n", what);
        gTableFail = true;
    }
}

// The module table is process-wide and never emptied: its checks run in child processes.
void ReadTheTableTwice()
{
    // Set before the first read, so that the read finds it when it fills the table.
    SetBuiltinEngineModule(kPhysicsEngineModule, EngineModule{&CountClassRegistration, nullptr});
    TableCheck(GetEngineModuleCount() == kBuiltinEngineModuleCount, "the first read registers the seven modules");
    TableCheck(GetEngineModuleCount() == kBuiltinEngineModuleCount, "and only once");
    TableCheck(GetEngineModule(kPhysicsEngineModule).registerClasses == &CountClassRegistration, "in their order");
    TableCheck(GetEngineModule(kAudioEngineModule).registerClasses == nullptr, "a module not built has null callbacks");
    RegisterModuleClasses();
    RegisterModuleInternalCalls();
    TableCheck(gClassRegistrations == 1, "null callbacks are skipped");
    // A module that announces itself after the first read takes its own slot, not a new entry.
    SetBuiltinEngineModule(kAudioEngineModule, EngineModule{&CountClassRegistration, nullptr});
    TableCheck(GetEngineModuleCount() == kBuiltinEngineModuleCount, "a late module adds no entry");
    TableCheck(GetEngineModule(kAudioEngineModule).registerClasses == &CountClassRegistration, "it fills its slot");
    RegisterModuleClasses();
    // One call from the first start plus two from this one, as physics registers again and audio
    // joins it: 1 + 2 = 3.
    TableCheck(gClassRegistrations == 3, "and registers at the next start");
    std::exit(gTableFail ? 1 : 0);
}

// EXPECT_DEATH matches its text against the child's stderr, so console output has to be sent
// there.
int ConsoleToStderr(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}

void RegisterElevenModules()
{
    SetConsoleOutputHook(ConsoleToStderr);
    for (int i = 0; i < kMaxEngineModules + 1; ++i)
        RegisterEngineModule(nullptr, nullptr);
    // Reached only if no registration was fatal; exit code 0 then makes EXPECT_DEATH fail.
    std::exit(0);
}
}

TEST(EngineModules, TheFirstReadOfTheEmptyTableRegistersTheBuiltinModulesOnce)
{
    // The threadsafe style starts the test program afresh for the child, so the table is empty
    // there whatever earlier tests have registered in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadTheTableTwice(), testing::ExitedWithCode(0), "");
}

TEST(EngineModules, AnEleventhModuleIsAFatalError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RegisterElevenModules(), "Too many engine modules registered");
}
