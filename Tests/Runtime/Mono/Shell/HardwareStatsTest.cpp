// The hardware-statistics report: the form's texts, flags and hash, and when the one report is
// sent to the test server (over TLS with the server's certificate accepted).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Classes/Varav/HardwareStats.h"
#include "Classes/Varav/WWWConnection.h"
#include "Classes/Varav/iPhoneWWW.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/Shell/ApplicationDelegate.h"
#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tools/HttpTestServer/HttpTestServer.h"

namespace
{
TEST(HardwareStatsForm, EscapesTextsForTheForm)
{
    struct Case
    {
        std::string text, escaped;
    };
    const Case cases[] = {{"Mali T 760", "Mali+T+760"},
                          {"a/b", "a%2fb"},
                          {"Az09-._~", "Az09-._~"},
                          {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
                          {std::string("\x1f\x7f", 2), "%1f%7f"},
                          {"\xc3\xa9", "%c3%a9"},
                          {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(c.escaped, FormEscape(c.text)) << c.text;
}

TEST(HardwareStatsForm, TheDriverTextLeavesTheVersionWithTheCharacterBeforeIt)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* shortened;
    };
    const Case cases[] = {{"OpenGL ES 3.0 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 3.0"},
                          {"ES 2.0 (build 7) extra", "build 7", "ES 2.0 ) extra"},
                          {"Mesa 22 ES", "Mesa 22", "Mesa 22 ES"},
                          {" Mesa 22", "Mesa 22", " Mesa 22"},
                          {"ES 3.0", "Mesa", "ES 3.0"},
                          {"ES 3.0", "", "ES 3.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.shortened, RemoveDriverText(c.version, c.driver)) << c.version;
}

TEST(HardwareStatsForm, FlagsFieldsAndHash)
{
    HardwareStatsFacts facts;
    EXPECT_EQ(2240, HardwareStatsFlags(facts));
    facts.hasBuildSettings = true;
    EXPECT_EQ(2242, HardwareStatsFlags(facts));
    facts.depthTextures = true;
    facts.nativeShadowMaps = true;
    EXPECT_EQ(2242 + (1 << 24) + (1 << 25), HardwareStatsFlags(facts));

    // "abc" (the secret, the device id and the system text) has a known MD5 digest.
    HardwareStatsFacts known;
    known.deviceIdentifier = "b";
    known.operatingSystem = "c";
    known.processorType = "";
    known.renderer = "";
    known.processorCount = 2;
    known.memoryMB = 2048;
    known.videoMemoryMB = 511.9f;
    known.screenWidth = 1136;
    known.screenHeight = 640;
    known.model = "iPhone6,1";
    EXPECT_EQ("os=c&cpu=&gfxname=&gfxvendor=&gfxversion=&gfxdriver=&cpucount=2&ram=2048&vram=511&screen=1136+x+640"
              "&platform=8&flags=2240&hash=900150983cd24fb0d6963f7d28e17f72&appId=&uuid=b&model=iPhone6,1"
              "&varav=4.5.0f6&build=0.0.0",
              BuildHardwareStatsForm(known, "a"));
    known.hasBuildSettings = true;
    known.buildVersion = "1.2.3";
    const std::string form = BuildHardwareStatsForm(known, "a");
    EXPECT_EQ("&build=1.2.3", form.substr(form.size() - 12));
}

// A manager of the slot made from code for the test, in place of whatever the slot held.
class ScopedManager
{
public:
    explicit ScopedManager(int slot) : m_Slot(slot), m_Saved(GetManagerFromTable(slot))
    {
        m_Manager = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[slot]);
        SetManagerAtIndex(slot, m_Manager);
    }
    ~ScopedManager()
    {
        SetManagerAtIndex(m_Slot, m_Saved);
        DeleteObject(m_Manager);
    }
    template <class T>
    T& As()
    {
        return *static_cast<T*>(m_Manager);
    }

private:
    int m_Slot;
    Object* m_Saved;
    Object* m_Manager = nullptr;
};

class HardwareStatsReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartTestEngine();
        SetUserDefaultsPath(m_Folder / "Preferences/PlayerPrefs");
        InstallWWWTransport();
        InstallHardwareStatsReport();
        SetWWWConnectionDelegateClassName("VaravWWWConnectionSelfSignedCertDelegate");
        SetWWWAcceptedServerCertificates({m_Server.CertificatePEM()});
        m_Server.Serve("/HWStats.cgi", std::vector<uint8_t>{'o', 'k'});
        const char* interactive[] = {"player"};
        SetCommandLine(1, interactive);
    }
    void TearDown() override
    {
        SetHardwareStatsEndpoint("");
        SetHardwareStatsSecret("");
        SetHardwareStatsDeviceIdentifier("");
        SetWWWConnectionDelegateClassName("VaravWWWConnectionDelegate");
        SetWWWAcceptedServerCertificates({});
        SetUserDefaultsPath(std::string());
        SetCommandLine(0, nullptr);
        CleanupTestEngine();
        ReleaseTestEngine();
    }

    void Configure()
    {
        SetHardwareStatsEndpoint(m_Server.URL("/HWStats.cgi"));
        SetHardwareStatsSecret("0123456789012345678901234567");
    }

    // Sends (or not), lets any request finish and drops it as the player's shutdown does.
    void SendAndSettle()
    {
        HardwareStatsRequest* pending = nullptr;
        SendHardwareStats(&pending);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (GetRunningWWWConnectionCount() > 0 && std::chrono::steady_clock::now() < deadline)
            HostRunLoop::RunOneTurn(0.01);
        HardwareStats::ReleasePendingRequest(&pending);
        EXPECT_EQ(nullptr, pending);
    }

    TemporaryFolder m_Folder;
    HttpTestServer m_Server{true};
};

TEST_F(HardwareStatsReport, IsSentOnceAndOnlyWhenConfiguredEnabledAndInteractive)
{
    ScopedManager settings(kPlayerSettings);
    settings.As<PlayerSettings>().enableHWStatistics = true;
    settings.As<PlayerSettings>().iPhoneBundleIdentifier = "com.example.home";

    // Unconfigured: nothing goes out and nothing is remembered.
    SendAndSettle();
    EXPECT_EQ(0, m_Server.RequestCount());
    EXPECT_FALSE(GetPrefBoolYesNo("StatsDone", false));

    Configure();
    // Off in the settings, or a batch-mode run.
    settings.As<PlayerSettings>().enableHWStatistics = false;
    SendAndSettle();
    settings.As<PlayerSettings>().enableHWStatistics = true;
    const char* batch[] = {"player", "-batchmode"};
    SetCommandLine(2, batch);
    SendAndSettle();
    EXPECT_EQ(0, m_Server.RequestCount());
    EXPECT_FALSE(GetPrefBoolYesNo("StatsDone", false));

    const char* interactive[] = {"player"};
    SetCommandLine(1, interactive);
    SendAndSettle();
    EXPECT_TRUE(GetPrefBoolYesNo("StatsDone", false));
    ASSERT_EQ(1, m_Server.RequestCount());
    const HttpTestRequest sent = m_Server.Requests()[0];
    EXPECT_EQ("POST", sent.method);
    EXPECT_EQ("/HWStats.cgi", sent.path);
    EXPECT_EQ("application/x-www-form-urlencoded", sent.headers.at("content-type"));
    const std::string form(sent.body.begin(), sent.body.end());
    EXPECT_EQ(0u, form.find("os="));
    EXPECT_NE(std::string::npos, form.find("&appId=com.example.home&uuid=&model="));

    // Once per installation.
    SendAndSettle();
    EXPECT_EQ(1, m_Server.RequestCount());
}

TEST_F(HardwareStatsReport, AFailedSendIsNotRepeatedAndPlainHttpIsRefused)
{
    ScopedManager settings(kPlayerSettings);
    settings.As<PlayerSettings>().enableHWStatistics = true;
    SetHardwareStatsSecret("0123456789012345678901234567");
    // Over plain http the report is never sent.
    SetHardwareStatsEndpoint("http://127.0.0.1:" + std::to_string(m_Server.Port()) + "/HWStats.cgi");
    SendAndSettle();
    EXPECT_FALSE(GetPrefBoolYesNo("StatsDone", false));
    // A text of the wrong length is no configuration either.
    SetHardwareStatsEndpoint(m_Server.URL("/HWStats.cgi"));
    SetHardwareStatsSecret("short");
    SendAndSettle();
    EXPECT_EQ(0, m_Server.RequestCount());

    // Untrusted: the send fails, and the preference keeps it from being tried again.
    SetHardwareStatsSecret("0123456789012345678901234567");
    SetWWWAcceptedServerCertificates({});
    SendAndSettle();
    EXPECT_TRUE(GetPrefBoolYesNo("StatsDone", false));
    SetWWWAcceptedServerCertificates({m_Server.CertificatePEM()});
    SendAndSettle();
    for (const HttpTestRequest& request : m_Server.Requests())
        EXPECT_TRUE(request.method.empty()) << "a request got through: " << request.path;
}
} // namespace
