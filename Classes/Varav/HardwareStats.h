#pragma once
// The one-time hardware-statistics report: a form-encoded POST of the device's hardware, signed
// with an MD5 hash, sent once per installation (the "StatsDone" preference) and never read back.
//
// Nothing is sent unless configured: the endpoint (an https URL, verified like every request)
// and the 28-character text mixed into the hash are settings with empty defaults, and the
// device identifier in the form stays empty unless one is configured too.

#include <string>

struct HardwareStatsFacts
{
    std::string operatingSystem; // "<system name> <version>"
    std::string processorType;
    std::string renderer;
    std::string vendor;
    std::string version;
    std::string driver;
    int processorCount = 0;
    int memoryMB = 0;
    float videoMemoryMB = 0.0f;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    int platform = 8;
    bool hasBuildSettings = false;
    std::string buildVersion;
    bool depthTextures = false;
    bool nativeShadowMaps = false;
    std::string bundleIdentifier;
    std::string deviceIdentifier;
    std::string model;
};

// ' ' becomes '+'; control bytes, bytes above 0x7E and @&;:<>=?"'/\!#%+ become "%xx" (lower case).
std::string FormEscape(const std::string& text);
// The version text without the driver text and the one character before it, when the driver
// text stands at position 2 or later.
std::string RemoveDriverText(const std::string& version, const std::string& driver);
int HardwareStatsFlags(const HardwareStatsFacts& facts);
// The form in its field order; the version in the facts is taken as already shortened.
std::string BuildHardwareStatsForm(const HardwareStatsFacts& facts, const std::string& secret);

void SetHardwareStatsEndpoint(const std::string& url);
void SetHardwareStatsSecret(const std::string& text);
void SetHardwareStatsDeviceIdentifier(const std::string& text);

// What the engine knows of this device now.
HardwareStatsFacts CollectHardwareStatsFacts();

// Installs the report behind the player's SendHardwareStats and ReleasePendingRequest.
void InstallHardwareStatsReport();
