// The native error and notification wrappers over counted host objects, the notification corners
// (local times under another zone, calendars past the last, the device token kept out of every
// log) and the banner events, as scripts reach them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/Varav/VaravAds.h"
#include "Platform/HostKit/Objects.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/RemoteNotification.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
class DeviceServicesTest : public ::testing::Test
{
protected:
    DeviceServicesTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", true)
    {
        RegisterShellBindings();
        ResetLocalNotificationSystem();
        ResetRemoteNotificationState();
    }
    ~DeviceServicesTest() override
    {
        ResetLocalNotificationSystem();
        ResetRemoteNotificationState();
    }

    std::string Call(const char* method) { return CallStaticText(m_World.Script("DeviceServices"), method); }
    std::string CallWith(const char* method, void* pointer)
    {
        void* args[] = {&pointer};
        MonoObject* answer = CallStatic(m_World.Script("DeviceServices"), method, args, 1);
        return answer != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(answer)) : "<none>";
    }
    // Finalisers run on the runtime's own thread: collect until the count is back, a few times.
    void CollectUntil(const HostObject& object, int count)
    {
        for (int i = 0; i < 5 && object.RetainCount() != count; ++i)
            Call("Collect");
    }

    ScriptingTestWorld m_World;
};

// Each wrapper retains its object once and its finaliser releases it once; no wrapper for none.
TEST_F(DeviceServicesTest, NativeWrappersHoldTheirObjectOnceAndReadItsValues)
{
    EXPECT_EQ("True True", Call("NoWrapperForNothing"));

    HostError* error = new HostError(-1009, "The network is offline.", "No route");
    HostNotification* notification = new HostNotification("kVaravDoorbell", nullptr, ShellDictionary());
    EXPECT_EQ("-1009 [The network is offline.] [No route]", CallWith("ReadError", error));
    EXPECT_EQ("[kVaravDoorbell]", CallWith("ReadNotification", notification));
    EXPECT_GE(error->RetainCount(), 2) << "the wrapper still holds the error until it is finalised";
    CollectUntil(*error, 1);
    CollectUntil(*notification, 1);
    EXPECT_EQ(1, error->RetainCount());
    EXPECT_EQ(1, notification->RetainCount());
    error->Release();
    notification->Release();
}

// A fire date set from local noon is stored as the instant and read back in universal time.
TEST_F(DeviceServicesTest, ALocalFireDateReadsBackAsTheSameInstantInUniversalTime)
{
    const char* saved = std::getenv("TZ");
    const std::string previous = saved != nullptr ? saved : "";
    const struct
    {
        const char* zone;
        const char* readBack;
    } cases[] = {
        // The zone files name offsets the other way round: GMT-1 is one hour ahead.
        {"Etc/GMT-1", "2026-06-01 11:00"},
        {"Etc/GMT+3", "2026-06-01 15:00"},
        {"UTC", "2026-06-01 12:00"},
    };
    for (const auto& c : cases)
    {
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(c.readBack, Call("LocalNoonReadBack")) << c.zone;
    }
    if (saved != nullptr)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    Call("LocalNoonReadBack");
}

TEST_F(DeviceServicesTest, ACalendarPastTheLastLeavesTheCalendarAsItWas)
{
    EXPECT_EQ("6 6", Call("CalendarsPastTheLast"));
}

// The device token belongs to the installation: after a registration that the system answers,
// neither the console, the engine's log nor the system log holds it in any spelling.
TEST_F(DeviceServicesTest, TheDeviceTokenIsNeverLogged)
{
    const std::vector<uint8_t> token = {0xC4, 0x7E, 0x19, 0xA2, 0x5B, 0xD0, 0x3F, 0x86};
    char stderrPath[] = "/tmp/varav-token-log-XXXXXX";
    const int file = mkstemp(stderrPath);
    ASSERT_GE(file, 0);
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    std::string console;
    {
        ConsoleCapture capture;
        Call("RegisterAndReadToken");
        VaravAppController controller;
        controller.DidRegisterForRemoteNotifications(token);
        HostRunLoop::RunOneTurn(0.0);
        m_World.Frame();
        EXPECT_EQ("8", Call("TokenLength"));
        console = capture.Text();
    }
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(file);
    std::ifstream in(stderrPath);
    std::stringstream systemLog;
    systemLog << in.rdbuf();
    std::remove(stderrPath);
    const std::string logged = console + systemLog.str() + m_World.TakeTrace();

    std::string hex, upper, dashed, decimal, spaced;
    for (size_t i = 0; i < token.size(); ++i)
    {
        char byte[8];
        std::snprintf(byte, sizeof(byte), "%02x", token[i]);
        hex += byte;
        std::snprintf(byte, sizeof(byte), "%02X", token[i]);
        upper += byte;
        dashed += (i > 0 ? "-" : "") + std::string(byte);
        spaced += (i > 0 ? " " : "") + std::string(byte);
        decimal += (i > 0 ? ", " : "") + std::to_string(token[i]);
    }
    for (const std::string& form : {hex, upper, dashed, spaced, decimal, std::string("<c47e19a2 5bd03f86>")})
        EXPECT_EQ(std::string::npos, logged.find(form)) << form;
    // Any two bytes of it side by side, in either case.
    for (size_t i = 0; i + 1 < token.size(); ++i)
        for (const char* format : {"%02x%02x", "%02X%02X", "%02X-%02X"})
        {
            char pair[8];
            std::snprintf(pair, sizeof(pair), format, token[i], token[i + 1]);
            EXPECT_EQ(std::string::npos, logged.find(pair)) << pair;
        }
}

// A handler added and removed again is not called; two handlers each run once.
TEST_F(DeviceServicesTest, BannerClickHandlersRunOnceEachAndNotAfterTheirRemoval)
{
    EXPECT_EQ("0 0 | 1 1", Call("BannerHandlers"));
}

// Remembers on which thread it was released.
class WatchedBanner : public VaravADBanner
{
public:
    WatchedBanner(std::thread::id* releasedOn) : VaravADBanner(nullptr, 0), m_ReleasedOn(releasedOn) {}
    ~WatchedBanner() override { *m_ReleasedOn = std::this_thread::get_id(); }

private:
    std::thread::id* m_ReleasedOn;
};

// A dropped banner's finaliser runs on the runtime's own thread and only hands the release to the
// main thread, which carries it out in its next turn.
TEST_F(DeviceServicesTest, ADroppedBannerIsReleasedOnTheMainThreadInTheNextTurn)
{
    HostRunLoop::Reset();
    std::thread::id releasedOn;
    VaravADBanner* banner = new WatchedBanner(&releasedOn);
    // One managed banner only: a second over the same handle would release it twice.
    CallWith("AbandonBanner", banner);
    for (int round = 0; round < 10 && releasedOn == std::thread::id(); ++round)
    {
        EXPECT_EQ(std::thread::id(), releasedOn) << "released off the main thread";
        HostRunLoop::RunOneTurn(0.0);
        if (releasedOn == std::thread::id())
            Call("Collect");
    }
    EXPECT_EQ(std::this_thread::get_id(), releasedOn);
    HostRunLoop::Reset();
}
} // namespace
