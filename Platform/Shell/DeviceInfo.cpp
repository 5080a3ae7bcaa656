#include "Platform/Shell/DeviceInfo.h"

#include <cstdio>
#include <random>
#include <string>
#include <fcntl.h>
#include <fstream>
#include <sys/utsname.h>
#include <unistd.h>

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"

#include "Platform/Shell/DeviceFacts.h"

namespace
{
std::string gModelString;
float (*gMainScreenScale)() = nullptr;

const utsname& SystemNames()
{
    static utsname names = [] {
        utsname n = {};
        if (uname(&n) != 0)
            n = utsname{};
        return n;
    }();
    return names;
}

bool IsIdentifier(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::string MakeIdentifier()
{
    unsigned char bytes[16] = {};
    std::random_device random;
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    // Version 4, variant 1.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += FormatString("%02X", bytes[i]);
    }
    return text;
}

std::string LoadOrMakeIdentifier()
{
    const std::string preferences = GetUserDefaultsPath();
    const std::string path = preferences.empty() ? std::string() : JoinPath(GetParentPath(preferences), "DeviceIdentifier");
    if (!path.empty())
    {
        std::ifstream stored(path);
        std::string text;
        // Copied out rather than moved: GCC 12 at -O1 reads the move of a short string read by
        // getline as out of its bounds.
        if (std::getline(stored, text) && IsIdentifier(text))
            return std::string(text.data(), text.size());
    }
    const std::string made = MakeIdentifier();
    if (!path.empty() && (IsDirectoryCreated(GetParentPath(path)) || CreateDirectoryRecursive(GetParentPath(path))))
    {
        // Written whole beside its place and then moved into it: a stop half way leaves no part of an
        // identifier under its name.
        const std::string partial = path + ".partial";
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            const std::string line = made + "\n";
            bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
            written = ::close(fd) == 0 && written;
            if (!written || std::rename(partial.c_str(), path.c_str()) != 0)
                ::unlink(partial.c_str());
        }
    }
    return made;
}
}

const char* GetDeviceModelString()
{
    return gModelString.empty() ? SystemNames().machine : gModelString.c_str();
}

void SetDeviceModelString(const std::string& model)
{
    gModelString = model;
}

const char* GetDeviceName()
{
    return SystemNames().nodename;
}

const char* GetDeviceUniqueIdentifier()
{
    static const std::string identifier = LoadOrMakeIdentifier();
    return identifier.c_str();
}

const char* GetVendorIdentifier()
{
    return GetDeviceUniqueIdentifier();
}

const char* GetAdvertisingIdentifier()
{
    return nullptr;
}

bool IsAdvertisingTrackingEnabled()
{
    return false;
}

void SetMainScreenScaleQuery(float (*scale)())
{
    gMainScreenScale = scale;
}

float GetDeviceDPI()
{
    float dpi = 160.0f;
    if (StrNCmpPrefix(GetDeviceModelString(), "iPad"))
        dpi = GetDeviceGeneration() == kDeviceGenerationiPadMini1Gen ? 163.0f : 130.0f;
    return gMainScreenScale != nullptr ? dpi * gMainScreenScale() : dpi;
}

void TargetRenderingSizeFor(int setting, int generation, int systemWidth, int systemHeight, int* width, int* height)
{
    const struct
    {
        int setting;
        int width;
        int height;
    } kFixed[] = {{5, 320, 480}, {6, 640, 960}, {7, 768, 1024}};
    for (const auto& fixed : kFixed)
        if (setting == fixed.setting)
        {
            *width = fixed.width;
            *height = fixed.height;
            return;
        }
    float factor = 1.0f;
    if (setting == 3)
        factor = generation == kDeviceGenerationiPhone4 ? 0.6f : generation == 7 ? 0.5f : 0.75f;
    else if (setting == 4)
        factor = generation == kDeviceGenerationiPhone4 ? 0.8f : generation == 7 ? 0.75f : 1.0f;
    *width = static_cast<int>(static_cast<float>(systemWidth) * factor);
    *height = static_cast<int>(static_cast<float>(systemHeight) * factor);
}

void GetOperatingSystemString(std::string& out)
{
    out = FormatString("%s %s", SystemNames().sysname, SystemNames().release);
}

void GetProcessorTypeString(std::string& out)
{
    static const std::string description = [] {
        std::ifstream cpuinfo("/proc/cpuinfo");
        std::string line;
        while (std::getline(cpuinfo, line))
            if (line.rfind("model name", 0) == 0)
            {
                const size_t colon = line.find(':');
                if (colon != std::string::npos && colon + 2 <= line.size())
                {
                    const std::string value = line.substr(colon + 2);
                    if (!value.empty())
                        return value;
                }
            }
        return std::string("UNKNOWN");
    }();
    out = description;
}

int GetPhysicalMemoryMB()
{
    static const int megabytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    }();
    return megabytes;
}

bool SupportsVibration()
{
    return StrNCmpPrefix(GetDeviceModelString(), "iPhone");
}

bool IsGyroscopeAvailable()
{
    return false;
}
