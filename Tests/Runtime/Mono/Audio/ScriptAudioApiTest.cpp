// The audio classes from script (Managed/AudioApiCases.cs) over the real audio module on the
// kit's manual output, which the cases move with the test's pump, and over synthetic record
// drivers; and the registration of the audio calls against the engine assembly's externs.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Scripting/AudioBindings.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Audio/SyntheticRecordDriver.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Calls from script carry no fixture, so they reach the running test's manager through this
// pointer. It is set at the end of the fixture's set-up and cleared first in its teardown; the
// pump calls are valid only between the two.
AudioManager* gPumpManager = nullptr;

void RegisterClassesForAudioApi()
{
    RegisterAudioClasses();
}

// Asks the manager for its system on each call and keeps no pointer, because some cases make the
// system restart.
AudioKit::System& PumpSystem() { return *gPumpManager->GetSystem(); }

void Pump_Update() { gPumpManager->Update(); }
// With the manual output, sound is mixed only when asked for, so a case decides how many frames
// pass. Zero and negative counts do nothing: converted to unsigned, -1 would ask for 4294967295
// frames.
void Pump_Mix(int frames)
{
    if (frames > 0)
        PumpSystem().mix(unsigned(frames), nullptr);
}
// Only the rate is wanted, so the other outputs are passed as null.
int Pump_Rate()
{
    int rate = 0;
    PumpSystem().getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}
int64_t Pump_Clock()
{
    unsigned high = 0, low = 0;
    PumpSystem().getDSPClock(&high, &low);
    // The clock comes in two 32-bit halves. The high one is widened before the shift, as shifting
    // a 32-bit value by 32 is undefined. High 1 and low 5 give 4294967301.
    return int64_t(uint64_t(high) << 32 | low);
}
// Gives the start delay set on the source's channel as one 64-bit number, joined the same way as
// in Pump_Clock so that the two can be compared. The result is -1 when the source does not
// resolve, has no channel, or the read fails.
int64_t Pump_StartDelay(MonoObject* source)
{
    AudioSource* resolved = ResolveManagedObjectWrapper<AudioSource>(source);
    if (resolved == nullptr || resolved->GetChannel() == nullptr)
        return -1;
    unsigned high = 0, low = 0;
    if (resolved->GetChannel()->getDelay(AudioKit::kDelayStart, &high, &low) != AudioKit::kOK)
        return -1;
    return int64_t(uint64_t(high) << 32 | low);
}
// Counts entries, not occurrences: a message that holds the text twice adds one. An empty text
// matches every entry.
int Pump_Logged(MonoString* text)
{
    const std::string wanted = ManagedStringToEngineString(text);
    int count = 0;
    for (const LoggedEntry& entry : ScriptingLogCapture::Entries())
        if (entry.message.find(wanted) != std::string::npos)
            ++count;
    return count;
}
// Counts objects on the engine's side and not managed wrappers, so a case can compare the number
// before and after a call.
int Pump_EngineClipCount()
{
    std::vector<Object*> clips;
    Object::FindAllDerivedObjectPointers(AudioClip::kClassID, &clips, false);
    return int(clips.size());
}

int Pump_KitRoomOf(MonoObject* zone)
{
    AudioReverbZone* resolved = ResolveManagedObjectWrapper<AudioReverbZone>(zone);
    AudioKit::ReverbProperties properties;
    // The checks run from left to right and stop at the first that holds, so neither a zone that
    // does not resolve nor a missing kit reverb is dereferenced. A result of 1 stands for any of
    // the three failures.
    if (resolved == nullptr || resolved->GetKitReverb() == nullptr || resolved->GetKitReverb()->getProperties(&properties) != AudioKit::kOK)
        return 1;
    return properties.room;
}

// Each fixture calls this, but the static flag lets the registration happen once per process. The
// names must match the externs of AudioPump, and the casts leave the signatures unchecked.
void RegisterPumpCalls()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    mono_add_internal_call("AudioScripts.AudioPump::Update", reinterpret_cast<const void*>(&Pump_Update));
    mono_add_internal_call("AudioScripts.AudioPump::Mix", reinterpret_cast<const void*>(&Pump_Mix));
    mono_add_internal_call("AudioScripts.AudioPump::Rate", reinterpret_cast<const void*>(&Pump_Rate));
    mono_add_internal_call("AudioScripts.AudioPump::Clock", reinterpret_cast<const void*>(&Pump_Clock));
    mono_add_internal_call("AudioScripts.AudioPump::StartDelay", reinterpret_cast<const void*>(&Pump_StartDelay));
    mono_add_internal_call("AudioScripts.AudioPump::Logged", reinterpret_cast<const void*>(&Pump_Logged));
    mono_add_internal_call("AudioScripts.AudioPump::EngineClipCount", reinterpret_cast<const void*>(&Pump_EngineClipCount));
    mono_add_internal_call("AudioScripts.AudioPump::KitRoomOf", reinterpret_cast<const void*>(&Pump_KitRoomOf));
}

// Holds one engine with a live audio manager for a single test. The drivers are declared before
// the world, so they are built first and destroyed last.
class ScriptAudioApi : public ::testing::Test
{
protected:
    // Two of the three record drivers share the name "X", which gives the device listing a
    // duplicate to deal with.
    ScriptAudioApi()
        : m_Drivers({"X", "X", "Y"}), m_World("VARAV_AUDIO_MANAGED_DIR", "AudioScripts", true, &RegisterClassesForAudioApi)
    {
        RegisterPumpCalls();
        // The manual output has to be the default before the manager is produced and awakened, so
        // that the manager's system starts on it and not on an output chosen by detection.
        AudioKit::SetDefaultOutput(AudioKit::kOutputManual);
        m_Manager = ProduceObject<AudioManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Manager);
        SetManagerAtIndex(kAudioManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        gPumpManager = m_Manager;
        // Messages from the set-up are dropped here, so Pump_Logged counts only what the test
        // causes.
        ScriptingLogCapture::Clear();
    }
    // The shared pointer and the manager's slot are cleared before the object is deleted, so
    // neither is left pointing at a dead manager. This body runs before the members are destroyed,
    // so the world still exists at the deletion. The default output is process-wide and goes back
    // to detection for later tests.
    ~ScriptAudioApi() override
    {
        gPumpManager = nullptr;
        SetManagerAtIndex(kAudioManager, nullptr);
        DeleteObject(m_Manager);
        AudioKit::SetDefaultOutput(AudioKit::kOutputAutoDetect);
    }

    std::string Case(const char* name) { return RunStaticCase(m_World.Script("AudioApiCases"), name); }

    SyntheticRecordDrivers m_Drivers;
    ScriptingTestWorld m_World;
    AudioManager* m_Manager = nullptr;
};

// Each case in a world of its own: what one case left playing, pausing or restarting would be
// heard by the next.
class ScriptAudioApiCase : public ScriptAudioApi, public ::testing::WithParamInterface<const char*>
{
};

// An empty string is a pass; any other text is the failure and shows up in the test's output.
TEST_P(ScriptAudioApiCase, Passes)
{
    EXPECT_EQ("", Case(GetParam()));
}

// Each string in these arrays is used twice: as the method to run in AudioApiCases and, through
// CaseName, as the end of the test's name. It must therefore match the script exactly, use only
// letters, digits and underscores, and be unique within its array.
const char* const kSourceCases[] = {"PlayForwardsItsDelayAsSamplesAt44100AndWarnsForADelay",
                                    "NegativeDelaysAndTimesPlayAtOnce",
                                    "APausedSourceResumesWhereItWasAndStopStartsAtTheTimeLastSet",
                                    "TheSameClipKeepsTheSourcePlayingAndAnotherStopsIt",
                                    "PitchKeepsItsValueForInfinityAndNaN",
                                    "TheRetiredSettingsLogEveryUseAndReadZero",
                                    "SettingsReachTheEngineSource",
                                    "DestroyedSourcesRaiseAndANullOneShotDoesNothing",
                                    "OutputDataOfASilentSourceIsZeros"};
const char* const kListenerAndSettingsCases[] = {"TheListenersPauseHoldsSourcesAndTheClockAndResumesThem",
                                                 "TheListenersOutputIsTheWholeMix",
                                                 "TheDSPBufferIsHeldTo64To4096AndRestartsTheSystem",
                                                 "TheOutputRateRestartsTheSystemOnlyWhenItChanges",
                                                 "TheSpeakerModeReadsTheRequestAndTheCapsTheDriver",
                                                 "DspTimeIsTheClockOverTheRate"};
const char* const kClipCases[] = {"CreateChecksItsArgumentsInOrderAndMakesNothingWhenOneFails",
                                  "SetDataChecksTheOffsetAndTheArray",
                                  "DataPastTheEndIsDroppedWithAWarning",
                                  "GetDataCopiesWholeFramesAndLeavesTheRest",
                                  "DestroyedClipsRaise",
                                  "ReadersCombineInOrderAndANullReaderIsSilent",
                                  "AStreamedClipGivesNoData"};
const char* const kPlacedCases[] = {"PlayClipAtPointWithoutAClipMakesNothing", "AZonesOwnValuesAreHeardOnlyUnderUserSettings"};
const char* const kMicrophoneCases[] = {"DevicesAreListedUniquely", "StartRefusesALengthOrFrequencyBelowOneAndASoundTooLarge",
                                        "ARecordingFillsAClipNamedMicrophoneAsTheClockMoves"};

std::string CaseName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

// The prefix lets one group be filtered: a source case runs as
// Source/ScriptAudioApiCase.Passes/SettingsReachTheEngineSource. A new array needs a line of its
// own here, or its cases do not run.
INSTANTIATE_TEST_SUITE_P(Source, ScriptAudioApiCase, ::testing::ValuesIn(kSourceCases), CaseName);
INSTANTIATE_TEST_SUITE_P(ListenerAndSettings, ScriptAudioApiCase, ::testing::ValuesIn(kListenerAndSettingsCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Clip, ScriptAudioApiCase, ::testing::ValuesIn(kClipCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Placed, ScriptAudioApiCase, ::testing::ValuesIn(kPlacedCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Microphone, ScriptAudioApiCase, ::testing::ValuesIn(kMicrophoneCases), CaseName);

// Its object goes once the clip has played in game time: 2 s at a time scale of 0.5 is 1 s of
// game time, 20 frames of 0.1 s; the object goes in the frame after its time has come, and the
// game clock's sum of 0.05 s steps may reach 1 s a frame late. At a time scale of 0 the object
// goes at the end of the next frame.
TEST_F(ScriptAudioApi, PlayClipAtPointDestroysItsObjectOnceTheClipHasPlayedInGameTime)
{
    const struct
    {
        float timeScale;
        int fewestFrames, mostFrames;
    } cases[] = {{0.5f, 20, 22}, {0.0f, 1, 1}};
    for (const auto& c : cases)
    {
        // A local copy is needed because the row is const and the call below takes a pointer that
        // is not.
        float timeScale = c.timeScale;
        // The float goes in by address, the way Mono's invoke takes value types, so the cast
        // pointer is not a real managed object.
        ASSERT_EQ("", RunStaticCase(m_World.Script("AudioApiCases"), "PlayClipAtPointPlaysOnAnObjectOfItsOwn",
                                    reinterpret_cast<MonoObject*>(&timeScale)))
            << c.timeScale;
        int frames = 0;
        // The limit of 40 ends the loop if the object never goes, and 40 then fails the upper
        // bound of 22 or 1. Any answer other than "present" also ends it, so an error text on the
        // first call leaves 0 frames and fails the lower bound.
        while (frames < 40 && RunStaticCase(m_World.Script("AudioApiCases"), "OneShotObject") == "present")
        {
            // Each frame lasts 0.1 s before scaling, so at 0.5 the game clock moves by 0.05 s and
            // needs 20 frames for 1 s.
            m_World.Frame(0.1);
            ++frames;
        }
        EXPECT_GE(frames, c.fewestFrames) << "gone early at time scale " << c.timeScale;
        EXPECT_LE(frames, c.mostFrames) << "gone late at time scale " << c.timeScale;
    }
}

TEST_F(ScriptAudioApi, MicrophoneWithoutTheGrantListsNothingAndRecordsNothing)
{
    UserAuthorizationManager::SetCaptureConsentGranted(false);
    // The authorization manager is reset after each change of consent, here and below, so that no
    // earlier answer is carried over.
    GetUserAuthorizationManager().Reset();
    const std::string result = RunStaticCase(m_World.Script("AudioApiRefusedCases"), "NothingWithoutTheGrant");
    // Consent is a static setting that would outlast this test, so it is restored before the
    // result is checked.
    UserAuthorizationManager::SetCaptureConsentGranted(true);
    GetUserAuthorizationManager().Reset();
    EXPECT_EQ("", result);
    // Checks at the driver as well, since the script could see nothing while a recording was still
    // running underneath.
    EXPECT_FALSE(m_Drivers[0].Running());
}

// The engine hands a clip's samples to the first field and seeks to the second, by these names:
// their order, their delegate types and their event accessors are part of the clip's layout.
TEST_F(ScriptAudioApi, AClipsTwoDelegateFieldsComeInOrderWithTheirAccessors)
{
    MonoClass* clip = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", "AudioClip");
    ASSERT_NE(clip, nullptr);
    std::vector<std::string> names, types;
    std::vector<uint32_t> offsets;
    // Mono's field iteration starts from a null iterator and covers the class's own fields, not
    // inherited ones.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(clip, &iterator))
    {
        if (mono_field_get_flags(field) & 0x10) // static
            continue;
        names.push_back(mono_field_get_name(field));
        types.push_back(mono_type_get_name(mono_field_get_type(field)));
        offsets.push_back(mono_field_get_offset(field));
    }
    // Comparing whole lists means that an added, renamed or reordered instance field fails here
    // too, not just a missing one.
    EXPECT_EQ((std::vector<std::string>{"m_PCMReaderCallback", "m_PCMSetPositionCallback"}), names);
    EXPECT_EQ((std::vector<std::string>{"VaravEngine.AudioClip.PCMReaderCallback", "VaravEngine.AudioClip.PCMSetPositionCallback"}), types);
    // A fatal check, because the next line reads both elements.
    ASSERT_EQ(2u, offsets.size());
    // The second reference must follow the first with no gap: with 8-byte pointers, a first field
    // at offset 24 puts the second at 32.
    EXPECT_EQ(offsets[0] + sizeof(void*), offsets[1]);
    // The last argument of the lookup is the parameter count, so an accessor is found only if it
    // takes exactly one argument.
    for (const char* accessor : {"add_m_PCMReaderCallback", "remove_m_PCMReaderCallback", "add_m_PCMSetPositionCallback",
                                 "remove_m_PCMSetPositionCallback"})
        EXPECT_NE(nullptr, mono_class_get_method_from_name(clip, accessor, 1)) << accessor;
    EXPECT_NE(nullptr, mono_class_get_method_from_name(clip, "InvokePCMReaderCallback_Internal", 1));
    EXPECT_NE(nullptr, mono_class_get_method_from_name(clip, "InvokePCMSetPositionCallback_Internal", 1));
}

TEST_F(ScriptAudioApi, TheAudioCallsAreRegisteredOnceInClassOrderAndEveryExternHasOne)
{
    const std::vector<std::string> registered = RecordRegisteredNames(&RegisterAudioBindings);
    // Must be fatal, as the landmarks below index up to 91. The classes add up as 8 settings, 9
    // clip, 8 listener, 61 source and 6 microphone calls, which makes 92.
    ASSERT_EQ(92u, registered.size());
    // The rows hold the first and last call of each class, plus two from inside AudioSource. A
    // call added or removed shifts each landmark after it, so those indices and the total must
    // change together.
    const struct
    {
        size_t index;
        const char* name;
    } landmarks[] = {{0, "VaravEngine.AudioSettings::get_driverCaps"},
                     {7, "VaravEngine.AudioSettings::GetDSPBufferSize"},
                     {8, "VaravEngine.AudioClip::get_length"},
                     {16, "VaravEngine.AudioClip::Init_Internal"},
                     {17, "VaravEngine.AudioListener::get_volume"},
                     {24, "VaravEngine.AudioListener::GetSpectrumDataHelper"},
                     {25, "VaravEngine.AudioSource::get_volume"},
                     {35, "VaravEngine.AudioSource::Play"},
                     {41, "VaravEngine.AudioSource::INTERNAL_CALL_Pause"},
                     {85, "VaravEngine.AudioSource::set_rolloffFactor"},
                     {86, "VaravEngine.Microphone::Start"},
                     {91, "VaravEngine.Microphone::GetDeviceCaps"}};
    for (const auto& landmark : landmarks)
        EXPECT_EQ(landmark.name, registered[landmark.index]) << landmark.index;
    // Equality works in both directions: an extern without a registered call fails, and so does a
    // registered call without an extern.
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()),
              DeclaredInternalCalls(GetMonoManager().GetEngineImage(),
                                    {"AudioSettings", "AudioClip", "AudioListener", "AudioSource", "Microphone"}));
    // The sets above hide repeats, so duplicates are found by comparing the set's size with the
    // list's.
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()).size(), registered.size()) << "a call registered twice";
}
} // namespace
