#pragma once
// Facts about the device that the graphics start-up and the cameras read: the device generation
// (from the model string, Platform/Shell/DeviceInfo), the system version compared against ranges,
// and the number of displays.
//
// The system version on Linux stands for the platform level the engine targets, a setting ("7.0"
// unless set, which allows OpenGL ES 3.0 contexts); it is not the kernel's release.

#include <string>

enum
{
    kDeviceGenerationUnknown = 0,
    kDeviceGenerationiPhone3G = 3,
    kDeviceGenerationiPhone4 = 8,
    // Models whose identifier begins with "iPad2," followed by a number below 5.
    kDeviceGenerationiPad2Gen = 10,
    kDeviceGenerationiPadMini1Gen = 15,
    kDeviceGenerationiPhoneUnknown = 10001,
    kDeviceGenerationiPadUnknown = 10002,
    kDeviceGenerationiPodTouchUnknown = 10003
};

// The generation of the current model string.
int GetDeviceGeneration();
// The generation code of a model identifier: exact names first, then families by the number after
// the comma, then any other phone, tablet or player, else 0.
int DeviceGenerationFromModel(const char* model);
// The system version compares, numerically part by part, at least equal to low and below high.
bool IsSystemVersionInRange(const char* low, const char* high);
// Negative, zero or positive as a compares below, equal to or above b, part by part ("4.3" < "4.10";
// missing parts count as 0).
int CompareVersionStrings(const char* a, const char* b);
const std::string& GetSystemVersion();
// At least 1.
int GetDisplayCount();

// An empty version returns to "7.0".
void SetSystemVersion(const std::string& version);
// The display manager's count as screens connect and disconnect; below 1 returns to the one main display.
void SetDisplayCount(int count);
