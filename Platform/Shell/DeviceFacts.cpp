#include "Platform/Shell/DeviceFacts.h"

#include "Platform/Shell/DeviceInfo.h"

#include <cstdlib>
#include <cstring>

namespace
{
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
    static const struct
    {
        const char* name;
        int generation;
    } kExact[] = {{"iPhone2,1", 3}, {"iPod1,1", 4}, {"iPod2,1", 5}, {"iPod3,1", 6}, {"iPod4,1", 9}, {"iPad1,1", 7}};
    for (const auto& entry : kExact)
        if (std::strcmp(model, entry.name) == 0)
            return entry.generation;
    // A family splits at the number after its comma; a family without a split has one code.
    static const struct
    {
        const char* prefix;
        int below;
        int lower;
        int upper;
    } kFamilies[] = {{"iPhone3,", 0, 8, 8},    {"iPhone4,", 0, 11, 11}, {"iPhone5,", 3, 13, 17}, {"iPhone6,", 0, 18, 18},
                     {"iPod5,", 0, 14, 14},    {"iPad2,", 5, 10, 15},   {"iPad3,", 4, 12, 16},   {"iPad4,", 4, 19, 20}};
    for (const auto& family : kFamilies)
    {
        const size_t length = std::strlen(family.prefix);
        if (std::strncmp(model, family.prefix, length) != 0)
            continue;
        if (family.below == 0)
            return family.lower;
        const long number = std::strtol(model + length, nullptr, 10);
        return number < family.below ? family.lower : family.upper;
    }
    if (std::strncmp(model, "iPhone", 6) == 0)
        return kDeviceGenerationiPhoneUnknown;
    if (std::strncmp(model, "iPad", 4) == 0)
        return kDeviceGenerationiPadUnknown;
    if (std::strncmp(model, "iPod", 4) == 0)
        return kDeviceGenerationiPodTouchUnknown;
    return kDeviceGenerationUnknown;
}

int GetDeviceGeneration()
{
    return DeviceGenerationFromModel(GetDeviceModelString());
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

void SetSystemVersion(const std::string& version)
{
    gVersionOverride = version;
}

void SetDisplayCount(int count)
{
    gDisplayCountOverride = count;
}
