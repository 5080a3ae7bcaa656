// The display list scripts see as screens connect and disconnect through the host's hooks: rebuilt
// at once with every registered screen, main first, and announced once in the next frame however
// many changes came before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Classes/EngineInterface.h"
#include "Classes/Varav/DisplayManager.h"
#include "Platform/HostKit/Screen.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Runs a managed script world against the host's screen hooks and compares the script's
// description of the display list with the text expected for the screens connected at that moment.
// The list is read right after a hook, with no frame between, while the announcement reaches the
// trace only when a frame runs.
class DisplayListTest : public ::testing::Test
{
protected:
    DisplayListTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false)
    {
        CallStatic(m_World.Script("PlatformEvents"), "Subscribe");
        DisplayManager::Instance();
        m_World.Frame();
        // Drops whatever setup traced, so a test's first expectation starts from an empty trace.
        m_World.TakeTrace();
    }
    ~DisplayListTest() override
    {
        DisplayManager::Destroy();
        // The test ends on a disconnect with no frame after it, so that change is still latched
        // and is delivered here rather than left for later.
        DeliverLatchedDisplayAndAdEvents();
        m_World.TakeTrace();
    }

    std::string Seen() { return CallStaticText(m_World.Script("DisplayList"), "Describe"); }

    static std::string Listed(std::initializer_list<HostScreen*> screens)
    {
        std::string text;
        // Order counts: screens at addresses 4096 and 8192 give "4096 8192 main True".
        for (HostScreen* screen : screens)
            text += std::to_string(reinterpret_cast<intptr_t>(screen)) + " ";
        return text + "main True";
    }

    ScriptingTestWorld m_World;
};

TEST_F(DisplayListTest, ScreensThatComeAndGoRebuildTheListAndAreAnnouncedOnceInTheNextFrame)
{
    HostScreen* main = GetMainScreen();
    HostScreen* first = ConnectExternalScreen(40.0f, 30.0f, 1.0f);
    EXPECT_EQ(Listed({main, first}), Seen());
    HostScreen* second = ConnectExternalScreen(20.0f, 10.0f, 2.0f);
    EXPECT_EQ(Listed({main, first, second}), Seen());
    EXPECT_EQ("", m_World.TakeTrace());
    m_World.Frame();
    EXPECT_EQ("displays", m_World.TakeTrace());
    // A second frame without changes shows the announcement isn't repeated.
    m_World.Frame();
    EXPECT_EQ("", m_World.TakeTrace());

    DisconnectExternalScreen(first);
    EXPECT_EQ(Listed({main, second}), Seen());
    m_World.Frame();
    EXPECT_EQ("displays", m_World.TakeTrace());
    DisconnectExternalScreen(second);
    EXPECT_EQ(Listed({main}), Seen());
}
} // namespace
