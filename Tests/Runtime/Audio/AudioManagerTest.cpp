/*
 * Drives AudioManager against an audio kit that notes its calls as lines of text, then compares
 * those lines and the scope's log with the expected ones. A test builds an AudioTestScope, which
 * starts the manager by itself unless its second argument is false; in that case the test first
 * arranges drivers, refusals, settings or switches, since start-up reads them. Calls() is one list
 * shared by the kit and the helpers here, so tests that look at later behaviour clear it after
 * start-up. Because arguments are part of the recorded text, a changed number fails a comparison
 * just as a changed order does.
 */
#include "Runtime/Audio/AudioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"
#include "Tests/Runtime/Audio/RecordingAudioKit.h"

using namespace AudioKit;
using RecordingAudioKit::Calls;
using RecordingAudioKit::CallsStartingWith;

namespace
{
// Compares whole lines, so a message with a different ending does not count, but other entries may
// stand before or after it.
bool Logged(const AudioTestScope& scope, const std::string& line)
{
    for (const std::string& entry : scope.Log())
        if (entry == line)
            return true;
    return false;
}

// Gives the position of the first exact match. A call that was not recorded yields the largest
// size_t and so compares as later than any recorded call.
size_t IndexOf(const std::string& call)
{
    for (size_t i = 0; i < Calls().size(); ++i)
        if (Calls()[i] == call)
            return i;
    return size_t(-1);
}
}

TEST(AudioManagerStartUp, CallsTheKitInThePartsOrder)
{
    AudioTestScope scope(AudioTestKit::Recording);
    // The whole list is compared, so an added, dropped or moved call fails. Groups are created
    // before they are linked, and the UseVol groups hang below their IgnoreVol groups rather than
    // directly below the master. No setDSPBufferSize line appears because no size was set.
    const std::vector<std::string> expected = {
        "Debug_SetLevel 0",
        "Memory_Initialize pool=0 alloc=1 realloc=1 free=1 mask=0xFFFFFFFF",
        "System_Create",
        "getNumDrivers",
        "getDriver",
        "getDriverCaps 0",
        "setSpeakerMode 2",
        "init 100 0x0 extra=1,0,1",
        "setStreamBufferSize 64000 8",
        "setCallback",
        "set3DRolloffCallback",
        "getMasterChannelGroup",
        "createChannelGroup FX_IgnoreVol",
        "createChannelGroup FX_UseVol",
        "createChannelGroup NoFX_IgnoreVol",
        "createChannelGroup NoFX_UseVol",
        "ChannelGroup::addGroup master <- FX_IgnoreVol",
        "ChannelGroup::addGroup FX_IgnoreVol <- FX_UseVol",
        "ChannelGroup::addGroup master <- NoFX_IgnoreVol",
        "ChannelGroup::addGroup NoFX_IgnoreVol <- NoFX_UseVol",
        "ChannelGroup::setVolume FX_UseVol 1",
        "ChannelGroup::setVolume NoFX_UseVol 1",
        "set3DSettings 1 1 1",
    };
    EXPECT_EQ(expected, Calls());
    EXPECT_TRUE(scope.Log().empty());
}

TEST(AudioManagerStartUp, WithoutDriversTheNoSoundOutputIsSetBeforeInit)
{
    AudioTestScope scope(AudioTestKit::Recording, false);
    // Has to come before InitAudioKit, which asks for the driver count to choose the output.
    RecordingAudioKit::SetDrivers(0);
    ASSERT_TRUE(scope.Manager().InitAudioKit());
    // Presence is asserted first: a missing setOutput would give the largest index and let the
    // next comparison pass.
    ASSERT_NE(size_t(-1), IndexOf("setOutput 2"));
    EXPECT_LT(IndexOf("getNumDrivers"), IndexOf("setOutput 2"));
    EXPECT_LT(IndexOf("setOutput 2"), IndexOf("init 100 0x0 extra=1,0,1"));
}

TEST(AudioManagerStartUp, TheSpeakerModeFollowsTheDriverExceptMatrixedStereo)
{
    const struct
    {
        int configured;
        int driver;
        // The rows give the lower of the two numbers, except that 7 is kept: 6 on a driver of 2
        // becomes 2, 2 on a driver of 6 stays 2, but 7 on a driver of 2 stays 7.
        int applied;
    } cases[] = {{6, 2, 2}, {7, 2, 7}, {2, 6, 2}, {5, 5, 5}, {1, 2, 1}};
    for (const auto& c : cases)
    {
        AudioTestScope scope(AudioTestKit::Recording, false);
        RecordingAudioKit::SetDriverSpeakerMode(c.driver);
        scope.Manager().SetSpeakerMode(c.configured);
        // SetSpeakerMode may already have started the kit and recorded a setSpeakerMode; clearing
        // leaves just the one made by the reload.
        Calls().clear();
        scope.Manager().ReloadAudioKitSounds();
        EXPECT_EQ(std::vector<std::string>{"setSpeakerMode " + std::to_string(c.applied)}, CallsStartingWith("setSpeakerMode"))
            << c.configured << " on " << c.driver;
        // The manager reports the configured mode, not the one sent to the kit: for 6 on a driver
        // of 2 the kit gets 2 while this still answers 6.
        EXPECT_EQ(c.configured, scope.Manager().GetAppliedSpeakerMode());
    }
}

TEST(AudioManagerStartUp, ARefusedSpeakerModeFallsBackToStereo)
{
    AudioTestScope scope(AudioTestKit::Recording, false);
    // With the driver at 5 too, the configured 5 is passed on unlowered and reaches the refusal
    // set up next.
    RecordingAudioKit::SetDriverSpeakerMode(5);
    RecordingAudioKit::RefuseSpeakerMode(5, kErrInvalidSpeaker);
    // A configured mode other than the applied one starts the kit.
    scope.Manager().SetSpeakerMode(5);
    EXPECT_EQ((std::vector<std::string>{"setSpeakerMode 5", "setSpeakerMode 2"}), CallsStartingWith("setSpeakerMode"));
    EXPECT_TRUE(Logged(scope, "FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo."));
    // The refusal does not end the start: once stereo is accepted, the sequence carries on to
    // init.
    EXPECT_NE(size_t(-1), IndexOf("init 100 0x0 extra=1,0,1"));
}

TEST(AudioManagerStartUp, AFailingStepLogsItsMessageWithTheKitsTextAndStops)
{
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        {"System_Create", "FMOD failed to initialize ... "},
        {"getNumDrivers", "FMOD failed to get number of drivers ... "},
        {"getDriverCaps", "FMOD failed to get driver capabilities ... "},
        {"setSpeakerMode", "FMOD failed to set speaker mode ... "},
        {"setDSPBufferSize", "FMOD failed to set DSP Buffer size ... "},
        {"init", "FMOD failed to initialize ... "},
        {"setStreamBufferSize", "FMOD failed to initialize ... "},
        {"setCallback", "FMOD failed to setup system callbacks ... "},
        {"set3DRolloffCallback", "FMOD failed to setup channel callbacks ... "},
        {"getMasterChannelGroup", "FMOD failed to setup channel groups ... "},
        {"createChannelGroup", "FMOD failed to setup channel groups ... "},
        {"ChannelGroup::addGroup", "FMOD failed to setup channel groups ... "},
    };
    for (const auto& c : cases)
    {
        AudioTestScope scope(AudioTestKit::Recording, false);
        // Without a size the manager skips setDSPBufferSize, and the row for that call would have
        // nothing to fail.
        scope.Manager().SetDSPBufferSize(256);
        RecordingAudioKit::Fail(c.call, kErrOutputInit);
        EXPECT_FALSE(scope.Manager().InitAudioKit()) << c.call;
        std::vector<std::string> expected{std::string(c.message) + ErrorText(kErrOutputInit)};
        // The stereo fallback is refused as well.
        if (std::string(c.call) == "setSpeakerMode")
            expected.insert(expected.begin(),
                            "FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        // The whole log is compared, so a failure must leave one line, or two in the speaker mode
        // row, where the fallback notice comes before the final error.
        EXPECT_EQ(expected, scope.Log()) << c.call;
        EXPECT_EQ(kErrOutputInit, scope.Manager().GetLastErrorCode());
        // Nothing after the failed call.
        const std::string last = Calls().back();
        // Cuts the recorded line at its first space to drop the arguments, so "init 100 0x0
        // extra=1,0,1" becomes "init". A line without a space is kept whole, since substr accepts
        // npos as a length.
        EXPECT_EQ(c.call, last.substr(0, last.find(' '))) << c.call;
    }
    {
        // setOutput is reached when there are no drivers, so it needs its own set-up instead of a
        // row in the table.
        AudioTestScope scope(AudioTestKit::Recording, false);
        RecordingAudioKit::SetDrivers(0);
        RecordingAudioKit::Fail("setOutput", kErrOutputInit);
        EXPECT_FALSE(scope.Manager().InitAudioKit());
        EXPECT_EQ(std::vector<std::string>{std::string("FMOD failed to initialize nosound device ... ") + ErrorText(kErrOutputInit)},
                  scope.Log());
    }
}

TEST(AudioManagerStartUp, TheDSPBufferSizeGoesToTheKitOnlyWhenSet)
{
    AudioTestScope scope(AudioTestKit::Recording, false);
    scope.Manager().SetDSPBufferSize(512);
    ASSERT_TRUE(scope.Manager().InitAudioKit());
    // The test supplies just the 512; the 4 beside it comes from the manager.
    EXPECT_EQ(std::vector<std::string>{"setDSPBufferSize 512 4"}, CallsStartingWith("setDSPBufferSize"));
    EXPECT_LT(IndexOf("setDSPBufferSize 512 4"), IndexOf("init 100 0x0 extra=1,0,1"));
}

TEST(AudioManagerMemory, KitBlocksTakeTheLabelOfTheirTypeBits)
{
    // The persistent bit does not affect the choice: sample data with it still gets the sample
    // label. A type with no label of its own, such as 0x10, and a mix of two kinds, such as sample
    // data with DSP buffer, both fall back to kMemFMOD.
    const struct
    {
        unsigned type;
        MemoryLabel label;
    } cases[] = {{kMemoryNormal, kMemFMOD},          {kMemoryStreamFile, kMemFMODStream},
                 {kMemoryStreamDecode, kMemFMODStream}, {kMemorySampleData, kMemFMODSample},
                 {kMemoryDSPBuffer, kMemFMODExtraDSP},  {kMemorySampleData | kMemoryPersistent, kMemFMODSample},
                 {0x10, kMemFMOD},                      {kMemorySampleData | kMemoryDSPBuffer, kMemFMOD}};
    for (const auto& c : cases)
        EXPECT_EQ(c.label, AudioKitMemoryLabel(c.type)) << std::hex << c.type;
}

TEST(AudioManagerDeviceList, AChangedDeviceListMovesToTheFirstDriver)
{
    AudioTestScope scope(AudioTestKit::Recording);
    Calls().clear();
    EXPECT_EQ(kOK, RecordingAudioKit::SendSystemEvent(kSystemEventDeviceListChanged));
    EXPECT_EQ((std::vector<std::string>{"getNumDrivers", "setDriver 0"}), Calls());
    EXPECT_TRUE(scope.Log().empty());

    RecordingAudioKit::Fail("setDriver", kErrOutputInit);
    // A failed setDriver is written to the log, yet the callback still answers kOK to the kit.
    EXPECT_EQ(kOK, RecordingAudioKit::SendSystemEvent(kSystemEventDeviceListChanged));
    ASSERT_EQ(1u, scope.Log().size());
    // A find result of 0 means the entry begins with this text; whatever follows it is left open.
    EXPECT_EQ(0u, scope.Log()[0].find(std::string("Default audio device was changed, but the audio system failed to initialize it (") +
                                      ErrorText(kErrOutputInit) + ")."));

    // Other events and an empty list do nothing.
    Calls().clear();
    EXPECT_EQ(kOK, RecordingAudioKit::SendSystemEvent(3));
    RecordingAudioKit::SetDrivers(0);
    EXPECT_EQ(kOK, RecordingAudioKit::SendSystemEvent(kSystemEventDeviceListChanged));
    // The one getNumDrivers belongs to the device list event; event 3 made no call, and with no
    // drivers there is no setDriver.
    EXPECT_EQ(std::vector<std::string>{"getNumDrivers"}, Calls());
    RecordingAudioKit::Fail("getNumDrivers", kErrOutputDriverCall);
    // Unlike a failed setDriver, a failed driver count is handed back as the callback's own
    // result.
    EXPECT_EQ(kErrOutputDriverCall, RecordingAudioKit::SendSystemEvent(kSystemEventDeviceListChanged));
}

TEST(AudioManagerSounds, DownloadModeBits)
{
    const struct
    {
        int type;
        bool threeD;
        bool stream;
        // The flags choose the low bits: 0x50 for 3D or 0x48 otherwise, and 0x80 for a stream or
        // 0x100 otherwise. Type 13 takes 0x8000 where the other types take 0x2000000, and type 16
        // starts from 0x4001002. For type 13, 3D and streamed, the result is 0x40080D2.
        unsigned mode;
    } cases[] = {
        {16, false, false, 0x4001002u | 0x2000000u | 0x48u | 0x100u}, {16, true, true, 0x4001002u | 0x2000000u | 0x50u | 0x80u},
        {13, false, true, 0x4000002u | 0x8000u | 0x48u | 0x80u},      {13, true, false, 0x4000002u | 0x8000u | 0x50u | 0x100u},
        {14, false, false, 0x4000002u | 0x2000000u | 0x48u | 0x100u}, {20, true, true, 0x4000002u | 0x2000000u | 0x50u | 0x80u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mode, AudioManager::DownloadSoundMode(c.type, c.threeD, c.stream)) << c.type << c.threeD << c.stream;
}

TEST(AudioManagerSounds, ADownloadSoundCarriesItsRecord)
{
    AudioTestScope scope(AudioTestKit::Recording);
    Calls().clear();
    // The scope's address serves as the download pointer. No WWW object lives there, so the call
    // depends on the manager passing the pointer along without reading through it.
    WWW* download = reinterpret_cast<WWW*>(&scope);
    ASSERT_NE(nullptr, scope.Manager().CreateAudioKitSoundFromWWW(*download, true, 13, kFormatPCM16, 44100, 2, true));
    char expected[160];
    // The mode comes from DownloadSoundMode, whose bits have their own test, so this one is about
    // the rest of the record. The %X must match the upper-case hex in the recorded line.
    std::snprintf(expected, sizeof expected, "createSound mode=0x%X type=13 size=136 decode=16384 policy=0 userData=1",
                  AudioManager::DownloadSoundMode(13, true, true));
    EXPECT_EQ((std::vector<std::string>{expected, "Sound::setMode 0x1"}), Calls());
}

TEST(AudioManagerSounds, APathIsWidenedAndARefusedStreamIsRetriedOnceAsMPEG)
{
    AudioTestScope scope(AudioTestKit::Recording);
    Calls().clear();
    RecordingAudioKit::RefuseSoundType(kSoundTypeAudioQueue, kErrFormat);
    CreateSoundInfo info;
    info.suggestedSoundType = kSoundTypeMPEG;
    ASSERT_NE(nullptr, scope.Manager().CreateAudioKitSound("music.mp3", info, kModeCreateStream, false));
    // Although info suggests MPEG, a stream is first tried as type 24 and goes to 13 once that is
    // refused. The 0x1000000 bit marks the widened path and is added to the 0x80 of the stream
    // flag; setMode follows the creation that succeeded.
    EXPECT_EQ((std::vector<std::string>{"createSound mode=0x1000080 type=24 size=0 decode=0 policy=1 userData=0",
                                         "createSound mode=0x1000080 type=13 size=0 decode=0 policy=1 userData=0",
                                         "Sound::setMode 0x1"}),
              Calls());

    // Memory data is not a path; a second refusal is the answer.
    Calls().clear();
    // The earlier refusal of the audio queue type still holds, so now both attempts fail.
    RecordingAudioKit::RefuseSoundType(kSoundTypeMPEG, kErrFormat);
    EXPECT_EQ(nullptr, scope.Manager().CreateAudioKitSound("bytes", info, kModeOpenMemory | kModeCreateStream, true));
    // Mode 0x880 lacks the 0x1000000 bit, which shows that memory data was not widened. Exactly
    // two lines mean there is no third attempt.
    EXPECT_EQ(2u, CallsStartingWith("createSound mode=0x880 ").size());
    EXPECT_EQ(kErrFormat, scope.Manager().GetLastErrorCode());
    EXPECT_EQ(ErrorText(kErrFormat), scope.Manager().GetLastErrorText());
    EXPECT_TRUE(scope.Log().empty());
}

TEST(AudioManagerReload, ANewSampleRateClosesSetsTheFormatAndStartsAgain)
{
    AudioTestScope scope(AudioTestKit::Recording);
    Calls().clear();
    scope.Manager().SetOutputSampleRate(22050);
    ASSERT_GE(Calls().size(), 4u);
    const std::vector<std::string> head(Calls().begin(), Calls().begin() + 7);
    // The groups are released before the system that owns them is closed. The new format is set
    // between two closes, ahead of the init that puts it to use.
    EXPECT_EQ((std::vector<std::string>{"ChannelGroup::release FX_IgnoreVol", "ChannelGroup::release NoFX_IgnoreVol",
                                        "ChannelGroup::release FX_UseVol", "ChannelGroup::release NoFX_UseVol", "close",
                                        "setSoftwareFormat 22050 2 0 8 1", "close"}),
              head);
    EXPECT_EQ(1u, CallsStartingWith("init 100").size());
    // The restart reuses the existing system object, going through close and init instead of
    // creating another.
    EXPECT_EQ(0u, CallsStartingWith("System_Create").size());

    RecordingAudioKit::Fail("setSoftwareFormat", kErrInvalidParam);
    scope.Manager().SetOutputSampleRate(1);
    EXPECT_TRUE(Logged(scope, "1Hz is an invalid output samplerate for this platform"));
}

TEST(AudioManagerReload, AChangedSpeakerModeRestartsTheKit)
{
    AudioTestScope scope(AudioTestKit::Recording);
    Calls().clear();
    scope.Manager().SetSpeakerMode(2);
    // Start-up already applied mode 2, so setting it again must not interrupt sound with a
    // restart.
    EXPECT_TRUE(Calls().empty());
    // Raises the driver's mode as well; left at 2 it would lower the 5 that is set next.
    RecordingAudioKit::SetDriverSpeakerMode(5);
    scope.Manager().SetSpeakerMode(5);
    EXPECT_EQ(1u, CallsStartingWith("close").size());
    EXPECT_EQ(std::vector<std::string>{"setSpeakerMode 5"}, CallsStartingWith("setSpeakerMode"));
    EXPECT_EQ(1u, CallsStartingWith("init").size());
}

TEST(AudioManagerStartUp, TheDebugAndProfilerSwitchesReachTheKitAsNumbersOnly)
{
    static const char* const argv[] = {"player", "-fmoddebuglevel", "3", "-fmodprofiler"};
    SetCommandLine(4, argv);
    {
        AudioTestScope scope(AudioTestKit::Recording, false);
        ASSERT_TRUE(scope.Manager().InitAudioKit());
        EXPECT_EQ(std::vector<std::string>{"Debug_SetLevel 3"}, CallsStartingWith("Debug_SetLevel"));
        // The profiler switch shows up as the second init argument, 0x20 in place of 0x0.
        EXPECT_EQ(std::vector<std::string>{"init 100 0x20 extra=1,0,1"}, CallsStartingWith("init"));
    }
    // The command line outlives the scope, so it is emptied here; otherwise later tests would
    // start with debug level 3 and the profiler flag.
    SetCommandLine(0, nullptr);
}

TEST(AudioManagerStartUp, TheDriverRecordFollowsThePlayersSessionSettings)
{
    const struct
    {
        bool overrideMusic;
        bool forRecording;
        // The first extra number is 1 by default, 2 when music is overridden and 4 for recording,
        // which wins when both are set. The last number drops to 0 whenever music is overridden,
        // with or without recording.
        const char* init;
    } cases[] = {{false, false, "init 100 0x0 extra=1,0,1"},
                 {true, false, "init 100 0x0 extra=2,0,0"},
                 {false, true, "init 100 0x0 extra=4,0,1"},
                 {true, true, "init 100 0x0 extra=4,0,0"}};
    for (const auto& c : cases)
    {
        AudioTestScope scope(AudioTestKit::Recording, false);
        PlayerSettings* settings = ProduceObject<PlayerSettings>(kMemBaseObject, kCreateObjectDefault);
        settings->overrideIPodMusic = c.overrideMusic;
        settings->prepareIOSForRecording = c.forRecording;
        // The settings must be registered before InitAudioKit, which takes the session numbers
        // from them.
        SetManagerAtIndex(kPlayerSettings, settings);
        ASSERT_TRUE(scope.Manager().InitAudioKit());
        EXPECT_EQ(std::vector<std::string>{c.init}, CallsStartingWith("init"));
        // Clears the manager slot before the object is deleted, so the slot does not keep a
        // dangling pointer while the scope is torn down or the next row runs.
        SetManagerAtIndex(kPlayerSettings, nullptr);
        DeleteObject(settings);
    }
}
