#pragma once
// Fixed answers that describe this player to scripts and to the engine. The values are those of
// the handheld player the data is built for, whatever machine the player runs on.

enum
{
    // The platform code of this player; codes 3 and 5 are the web players.
    kRuntimePlatform = 8,
    // DeviceType: handheld.
    kDeviceTypeHandheld = 1
};

inline int GetRuntimePlatform() { return kRuntimePlatform; }
inline bool IsWebPlayerPlatform(int platform) { return platform == 3 || platform == 5; }

namespace SystemInfo
{
inline int SupportsAccelerometer() { return 1; }
inline int SupportsLocationService() { return 1; }
inline int GetDeviceType() { return kDeviceTypeHandheld; }
} // namespace SystemInfo
