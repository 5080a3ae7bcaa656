#include "Classes/Varav/HardwareStats.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>

#include "Platform/Shell/ApplicationDelegate.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Streaming/WWW.h"

struct HardwareStatsRequest
{
    WWW* request;
};

namespace
{
const char* const kStatsDoneKey = "StatsDone";
const size_t kSecretLength = 28;

std::string gEndpoint;
std::string gSecret;
std::string gDeviceIdentifier;

std::string MD5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i)
    {
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

void SendReport(HardwareStatsRequest** pending)
{
    if (pending == nullptr || !IsInteractiveRun())
        return;
    // Unconfigured, nothing is sent and nothing is remembered.
    if (gEndpoint.compare(0, 8, "https://") != 0 || gSecret.size() != kSecretLength)
        return;
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    if (settings == nullptr || !settings->enableHWStatistics || GetPrefBoolYesNo(kStatsDoneKey, false))
        return;
    // Before anything goes out: a failed send is not tried again.
    SetPrefBoolYesNo(kStatsDoneKey, true);
    SynchronizeUserDefaults();
    const HardwareStatsFacts facts = CollectHardwareStatsFacts();
    const std::string form = BuildHardwareStatsForm(facts, gSecret);
    WWWHeaders headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    WWW* request = CreateWWWRequest(gEndpoint, reinterpret_cast<const uint8_t*>(form.data()), int(form.size()), headers,
                                    false, 0, 0);
    if (request != nullptr)
        *pending = new HardwareStatsRequest{request};
}

void ReleaseReport(HardwareStatsRequest** pending)
{
    if (pending == nullptr || *pending == nullptr)
        return;
    (*pending)->request->Release();
    delete *pending;
    *pending = nullptr;
}
}

std::string FormEscape(const std::string& text)
{
    static const char kReserved[] = "@&;:<>=?\"'/\\!#%+";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
    {
        if (c == ' ')
            out += '+';
        else if (c < 0x20 || c > 0x7E || std::strchr(kReserved, c) != nullptr)
        {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02x", c);
            out += escaped;
        }
        else
            out += char(c);
    }
    return out;
}

std::string RemoveDriverText(const std::string& version, const std::string& driver)
{
    std::string shortened = version;
    if (driver.empty())
        return shortened;
    const size_t at = shortened.find(driver);
    if (at != std::string::npos && at >= 2)
        shortened.erase(at - 1, driver.size() + 1);
    return shortened;
}

int HardwareStatsFlags(const HardwareStatsFacts& facts)
{
    int flags = (1 << 6) | (1 << 7) | (1 << 11);
    if (facts.hasBuildSettings)
        flags |= 2;
    if (facts.depthTextures)
        flags |= 1 << 24;
    if (facts.nativeShadowMaps)
        flags |= 1 << 25;
    return flags;
}

std::string BuildHardwareStatsForm(const HardwareStatsFacts& facts, const std::string& secret)
{
    const std::string hash = MD5Hex(secret + facts.deviceIdentifier + facts.operatingSystem + facts.processorType +
                                    facts.renderer + facts.vendor + facts.version);
    char screen[64];
    std::snprintf(screen, sizeof(screen), "%u x %u", facts.screenWidth, facts.screenHeight);
    std::string form;
    form += "os=" + FormEscape(facts.operatingSystem);
    form += "&cpu=" + FormEscape(facts.processorType);
    form += "&gfxname=" + FormEscape(facts.renderer);
    form += "&gfxvendor=" + FormEscape(facts.vendor);
    form += "&gfxversion=" + FormEscape(facts.version);
    form += "&gfxdriver=" + FormEscape(facts.driver);
    form += "&cpucount=" + std::to_string(facts.processorCount);
    form += "&ram=" + std::to_string(facts.memoryMB);
    form += "&vram=" + std::to_string(int(facts.videoMemoryMB));
    form += "&screen=" + FormEscape(screen);
    form += "&platform=" + std::to_string(facts.platform);
    form += "&flags=" + std::to_string(HardwareStatsFlags(facts));
    form += "&hash=" + hash;
    form += "&appId=" + FormEscape(facts.bundleIdentifier);
    form += "&uuid=" + facts.deviceIdentifier;
    form += "&model=" + facts.model;
    form += "&varav=" + std::string(kVaravVersion);
    form += "&build=" + (facts.hasBuildSettings ? facts.buildVersion : std::string("0.0.0"));
    return form;
}

void SetHardwareStatsEndpoint(const std::string& url) { gEndpoint = url; }
void SetHardwareStatsSecret(const std::string& text) { gSecret = text; }
void SetHardwareStatsDeviceIdentifier(const std::string& text) { gDeviceIdentifier = text; }

HardwareStatsFacts CollectHardwareStatsFacts()
{
    HardwareStatsFacts facts;
    GetOperatingSystemString(facts.operatingSystem);
    GetProcessorTypeString(facts.processorType);
    facts.renderer = g_GraphicsCaps.rendererName;
    facts.vendor = g_GraphicsCaps.vendorName;
    facts.driver = g_GraphicsCaps.driverVersionName;
    facts.version = RemoveDriverText(g_GraphicsCaps.versionName, facts.driver);
    facts.processorCount = GetProcessorCount();
    facts.memoryMB = GetPhysicalMemoryMB();
    facts.videoMemoryMB = g_GraphicsCaps.videoMemoryMB;
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        facts.screenWidth = unsigned(screen->GetWidth());
        facts.screenHeight = unsigned(screen->GetHeight());
    }
    if (BuildSettings* build = GetBuildSettingsIfLoaded())
    {
        facts.hasBuildSettings = true;
        facts.buildVersion = build->m_Version;
    }
    facts.depthTextures = g_GraphicsCaps.supportsDepthTextures;
    facts.nativeShadowMaps = g_GraphicsCaps.supportsShadowSamplers;
    if (PlayerSettings* settings = GetPlayerSettingsIfLoaded())
        facts.bundleIdentifier = settings->iPhoneBundleIdentifier;
    facts.deviceIdentifier = gDeviceIdentifier;
    facts.model = GetDeviceModelString();
    return facts;
}

void InstallHardwareStatsReport()
{
    SetHardwareStatsReport(&SendReport, &ReleaseReport);
}
