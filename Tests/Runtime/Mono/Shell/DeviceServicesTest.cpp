// The device services as scripts reach them: the wrappers of the host's counted error and
// notification objects, notification dates under the process's time zone, the device token kept
// out of every log, and the banner events and releases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/Varav/VaravAds.h"
#include "Platform/HostKit/Objects.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/RemoteNotification.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
class DeviceServicesTest : public ::testing::Test
{
protected:
    DeviceServicesTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false)
    {
        RegisterShellBindings();
        ResetLocalNotificationSystem();
        ResetRemoteNotificationState();
        HostRunLoop::Reset();
    }
    ~DeviceServicesTest() override
    {
        ResetRemoteNotificationState();
        HostRunLoop::Reset();
    }

    std::string Call(const char* method) { return CallStaticText(m_World.Script("DeviceServices"), method); }
    std::string CallWith(const char* method, void** args, int count)
    {
        MonoObject* text = CallStatic(m_World.Script("DeviceServices"), method, args, count);
        if (text == nullptr)
            return "null";
        char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(text));
        std::string result = utf8;
        mono_free(utf8);
        return result;
    }

    ScriptingTestWorld m_World;
};

TEST_F(DeviceServicesTest, WrappersHoldTheirObjectOnceAndReadItsValues)
{
    EXPECT_EQ("True True", Call("WrapNothing"));

    HostError* error = new HostError(-1009, "The connection is offline.", "No network");
    HostNotification* notification = new HostNotification("kVaravDoorOpened", nullptr, ShellDictionary());
    void* errorHandle = error;
    void* notificationHandle = notification;
    void* args[] = {&errorHandle, &notificationHandle};
    EXPECT_EQ("-1009 [The connection is offline.] [No network] [kVaravDoorOpened]", CallWith("Wrap", args, 2));
    EXPECT_EQ(2, error->RetainCount());
    EXPECT_EQ(2, notification->RetainCount());

    // The collector is conservative, so a released wrapper may take a few rounds to go.
    for (int round = 0; round < 10 && (error->RetainCount() != 1 || notification->RetainCount() != 1); ++round)
        Call(round == 0 ? "Drop" : "Collect");
    EXPECT_EQ(1, error->RetainCount());
    EXPECT_EQ(1, notification->RetainCount());
    error->Release();
    notification->Release();
}

TEST_F(DeviceServicesTest, ALocalNoonFireDateReadsBackInUniversalTime)
{
    const char* saved = std::getenv("TZ");
    const std::string keep = saved != nullptr ? saved : "";
    // The zone one hour ahead of universal time (the sign of these names is reversed).
    setenv("TZ", "Etc/GMT-1", 1);
    const std::string answer = Call("LocalNoonFireDate");
    if (saved != nullptr)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    Call("LocalNoonFireDate");
    EXPECT_EQ("2026-06-01 11:00 Unspecified", answer);
}

// Standard output and error, and the console, while alive.
class EveryOutput
{
public:
    EveryOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_File = std::tmpfile();
        m_Out = dup(1);
        m_Err = dup(2);
        dup2(fileno(m_File), 1);
        dup2(fileno(m_File), 2);
    }
    std::string Finish()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_Out, 1);
        dup2(m_Err, 2);
        close(m_Out);
        close(m_Err);
        std::string text;
        std::rewind(m_File);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_File)) > 0;)
            text.append(buffer, n);
        std::fclose(m_File);
        return text + m_Console.Text();
    }

private:
    ConsoleCapture m_Console;
    std::FILE* m_File = nullptr;
    int m_Out = -1;
    int m_Err = -1;
};

TEST_F(DeviceServicesTest, TheDeviceTokenReachesNoLog)
{
    const std::vector<uint8_t> token = {0x9f, 0x3c, 0xa7, 0x51, 0xe2, 0x08, 0xd4, 0x6b};
    EveryOutput output;
    Call("RegisterAndReadToken");
    {
        VaravAppController controller;
        controller.DidRegisterForRemoteNotifications(token);
    }
    const std::string length = Call("TokenLength");
    const std::string logged = output.Finish();
    EXPECT_EQ("8", length);

    std::string hex, upper, dashed, decimal;
    for (size_t i = 0; i < token.size(); ++i)
    {
        char part[8];
        std::snprintf(part, sizeof part, "%02x", token[i]);
        hex += part;
        std::snprintf(part, sizeof part, "%02X", token[i]);
        upper += part;
        dashed += (i != 0 ? "-" : "") + std::string(part);
        decimal += (i != 0 ? ", " : "") + std::to_string(token[i]);
    }
    for (const std::string& form : {hex, upper, dashed, decimal, hex.substr(0, 6), upper.substr(0, 6)})
        EXPECT_EQ(std::string::npos, logged.find(form)) << form << " in:\n" << logged;
}

TEST_F(DeviceServicesTest, BannerHandlersRunOnceEachAndARemovedOneNotAtAll)
{
    EXPECT_EQ("0 11", Call("BannerHandlers"));
}

// Remembers on which thread it was released.
class WatchedBanner : public VaravADBanner
{
public:
    WatchedBanner(UIView* parent, std::thread::id* releasedOn) : VaravADBanner(parent, 0), m_ReleasedOn(releasedOn) {}
    ~WatchedBanner() override { *m_ReleasedOn = std::this_thread::get_id(); }

private:
    std::thread::id* m_ReleasedOn;
};

TEST_F(DeviceServicesTest, ADroppedBannerIsReleasedOnTheMainThreadInTheNextTurn)
{
    std::thread::id releasedOn;
    VaravADBanner* banner = new WatchedBanner(nullptr, &releasedOn);
    void* handle = banner;
    void* args[] = {&handle};
    // The finaliser runs on the runtime's own thread and only hands the release over.
    for (int round = 0; round < 10 && releasedOn == std::thread::id(); ++round)
    {
        // One managed banner only: a second over the same handle would release it twice.
        if (round == 0)
            CallWith("AbandonBanner", args, 1);
        else
            Call("Collect");
        EXPECT_EQ(std::thread::id(), releasedOn) << "released off the main thread";
        HostRunLoop::RunOneTurn(0.0);
    }
    EXPECT_EQ(std::this_thread::get_id(), releasedOn);
}
} // namespace
