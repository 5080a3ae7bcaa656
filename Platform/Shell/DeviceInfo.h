#pragma once
// What the device says about itself, for the system-information bindings and the statistics
// report. On Linux: the model string is a setting, the machine type from uname ("x86_64") until
// set (a model such as "iPhone3,1" gives its generation and DPI); the host name for the
// device name, the kernel's name and release for the system, the first "model name" of
// /proc/cpuinfo for the processor, the physical pages for the memory. Each value is worked out
// once and kept. Main thread.

#include <string>

const char* GetDeviceModelString();
// An empty model returns to the machine type.
void SetDeviceModelString(const std::string& model);
const char* GetDeviceName();
// A random identifier made on first use and kept beside the player preferences (readable by the
// owner only), so that it stays the same across runs; a fresh one each run when it cannot be kept.
const char* GetDeviceUniqueIdentifier();
// The same stored identifier.
const char* GetVendorIdentifier();
// There is no advertising service on this host: no identifier, no tracking.
const char* GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();

// 160 for models that are not an "iPad", for those 130, or 163 for generation 15; times the main
// screen's scale, which the shell's screens report once they exist (1 until then).
float GetDeviceDPI();
void SetMainScreenScaleQuery(float (*scale)());

// The size the engine renders at for a targetResolution setting on a system buffer of the given
// size: 5, 6 and 7 are fixed sizes; 3 and 4 scale by the generation; others keep the system size.
void TargetRenderingSizeFor(int setting, int generation, int systemWidth, int systemHeight, int* width, int* height);
void GetOperatingSystemString(std::string& out);
// "UNKNOWN" when the system gives no description.
void GetProcessorTypeString(std::string& out);
int GetPhysicalMemoryMB();
// Only a phone model vibrates.
bool SupportsVibration();
bool IsGyroscopeAvailable();
