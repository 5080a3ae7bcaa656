#pragma once
// Device output over OpenAL Soft: one streaming source whose queue of float buffers the mixer
// thread keeps full. Private to the kit; the only file that speaks OpenAL is AudioKitDevice.cpp.

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
// Mixes frames of the system's output channels into out.
typedef void (*DeviceMixFunction)(void* context, unsigned frames, float* out);

class DeviceOutput
{
public:
    // The playback devices OpenAL lists.
    static int CountDevices();
    // Null with the reason in result when the device or its format cannot be had.
    static DeviceOutput* Open(bool loopback, int rate, int channels, unsigned blockFrames, int bufferCount, Result* result);
    ~DeviceOutput();

    // The ALCdevice.
    void* GetHandle() const;
    // Refills every buffer the source has played with freshly mixed blocks and keeps the source
    // playing. Called on the mixer thread only.
    void Feed(DeviceMixFunction mix, void* context);
    // The mixer thread lets go of the device before it ends.
    void LeaveThread();

private:
    DeviceOutput() = default;
    struct State;
    State* m_State = nullptr;
};

// OpenAL Soft's capture devices as record drivers: 16-bit mono at 8000 to 48000 Hz, a second of
// captured sound held by the device between reads.
class CaptureDrivers
{
public:
    // The capture devices OpenAL lists now; each call lists them again.
    static int Count();
    // The device of that index, made once per index and owned by the set; null past the count.
    RecordDriver* Get(int index);
    ~CaptureDrivers();

private:
    struct Driver;
    Driver** m_Drivers = nullptr;
    int m_Count = 0;
};
}
