// Recording into clips: over the mixer on its manual output with synthetic record drivers (a
// ramp delivered as the clock moves), and over the recording kit for what reaches the kit when a
// step fails.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"
#include "Tests/Runtime/Audio/RecordingAudioKit.h"
#include "Tests/Runtime/Audio/SyntheticRecordDriver.h"

using namespace AudioKit;

namespace
{
// Looks for the text anywhere in a line, so callers can pass just the part of a message they care
// about.
bool RecordingLogHas(const AudioTestScope& scope, const std::string& text)
{
    for (const std::string& line : scope.Log())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

int OutputRate(AudioManager& manager)
{
    // Only the rate is wanted, so the other outputs are passed as null.
    int rate = 0;
    manager.GetSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

// Mixes the given seconds of output, as the device would while time passes.
void MixSeconds(AudioManager& manager, double seconds)
{
    // Adding 0.5 rounds to the nearest frame. Without it a product that falls just short of a
    // whole number, as decimal fractions of a second can, would lose a frame and shift the
    // recorded position.
    manager.GetSystem()->mix(unsigned(seconds * OutputRate(manager) + 0.5), nullptr);
}

// Counts the clip objects that exist at this moment. Tests compare the count before and after a
// failed start to show that no half-made clip was left behind.
size_t ClipCount()
{
    std::vector<Object*> clips;
    Object::FindAllDerivedObjectPointers(AudioClip::kClassID, &clips, false);
    return clips.size();
}

// The microphone refused: consent asked for, and no answer given.
struct MicrophoneRefused
{
    MicrophoneRefused()
    {
        // The consent flag is static and outlives the test, so the destructor has to grant it
        // again. Reset follows each change so that an answer held by the authorization manager
        // does not outlast the flag it was based on.
        UserAuthorizationManager::SetCaptureConsentGranted(false);
        GetUserAuthorizationManager().Reset();
    }
    ~MicrophoneRefused()
    {
        UserAuthorizationManager::SetCaptureConsentGranted(true);
        GetUserAuthorizationManager().Reset();
    }
};
} // namespace

TEST(AudioRecording, DevicesAreListedUnderUniqueNamesThatMapBackToTheirDrivers)
{
    // The drivers are declared before the scope and so are destroyed after it, which keeps them
    // alive for as long as the manager and its kit may use them.
    SyntheticRecordDrivers drivers({"X", "Y", "X", "X"});
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    // The first holder of a name keeps it, and later ones get a counter: the second X becomes X 1
    // and the third X 2. The list keeps driver order, so a name's place in it is its driver index,
    // 3 for X 2.
    EXPECT_EQ((std::vector<std::string>{"X", "Y", "X 1", "X 2"}), manager.GetRecordDevices());
    EXPECT_EQ(3, manager.GetRecordDeviceIndex("X 2"));
    EXPECT_EQ(2, manager.GetRecordDeviceIndex("X 1"));
    // Unknown and empty names both fall back to device 0. The recording below goes through that
    // fallback, so driver 0 must run and driver 3 must stay idle.
    EXPECT_EQ(0, manager.GetRecordDeviceIndex("not listed"));
    EXPECT_EQ(0, manager.GetRecordDeviceIndex(""));

    AudioClip* clip = manager.StartRecording(manager.GetRecordDeviceIndex("not listed"), false, 1, 8000);
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(drivers[0].Running());
    EXPECT_FALSE(drivers[3].Running());
    EXPECT_TRUE(manager.IsRecording(0));
    EXPECT_FALSE(manager.IsRecording(3));
}

TEST(AudioRecording, WithoutTheMicrophoneGrantNothingIsListedAndNothingRecords)
{
    SyntheticRecordDrivers drivers({"X"});
    AudioTestScope scope(AudioTestKit::Mixer);
    MicrophoneRefused refused;
    // Counted up front, because a refused start must return null and also leave no clip object
    // behind.
    const size_t clips = ClipCount();
    EXPECT_TRUE(scope.Manager().GetRecordDevices().empty());
    EXPECT_EQ(nullptr, scope.Manager().StartRecording(0, false, 1, 8000));
    EXPECT_FALSE(drivers[0].Running());
    EXPECT_EQ(clips, ClipCount());
}

TEST(AudioRecording, ALengthOrFrequencyBelowOneIsRefusedBeforeAnyClipIsMade)
{
    // Each row has one bad argument next to a good one, so the logged message can only come from
    // the argument under test. The negative length shows that the check covers more than zero.
    const struct
    {
        int length, frequency;
        const char* message;
    } cases[] = {{0, 44100, "Length of the recording must be greater than zero (0)"},
                 {-4, 44100, "Length of the recording must be greater than zero (0)"},
                 {10, 0, "Frequency must be greater than zero (0)"}};
    for (const auto& c : cases)
    {
        SyntheticRecordDrivers drivers({"X"});
        AudioTestScope scope(AudioTestKit::Mixer);
        const size_t clips = ClipCount();
        EXPECT_EQ(nullptr, scope.Manager().StartRecording(0, false, c.length, c.frequency)) << c.length << " " << c.frequency;
        EXPECT_TRUE(RecordingLogHas(scope, c.message)) << c.message;
        EXPECT_EQ(clips, ClipCount());
        EXPECT_FALSE(drivers[0].Running());
    }
}

TEST(AudioRecording, TheSoundsFormatAndSizeComeFromTheDriversCapabilityBits)
{
    // When several bits are set, 16 bit wins over float, 8 bit over 24 bit and 32 bit over float;
    // with no bits at all the sound is 16 bit. The sizes follow from 2 s at 8000 Hz, which is
    // 16000 mono samples: at 3 bytes each, 24 bit gives 48000.
    const struct
    {
        unsigned caps;
        int format;
        unsigned bytes;
    } cases[] = {{kRecordCapsPCMFloat, kFormatPCMFloat, 64000},
                 {kRecordCapsPCMFloat | kRecordCapsPCM16, kFormatPCM16, 32000},
                 {kRecordCapsPCM8 | kRecordCapsPCM24, kFormatPCM8, 16000},
                 {kRecordCapsPCM24, kFormatPCM24, 48000},
                 {kRecordCapsPCM32 | kRecordCapsPCMFloat, kFormatPCM32, 64000},
                 {0, kFormatPCM16, 32000}};
    for (const auto& c : cases)
    {
        SyntheticRecordDrivers drivers({"X"}, c.caps);
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioClip* clip = scope.Manager().StartRecording(0, false, 2, 8000);
        ASSERT_NE(nullptr, clip) << c.caps;
        int type = 0, format = 0, channels = 0, bits = 0;
        clip->GetSound()->getFormat(&type, &format, &channels, &bits);
        unsigned bytes = 0;
        clip->GetSound()->getLength(&bytes, kTimeUnitPCMBytes);
        EXPECT_EQ(c.format, format) << c.caps;
        EXPECT_EQ(1, channels);
        EXPECT_EQ(c.bytes, bytes) << c.caps;
        EXPECT_EQ(8000, drivers[0].Frequency());
        // The sample count is the same for every format; only the byte size changes with it.
        EXPECT_EQ(16000u, clip->GetSampleCount());
    }
}

TEST(AudioRecording, TheClipNamedMicrophoneReadsBackWhatTheDriverDeliveredAsTheClockMoved)
{
    for (unsigned caps : {unsigned(kRecordCapsPCM16), unsigned(kRecordCapsPCMFloat), unsigned(kRecordCapsPCM8)})
    {
        SyntheticRecordDrivers drivers({"X"}, caps);
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        AudioClip* clip = manager.StartRecording(0, false, 1, 8000);
        ASSERT_NE(nullptr, clip);
        EXPECT_STREQ("Microphone", clip->GetName());
        EXPECT_EQ(8000, clip->GetFrequency());
        EXPECT_EQ(1, clip->GetChannelCount());
        EXPECT_EQ(0, manager.GetRecordPosition(0));
        MixSeconds(manager, 0.1);
        // 0.1 s at 8000 Hz is 800 samples, and the further 0.15 s adds 1200 to reach 2000. The
        // position counts samples at the recording's rate, not output frames.
        EXPECT_EQ(800, manager.GetRecordPosition(0));
        MixSeconds(manager, 0.15);
        EXPECT_EQ(2000, manager.GetRecordPosition(0));

        // One sample more than was recorded is requested, and the buffer starts at 7. The last
        // element must therefore be overwritten with the clip's silence, not merely left alone.
        std::vector<float> data(2001, 7.0f);
        clip->GetData(data.data(), int(data.size()), 0);
        // Eight bits keep the ramp only to 1/128.
        const float tolerance = caps == kRecordCapsPCM8 ? 1.0f / 128.0f : 0.0f;
        // For 16 bit and float the tolerance is zero, so the ramp must come back exactly.
        for (int i = 0; i < 2000; ++i)
            ASSERT_NEAR(SyntheticRecordDriver::Ramp(uint64_t(i)), data[size_t(i)], tolerance) << caps << " at " << i;
        EXPECT_EQ(0.0f, data[2000]) << "not yet recorded";
    }
}

TEST(AudioRecording, ALoopingRecordingWrapsAndAnyOtherStopsAtTheEndOfItsClip)
{
    for (bool loop : {true, false})
    {
        SyntheticRecordDrivers drivers({"X"});
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        AudioClip* clip = manager.StartRecording(0, loop, 1, 8000);
        ASSERT_NE(nullptr, clip);
        // 1.25 s is 10000 samples into a clip of 8000. A looping recording wraps and stands at
        // 2000, while the other kind stops when the clip is full and reports position 0.
        MixSeconds(manager, 1.25);
        std::vector<float> data(8000);
        clip->GetData(data.data(), 8000, 0);
        EXPECT_EQ(loop, manager.IsRecording(0)) << loop;
        EXPECT_EQ(loop, drivers[0].Running()) << loop;
        EXPECT_EQ(loop ? 2000 : 0, manager.GetRecordPosition(0)) << loop;
        // A looping recording has written its second pass over the start.
        EXPECT_EQ(SyntheticRecordDriver::Ramp(loop ? 8000 + 1999 : 1999), data[1999]) << loop;
        // The second pass ends at index 1999, so the last sample still comes from the first pass
        // in both cases.
        EXPECT_EQ(SyntheticRecordDriver::Ramp(7999), data[7999]) << loop;
    }
}

TEST(AudioRecording, EndingReleasingOrClosingTheKitStopsTheRecording)
{
    SyntheticRecordDrivers drivers({"X"});
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();

    // Three ways of stopping are tried in turn on the same driver, each from a fresh looping
    // recording that would never end by itself.
    ASSERT_NE(nullptr, manager.StartRecording(0, true, 1, 8000));
    EXPECT_TRUE(manager.EndRecording(0));
    EXPECT_FALSE(manager.IsRecording(0));
    EXPECT_FALSE(drivers[0].Running());

    AudioClip* clip = manager.StartRecording(0, true, 1, 8000);
    ASSERT_NE(nullptr, clip);
    DeleteObject(clip);
    EXPECT_FALSE(manager.IsRecording(0));
    EXPECT_FALSE(drivers[0].Running());
    // Time moves on after the clip is gone; a driver still delivering would now be writing into a
    // sound that no longer exists.
    MixSeconds(manager, 0.5);

    ASSERT_NE(nullptr, manager.StartRecording(0, true, 1, 8000));
    manager.CloseAudioKit();
    EXPECT_FALSE(drivers[0].Running());
    // Starting the kit again must not revive the recording that closing it ended.
    manager.InitAudioKit();
    EXPECT_FALSE(manager.IsRecording(0));
}

TEST(AudioRecording, TheDeviceFrequencyRangeIsTheDriversAndAFailureIsLogged)
{
    SyntheticRecordDrivers drivers({"X"});
    AudioTestScope scope(AudioTestKit::Mixer);
    int low = -1, high = -1;
    scope.Manager().GetDeviceCaps(0, &low, &high);
    EXPECT_EQ(8000, low);
    EXPECT_EQ(48000, high);
    // The outputs are set to a value no driver reports, so the checks can tell untouched from
    // overwritten. Index 5 is out of range, as only driver 0 exists.
    low = high = -1;
    scope.Manager().GetDeviceCaps(5, &low, &high);
    EXPECT_EQ(-1, low) << "kept as the caller passed it";
    EXPECT_EQ(-1, high);
    EXPECT_TRUE(RecordingLogHas(scope, std::string("Failed to get record driver caps. result=37 (") + ErrorText(kErrInvalidParam) + ")"));
}

TEST(AudioRecording, AKitFailureIsLoggedWithItsCodeAndLeavesNoClip)
{
    // The rows follow the steps of a start: reading the capabilities, making the sound, starting
    // the driver. The later the failure, the more has to be undone, yet the clip count must come
    // out the same each time.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {{"getRecordDriverCaps", "Failed to get record driver caps"},
                 {"createSound", "Failed to create sound clip for recording"},
                 {"recordStart", "Starting Microphone failed"}};
    for (const auto& c : cases)
    {
        // Every row gets its own scope, and the failure is set once the scope is up, so it strikes
        // the recording calls and not the setup.
        AudioTestScope scope(AudioTestKit::Recording);
        const size_t clips = ClipCount();
        RecordingAudioKit::Fail(c.call, kErrOutputInit);
        EXPECT_EQ(nullptr, scope.Manager().StartRecording(0, false, 1, 8000)) << c.call;
        EXPECT_TRUE(RecordingLogHas(scope, std::string(c.message) + ". result=61 (" + ErrorText(kErrOutputInit) + ")")) << c.call;
        EXPECT_EQ(clips, ClipCount()) << c.call;
    }
    AudioTestScope scope(AudioTestKit::Recording);
    ASSERT_NE(nullptr, scope.Manager().StartRecording(0, true, 2, 8000));
    const std::vector<std::string> made = RecordingAudioKit::CallsStartingWith("createSound");
    ASSERT_EQ(1u, made.size());
    // Finding the text at position 0 makes this a prefix match: mode, type and size are fixed, and
    // whatever follows them in the record is left open.
    EXPECT_EQ(0u, made[0].find("createSound mode=0x448 type=0 size=136 ")) << made[0];
    // The record shows driver 0 and the loop flag as 1, so the caller's loop argument reaches the
    // kit.
    EXPECT_EQ((std::vector<std::string>{"recordStart 0 1"}), RecordingAudioKit::CallsStartingWith("recordStart"));
}

TEST(AudioRecording, ASoundPastTwoGigabytesIsRefusedBeforeTheKitIsAsked)
{
    AudioTestScope scope(AudioTestKit::Recording);
    const size_t clips = ClipCount();
    // In 16 bits this needs 100000 * 48000 * 2 = 9600000000 bytes. Cut to 32 bits that would be
    // 1010065408, which looks as if it fits, so the size has to be worked out in a wider type
    // before it is compared with the limit.
    EXPECT_EQ(nullptr, scope.Manager().StartRecording(0, false, 100000, 48000));
    EXPECT_TRUE(RecordingAudioKit::CallsStartingWith("createSound").empty());
    EXPECT_TRUE(RecordingAudioKit::CallsStartingWith("recordStart").empty());
    EXPECT_TRUE(RecordingLogHas(scope, "more than a sound can hold"));
    EXPECT_EQ(clips, ClipCount());
    // The largest that fits is asked for: 2^31 - 1 bytes would be, 22369 s at 48000 Hz in 16 bits
    // are 2147424000.
    ASSERT_NE(nullptr, scope.Manager().StartRecording(0, false, 22369, 48000));
    // One call in total: the refused start added none. A single second more would add 96000 bytes
    // and give 2147520000, past the limit of 2147483647.
    EXPECT_EQ(1u, RecordingAudioKit::CallsStartingWith("createSound").size());
}

// Without a manual output the mixer thread records in real time while the main thread asks.
TEST(AudioRecording, TheMixerThreadRecordsWhileTheMainThreadAsks)
{
    SyntheticRecordDrivers drivers({"X"});
    AudioTestScope scope(AudioTestKit::Mixer, false);
    // The output is chosen before the manager wakes, so that the mixer comes up on it and runs
    // without a sound device.
    SetDefaultOutput(kOutputNoSound);
    AudioManager& manager = scope.Manager();
    manager.AwakeAfterLoad(0);
    AudioClip* clip = manager.StartRecording(0, true, 1, 8000);
    ASSERT_NE(nullptr, clip);
    // Two passes take about 2 s of real time. The deadline leaves ample room for a slow machine,
    // yet turns a stalled mixer thread into a failure instead of an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (drivers[0].Delivered() < 16000 && std::chrono::steady_clock::now() < deadline)
    {
        // The position wraps with the clip, so however it falls between the two threads it must
        // stay below the 8000 samples of the clip.
        EXPECT_LT(manager.GetRecordPosition(0), 8000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(drivers[0].Delivered(), 16000u) << "two passes of a looping second";
    EXPECT_TRUE(manager.IsRecording(0));
    std::vector<float> data(8000);
    // The data is read while the recording still runs, so the buffer may hold the newer pass up to
    // some point and the older one after it.
    clip->GetData(data.data(), 8000, 0);
    EXPECT_TRUE(manager.EndRecording(0));
    EXPECT_FALSE(drivers[0].Running());
    // Each sample is the ramp at its place in one of the passes.
    const uint64_t passes = drivers[0].Delivered() / 8000 + 1;
    // Sample i of pass p is the ramp at i + 8000 * p. The driver has stopped, so the delivered
    // count is final: 16400 delivered gives passes = 3, and trying 0 to 3 covers every pass that
    // could have left a sample.
    for (int i = 0; i < 8000; ++i)
    {
        bool found = false;
        for (uint64_t pass = 0; pass <= passes && !found; ++pass)
            found = SyntheticRecordDriver::Ramp(uint64_t(i) + pass * 8000) == data[size_t(i)];
        ASSERT_TRUE(found) << "sample " << i << " is " << data[size_t(i)];
    }
}

TEST(AudioRecording, TheKitRecordsOnlyIntoAMonoSampleFromADriverItLists)
{
    SyntheticRecordDrivers drivers({std::string(300, 'n')});
    AudioTestScope scope(AudioTestKit::Mixer);
    System& system = *scope.Manager().GetSystem();
    // The name comes back cut to the buffer the manager hands over.
    const std::vector<std::string> devices = scope.Manager().GetRecordDevices();
    ASSERT_EQ(1u, devices.size());
    // Of the 300 characters the first 254 are kept; the long name is shortened rather than
    // refused.
    EXPECT_EQ(std::string(254, 'n'), devices[0]);

    // The two sounds differ only in their channel count, so the format error for the second can be
    // put down to that alone.
    Sound* mono = MakeFloatSound(system, std::vector<float>(64, 0.0f), 1, 8000, false);
    Sound* stereo = MakeFloatSound(system, std::vector<float>(64, 0.0f), 2, 8000, false);
    CreateSoundInfo info;
    // The stream is mono and 16 bit like a valid target, which leaves being a stream as the reason
    // for its refusal.
    info.length = 256;
    info.channels = 1;
    info.defaultFrequency = 8000;
    info.format = kFormatPCM16;
    Sound* stream = nullptr;
    ASSERT_EQ(kOK, system.createSound(nullptr, kModeOpenUser | kModeCreateStream, &info, &stream));
    // Driver 0 is the only one, so 1 and -1 sit just outside the range on either side. The row
    // that succeeds comes last on purpose: the checks below need its recording into the mono sound
    // still running.
    const struct
    {
        int driver;
        Sound* sound;
        Result result;
    } cases[] = {{1, mono, kErrInvalidParam}, {-1, mono, kErrInvalidParam}, {0, nullptr, kErrInvalidParam},
                 {0, stereo, kErrFormat},     {0, stream, kErrFormat},        {0, mono, kOK}};
    for (const auto& c : cases)
        EXPECT_EQ(c.result, system.recordStart(c.driver, c.sound, false)) << c.driver << " " << c.sound;
    bool recording = false;
    EXPECT_EQ(kOK, system.isRecording(0, &recording));
    EXPECT_TRUE(recording);
    EXPECT_EQ(kErrInvalidParam, system.isRecording(1, &recording));
    // A second start on the driver begins again from the start of the new sound.
    const uint64_t rate = uint64_t(OutputRate(scope.Manager()));
    // Rounds up to the first whole output frame at which 10 samples are due. At 44100 Hz the exact
    // figure is 55.125 frames; 55 would give only 9 samples, while 56 gives 10.
    system.mix(unsigned((10 * rate + 7999) / 8000), nullptr);
    unsigned position = 0;
    system.getRecordPosition(0, &position);
    EXPECT_EQ(10u, position);
    Sound* other = MakeFloatSound(system, std::vector<float>(64, 0.0f), 1, 8000, false);
    ASSERT_EQ(kOK, system.recordStart(0, other, true));
    system.getRecordPosition(0, &position);
    EXPECT_EQ(0u, position);
    // The driver has moved on to the other sound, so releasing this one must not touch the
    // recording. Releasing the sound being recorded into, further down, does stop it.
    mono->release();
    EXPECT_EQ(kOK, system.isRecording(0, &recording));
    EXPECT_TRUE(recording) << "releasing the first sound stopped the second recording";
    other->release();
    EXPECT_EQ(kOK, system.isRecording(0, &recording));
    EXPECT_FALSE(recording);
}
