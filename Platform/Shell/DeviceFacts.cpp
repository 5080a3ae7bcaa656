#include "Platform/Shell/DeviceFacts.h"

#include "Platform/Shell/DeviceInfo.h"

#include <cstdlib>
#include <cstring>

namespace
{
int gGenerationOverride = -1;
std::string gVersionOverride;
int gDisplayCountOverride = -1;

const std::string& PlatformVersion()
{
    static const std::string version = "7.0";
    return version;
}

// The next numeric part of a version text, advancing past it and its dot.
long NextPart(const char*& p)
{
    if (p == nullptr || *p == '\0')
        return 0;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    p = end;
    while (*p != '\0' && *p != '.')
        ++p;
    if (*p == '.')
        ++p;
    return value;
}
} // namespace

int DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return kDeviceGenerationUnknown;
    const char kPrefix[] = "iPad2,";
    if (std::strncmp(model, kPrefix, sizeof(kPrefix) - 1) == 0)
    {
        const char* number = model + sizeof(kPrefix) - 1;
        if (*number >= '0' && *number <= '9' && std::strtol(number, nullptr, 10) < 5)
            return kDeviceGenerationiPad2Gen;
    }
    return kDeviceGenerationUnknown;
}

int GetDeviceGeneration()
{
    if (gGenerationOverride >= 0)
        return gGenerationOverride;
    static const int generation = DeviceGenerationFromModel(GetDeviceModelString());
    return generation;
}

int CompareVersionStrings(const char* a, const char* b)
{
    while ((a != nullptr && *a != '\0') || (b != nullptr && *b != '\0'))
    {
        const long x = NextPart(a);
        const long y = NextPart(b);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

const std::string& GetSystemVersion()
{
    return gVersionOverride.empty() ? PlatformVersion() : gVersionOverride;
}

bool IsSystemVersionInRange(const char* low, const char* high)
{
    const char* version = GetSystemVersion().c_str();
    return CompareVersionStrings(version, low) >= 0 && CompareVersionStrings(version, high) < 0;
}

int GetDisplayCount()
{
    return gDisplayCountOverride >= 1 ? gDisplayCountOverride : 1;
}

void SetDeviceGenerationForTests(int generation)
{
    gGenerationOverride = generation;
}

void SetSystemVersionForTests(const std::string& version)
{
    gVersionOverride = version;
}

void SetDisplayCountForTests(int count)
{
    gDisplayCountOverride = count;
}
