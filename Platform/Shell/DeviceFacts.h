#pragma once
// Facts about the device that the graphics start-up and the cameras read: the device generation
// (from the hardware model), the system version compared against ranges, and the number of
// displays. Tests may set each one; until then each is worked out from the machine.
//
// The system version on Linux stands for the platform level the engine targets, "7.0", which
// allows OpenGL ES 3.0 contexts; it is not the kernel's release.

#include <string>

enum
{
    kDeviceGenerationUnknown = 0,
    // Models whose identifier begins with "iPad2," followed by a number below 5.
    kDeviceGenerationiPad2Gen = 10
};

// Derived once from the hardware model identifier.
int GetDeviceGeneration();
// The generation code of a model identifier.
int DeviceGenerationFromModel(const char* model);
// The system version compares, numerically part by part, at least equal to low and below high.
bool IsSystemVersionInRange(const char* low, const char* high);
// Negative, zero or positive as a compares below, equal to or above b, part by part ("4.3" < "4.10";
// missing parts count as 0).
int CompareVersionStrings(const char* a, const char* b);
const std::string& GetSystemVersion();
// At least 1.
int GetDisplayCount();

// For tests: a negative generation or display count, or an empty version, returns to the derived value.
void SetDeviceGenerationForTests(int generation);
void SetSystemVersionForTests(const std::string& version);
void SetDisplayCountForTests(int count);
