// What the shell registers before the runtime starts: the managed modules in their order and the
// ten native entry points that "__Internal" imports bind to (this program exports the same list
// as the player).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ShellEnvironment.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
TEST(ShellRegistration, ModulesAreRegisteredInTheirOrderAndTheGyroscopeStaysOff)
{
    RegisterAotModules();
    int count = 0;
    const char* const* modules = GetRegisteredAotModules(&count);
    const std::vector<std::string> registered(modules, modules + count);
    EXPECT_EQ(registered, (std::vector<std::string>{"Scripts", "Mono.Data.Sqlite", "Mono.Data.Tds", "Mono.Security",
                                                    "System.Core", "System.Data", "System.Transactions", "System.Xml",
                                                    "System", "VaravEngine", "mscorlib"}));
    EXPECT_FALSE(GetShellGyroscopeEnabled());
    EXPECT_FALSE(GetShellDirectCallShortcut());
}

TEST(ShellRegistration, TheTenEntryPointsBindAndNoOtherName)
{
    ScriptingTestWorld world("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false);
    EXPECT_EQ("", CallStaticText(world.Script("Imports"), "Bind"));
}
}
