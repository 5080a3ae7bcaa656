#pragma once
// What the device says about itself, for the system-information bindings and the statistics
// report. On Linux: the machine type from uname for the model ("x86_64"), the host name for the
// device name, the kernel's name and release for the system, the first "model name" of
// /proc/cpuinfo for the processor, the physical pages for the memory. Each value is worked out
// once and kept. Main thread.

#include <string>

const char* GetDeviceModelString();
const char* GetDeviceName();
// A random identifier made on first use and kept beside the player preferences (readable by the
// owner only), so that it stays the same across runs; a fresh one each run when it cannot be kept.
const char* GetDeviceUniqueIdentifier();
void GetOperatingSystemString(std::string& out);
// "UNKNOWN" when the system gives no description.
void GetProcessorTypeString(std::string& out);
int GetPhysicalMemoryMB();
// Only a phone model vibrates.
bool SupportsVibration();
bool IsGyroscopeAvailable();
