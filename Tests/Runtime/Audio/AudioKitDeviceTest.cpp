// Device output through OpenAL Soft's loopback device: the mixer thread feeds the source's queue
// and the test renders what OpenAL makes of it.

#include <gtest/gtest.h>

#define AL_ALEXT_PROTOTYPES 1
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitDevice.h"
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Runtime/Core/Threads/KeptStackThread.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"

using namespace AudioKit;

namespace
{
const int kRate = 48000;
const unsigned kBlock = 1024;

// A 1 kHz tone, half a sample off zero so that no sample of it is silent.
std::vector<float> Tone()
{
    std::vector<float> period;
    for (int i = 0; i < kRate / 1000; ++i)
        period.push_back(0.5f * float(std::sin(2.0 * M_PI * (double(i) + 0.5) / double(kRate / 1000))));
    return period;
}

// Releases the system however the case ends, so that no output thread outlives it.
struct Started
{
    System* system;
    ~Started() { system->release(); }
    System* operator->() { return system; }
    System& operator*() { return *system; }
};

System* StartSystem(int output)
{
    System* system = nullptr;
    EXPECT_EQ(kOK, System_Create(&system));
    EXPECT_EQ(kOK, system->setOutput(output));
    EXPECT_EQ(kOK, system->setSoftwareFormat(kRate, kFormatPCM16, 0, 8, 1));
    EXPECT_EQ(kOK, system->setDSPBufferSize(kBlock, 4));
    EXPECT_EQ(kOK, system->init(8, 0, nullptr));
    return system;
}
}

TEST(AudioKitDevice, AToneThroughTheLoopbackDeviceGivesTheManualOutputsSamples)
{
    const unsigned frames = 8192;
    std::vector<float> expected;
    Channel* channel = nullptr;
    {
        Started manual{StartSystem(kOutputManual)};
        ASSERT_EQ(kOK, manual->playSound(-1, MakeFloatSound(*manual, Tone(), 1, kRate), false, &channel));
        expected = MixStereo(*manual, frames);
    }

    Started device{StartSystem(kOutputDeviceLoopback)};
    int output = -1;
    device->getOutput(&output);
    ASSERT_EQ(kOutputDeviceLoopback, output);
    void* handle = nullptr;
    device->getOutputHandle(&handle);
    ASSERT_NE(nullptr, handle);
    ASSERT_EQ(kOK, device->playSound(-1, MakeFloatSound(*device, Tone(), 1, kRate), false, &channel));

    // Every mixed block is queued before the next is mixed, and the source plays from its first
    // block on, so rendering with more than a block and a step left behind the clock never runs
    // the queue dry (a source whose queue ends with a render stops there) and every render is one
    // the source plays. What comes before the tone (blocks mixed before it began) is silence.
    const unsigned step = 256;
    std::vector<float> rendered;
    uint64_t taken = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    size_t first = size_t(-1);
    while (first == size_t(-1) || rendered.size() < (first + frames) * 2)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the mixer thread stopped feeding the device";
        if (DSPClock(*device) < taken + 2 * step + kBlock)
        {
            std::this_thread::yield();
            continue;
        }
        std::vector<float> part(step * 2);
        alcRenderSamplesSOFT(static_cast<ALCdevice*>(handle), part.data(), ALCsizei(step));
        rendered.insert(rendered.end(), part.begin(), part.end());
        taken += step;
        if (first == size_t(-1))
            for (size_t i = 0; i < rendered.size(); i += 2)
                if (rendered[i] != 0.0f)
                {
                    first = i / 2;
                    break;
                }
    }

    for (size_t i = 0; i < size_t(frames) * 2; ++i)
        ASSERT_NEAR(expected[i], rendered[first * 2 + i], 1e-6f) << "sample " << i;
}

namespace
{
// Fills each block with its own number and, from the second block of a turn on, renders a step
// of the device while the block is being mixed: what the source has started playing by then.
struct RenderingMix
{
    void* device = nullptr;
    int blocks = 0;
    int turnBegan = 0;
    std::vector<float> heard;

    static void Mix(void* context, unsigned frames, float* out)
    {
        auto& self = *static_cast<RenderingMix*>(context);
        ++self.blocks;
        if (self.blocks > self.turnBegan + 1)
        {
            std::vector<float> part(2 * 64);
            alcRenderSamplesSOFT(static_cast<ALCdevice*>(self.device), part.data(), 64);
            self.heard.insert(self.heard.end(), part.begin(), part.end());
        }
        std::fill(out, out + 2 * frames, 0.125f * float(self.blocks));
    }
};
}

// A slow mix must not hold back the start: whoever paces rendering by the clock of mixed blocks
// would otherwise render silence the source never plays and wait for blocks that only its own
// renders could free. Each turn that finds the source stopped starts it on its first block again.
TEST(AudioKitDevice, TheSourcePlaysItsFirstBlockWhileTheNextIsMixed)
{
    Result result = kOK;
    DeviceOutput* output = DeviceOutput::Open(true, kRate, 2, kBlock, 4, &result);
    ASSERT_EQ(kOK, result);
    ASSERT_NE(nullptr, output);
    RenderingMix mix;
    mix.device = output->GetHandle();
    output->Feed(&RenderingMix::Mix, &mix);
    EXPECT_EQ(4, mix.blocks);
    ASSERT_EQ(3u * 2 * 64, mix.heard.size());
    for (size_t i = 0; i < mix.heard.size(); ++i)
        ASSERT_NEAR(0.125f, mix.heard[i], 1e-6f) << "sample " << i;

    // Rendering past the whole queue stops the source; the next turn refills it and plays the
    // new first block before mixing the rest.
    std::vector<float> rest(2 * 4 * kBlock);
    alcRenderSamplesSOFT(static_cast<ALCdevice*>(mix.device), rest.data(), ALCsizei(4 * kBlock));
    mix.heard.clear();
    mix.turnBegan = mix.blocks;
    output->Feed(&RenderingMix::Mix, &mix);
    EXPECT_EQ(8, mix.blocks);
    ASSERT_EQ(3u * 2 * 64, mix.heard.size());
    for (size_t i = 0; i < mix.heard.size(); ++i)
        ASSERT_NEAR(0.125f * 5, mix.heard[i], 1e-6f) << "sample " << i;

    output->LeaveThread();
    output->~DeviceOutput();
    KitFree(output, kMemoryNormal);
}

TEST(AudioKitDevice, TheNoSoundOutputStartsWithoutADevice)
{
    Started system{StartSystem(kOutputNoSound)};
    int output = -1;
    system->getOutput(&output);
    EXPECT_EQ(kOutputNoSound, output);
    void* handle = this;
    system->getOutputHandle(&handle);
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(kErrUnsupported, system->mix(16, nullptr));
    Channel* channel = nullptr;
    EXPECT_EQ(kOK, system->playSound(-1, MakeFloatSound(*system, Tone(), 1, kRate), false, &channel));
    EXPECT_EQ(kOK, system->close());
}

// The output thread may attach to the scripting runtime: a stop parks it and the next start takes
// it again, so stopping and starting the output never starts a thread.
TEST(AudioKitDevice, AnOutputStoppedAndStartedAgainStartsNoThread)
{
    Started system{StartSystem(kOutputNoSound)};
    const int threads = GetKeptThreadCount();
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_EQ(kOK, system->close());
        ASSERT_EQ(kOK, system->init(8, 0, nullptr));
    }
    int output = -1;
    system->getOutput(&output);
    EXPECT_EQ(kOutputNoSound, output);
    EXPECT_EQ(threads, GetKeptThreadCount());
}

// The device opened ahead while the process starts belongs to the first device output alone: a
// loopback output leaves it, a later device output opens its own, and each closes only its own
// (a device closed twice is a use after free).
TEST(AudioKitDevice, TheDeviceOpenedAheadGoesToTheFirstDeviceOutputOnly)
{
    OpenOutputDeviceAhead();
    Result result = kOK;
    DeviceOutput* outputs[3] = {};
    const bool loopback[3] = {true, false, false};
    for (int i = 0; i < 3; ++i)
    {
        outputs[i] = DeviceOutput::Open(loopback[i], kRate, 2, kBlock, 4, &result);
        ASSERT_NE(nullptr, outputs[i]) << "output " << i << ": " << ErrorText(result);
    }
    EXPECT_NE(outputs[0]->GetHandle(), outputs[1]->GetHandle());
    EXPECT_NE(outputs[1]->GetHandle(), outputs[2]->GetHandle());
    for (DeviceOutput* output : outputs)
    {
        output->~DeviceOutput();
        KitFree(output, kMemoryNormal);
    }
}
