// The GUI's slot of the engine's module table, filled by the canvas module. The table is
// process-wide and never emptied: the check runs in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/UI/UIModule.h"

namespace
{
bool gUIModuleFailed = false;
void UIModuleCheck(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "failed: %s\n", what);
        gUIModuleFailed = true;
    }
}

void ReadTheGUIEntry()
{
    InitializeUIModule();
    UIModuleCheck(kIMGUIEngineModule == 6 && kBuiltinEngineModuleCount == 7, "the GUI is the seventh and last");
    // The program's runtime may have read the table already: the entry as announced.
    const EngineModule& gui = GetBuiltinEngineModule(kIMGUIEngineModule);
    UIModuleCheck(gui.registerClasses == &RegisterUIClasses, "its class callback registers the canvas classes");
    UIModuleCheck(gui.registerInternalCalls != nullptr, "its internal-call callback is there");
    gui.registerClasses();
    gui.registerInternalCalls();
    Object::InitializeClasses();
    for (int classID : {222, 224, 223})
        UIModuleCheck(IsClassIDPresent(classID), "a canvas class missing after the table ran");
    std::exit(gUIModuleFailed ? 1 : 0);
}
} // namespace

TEST(UIModule, TheGUIEntryOfTheModuleTableRegistersTheCanvasClasses)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadTheGUIEntry(), testing::ExitedWithCode(0), "");
}
