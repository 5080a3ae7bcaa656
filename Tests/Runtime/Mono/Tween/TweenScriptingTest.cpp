// The tweening library inside the engine: the component reading its table while it is added,
// the path operations that log or read transforms, and the chase steps over whole frames on the
// manual clock. The managed cases (Managed/) are compiled with the library into the program's
// Scripts.dll; each answers null when it passed, else what went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Classes/Host/ScreenManagerLinux.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Scripting/AudioBindings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Scripting/LightBindings.h"
#include "Runtime/Camera/Scripting/RendererBindings.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/LegacyEffectsClassRegistration.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Shaders/Scripting/ShaderBindings.h"
#include "Runtime/Camera/Scripting/MaterialBindings.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Runs the static managed cases of TweenScripts inside a small engine world and turns the text
// each one returns into a gtest expectation, where an empty string is a pass. The Native_
// functions are internal calls with which the managed side searches the captured log, makes clips,
// inspects one-shot channels, mixes audio and forces a collection; RegisterHostCalls binds them
// through the runtime environment's afterStart hook. The fixture builds a fresh world with its own
// physics and audio managers for each test. Case runs one managed method, and OverFrames puts a
// number of engine frames between a Start method and its Check method.
int Native_CountLogged(MonoString* message)
{
    return ScriptingLogCapture::CountLogged(ManagedStringToEngineString(message));
}

// Counts entries, not occurrences: a message that holds the text twice adds one. An empty text is
// found in every message and so gives the number of entries.
int Native_CountContaining(MonoString* text)
{
    const std::string wanted = ManagedStringToEngineString(text);
    int count = 0;
    for (const LoggedEntry& entry : ScriptingLogCapture::Entries())
        if (entry.message.find(wanted) != std::string::npos)
            ++count;
    return count;
}

void Native_ClearLog() { ScriptingLogCapture::Clear(); }

// Collects the oldest generation, hence all of them, while the managed caller is still waiting
// inside an internal call.
void Native_CollectInsideCall() { mono_gc_collect(mono_gc_max_generation()); }

// Clips of a known length without sample data, and the one-shots a source was asked to play.
MonoObject* Native_SilentClip(float seconds)
{
    return ManagedWrapperOf(CreateSilentAudioClip("Silent clip", seconds));
}

// A mono 16-bit WAV of one steady level at 48000 samples per second.
MonoObject* Native_SteadyClip(float seconds, float level)
{
    // A negative length gives zero frames and so a WAV with a header and no samples. Half a second
    // gives 24000 frames, 48000 data bytes and 48044 bytes in all.
    const uint32_t frames = uint32_t(std::max(0.0f, seconds) * 48000.0f);
    // Clamped, scaled and rounded away from zero at the half, since the cast only truncates. Level
    // 0.5 gives 16383.5 + 0.5 = 16384, and level -1 gives -32767.5, cut to -32767, so the value
    // always fits 16 bits.
    const int16_t value = int16_t(std::clamp(level, -1.0f, 1.0f) * 32767.0f + (level >= 0 ? 0.5f : -0.5f));
    std::vector<uint8_t> bytes(44 + size_t(frames) * 2);
    // The fields are copied in the host's byte order, which matches the little-endian WAV layout
    // on a little-endian host. memcpy also avoids any alignment demand on the byte buffer.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 bytes, so it is the 44-byte header
    // less 8 plus the data.
    put32(4, 36 + frames * 2);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM (1), one channel, then the sample rate. The byte rate
    // of 96000 is 48000 frames times the 2-byte frame written after it, so a change of rate,
    // channels or sample width must touch these fields together.
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, 48000);
    put32(28, 96000);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        std::memcpy(&bytes[44 + size_t(i) * 2], &value, 2);
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    clip->SetName("Steady clip");
    clip->InitFromMemory(bytes.data(), bytes.size(), false, false, AudioClip::kDecompressOnLoad, false, AudioKit::kSoundTypeWAV, 0);
    return ManagedWrapperOf(clip);
}

// The one-shots of a source that still have a kit channel.
std::vector<AudioOneShot*> LiveOneShotsOf(MonoObject* source, bool& found)
{
    std::vector<AudioOneShot*> live;
    AudioSource* resolved = ResolveManagedObjectWrapper<AudioSource>(source);
    // Lets the caller tell a wrapper without a native source from a source that has nothing
    // playing, as both return an empty list.
    found = resolved != nullptr;
    if (resolved == nullptr)
        return live;
    for (AudioOneShot* oneShot : resolved->GetOneShots())
    {
        bool playing = false;
        // The channel must exist, answer without an error and report that it is playing. Callers
        // rely on this and use the channel of a listed one-shot without a null check.
        if (oneShot->channel != nullptr && oneShot->channel->isPlaying(&playing) == AudioKit::kOK && playing)
            live.push_back(oneShot);
    }
    return live;
}

// The index counts live one-shots only, and the list is built anew on each call, so an index can
// mean another one-shot once an earlier one has ended. A negative or too large index and an
// unresolved source all give null.
AudioOneShot* LiveOneShot(MonoObject* source, int index)
{
    bool found = false;
    const std::vector<AudioOneShot*> live = LiveOneShotsOf(source, found);
    return index >= 0 && size_t(index) < live.size() ? live[size_t(index)] : nullptr;
}

// -1 stands for a source that could not be resolved, 0 for one that plays no one-shot.
int Native_OneShotCount(MonoObject* source)
{
    bool found = false;
    const std::vector<AudioOneShot*> live = LiveOneShotsOf(source, found);
    return found ? int(live.size()) : -1;
}

// Answers the clip only when the channel's current sound is that clip's own sound, so a case
// proves what is being played and not just what the record names.
MonoObject* Native_OneShotClip(MonoObject* source, int index)
{
    AudioOneShot* oneShot = LiveOneShot(source, index);
    AudioClip* clip = oneShot != nullptr ? static_cast<AudioClip*>(oneShot->clip) : nullptr;
    AudioKit::Sound* sound = nullptr;
    // The order of the tests matters: a clip that is not null implies a one-shot that is not null,
    // which makes the use of its channel valid in the second test.
    if (clip == nullptr || oneShot->channel->getCurrentSound(&sound) != AudioKit::kOK || sound != clip->GetSound())
        return nullptr;
    return ManagedWrapperOf(clip);
}

// The scale stored in the one-shot's record, where Native_OneShotVolume asks the channel itself.
// -1 means there is no such live one-shot.
float Native_OneShotScale(MonoObject* source, int index)
{
    AudioOneShot* oneShot = LiveOneShot(source, index);
    return oneShot != nullptr ? oneShot->volumeScale : -1.0f;
}

// Reads the volume from the channel, so it shows what reached the audio kit. The starting -1
// remains when the index finds nothing.
float Native_OneShotVolume(MonoObject* source, int index)
{
    AudioOneShot* oneShot = LiveOneShot(source, index);
    float volume = -1.0f;
    if (oneShot != nullptr)
        oneShot->channel->getVolume(&volume);
    return volume;
}

// Works like Native_OneShotVolume for the channel's playback frequency, with the same -1 when
// there is no live one-shot.
float Native_OneShotFrequency(MonoObject* source, int index)
{
    AudioOneShot* oneShot = LiveOneShot(source, index);
    float frequency = -1.0f;
    if (oneShot != nullptr)
        oneShot->channel->getFrequency(&frequency);
    return frequency;
}

// Mixes the given number of frames on request and returns the largest absolute sample over all
// channels. -1 cannot be mistaken for a peak, because silence gives 0 and no absolute value is
// below that.
float Native_MixPeak(int frames)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr || frames <= 0)
        return -1.0f;
    int channels = 0;
    manager->GetSystem()->getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
    // The length is given to mix in frames, but the buffer holds one float per channel and frame:
    // 480 frames in stereo need 960. The lower bound of one channel keeps the buffer from being
    // empty when the format reports none.
    std::vector<float> out(size_t(frames) * size_t(std::max(1, channels)));
    manager->GetSystem()->mix(unsigned(frames), out.data());
    float peak = 0.0f;
    for (float sample : out)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

// Tweens and chases hand their moves to an object's rigid body and colour lights, materials and GUI elements.
void RegisterClasses()
{
    RegisterLightClass();
    RegisterMeshRendererClasses();
    RegisterShaderClasses();
    // The effect module's own list: the GUI texts and textures the tweens look for among them.
    RegisterLegacyEffectClasses();
    RegisterPhysicsClasses();
    InstallPhysicsScripting();
    RegisterAudioClasses();
    // The fade overlay's screen-sized picture.
    RegisterTextureClasses();
}

// The names must match the namespace, class and method of the managed declarations, and each
// function's parameters and result must match them too: Mono binds by this name and does not check
// a native signature.
void RegisterHostCalls()
{
    RegisterPhysicsBindings();
    RegisterLightBindings();
    RegisterRendererBindings();
    RegisterShaderFamilyBindings();
    RegisterGUITextureBindings();
    RegisterGUITextBindings();
    RegisterAudioBindings();
    RegisterTextureBindings();
    mono_add_internal_call("TweenScripts.Native::SilentClip", reinterpret_cast<const void*>(&Native_SilentClip));
    mono_add_internal_call("TweenScripts.Native::OneShotCount", reinterpret_cast<const void*>(&Native_OneShotCount));
    mono_add_internal_call("TweenScripts.Native::OneShotClip", reinterpret_cast<const void*>(&Native_OneShotClip));
    mono_add_internal_call("TweenScripts.Native::OneShotScale", reinterpret_cast<const void*>(&Native_OneShotScale));
    mono_add_internal_call("TweenScripts.Native::SteadyClip", reinterpret_cast<const void*>(&Native_SteadyClip));
    mono_add_internal_call("TweenScripts.Native::OneShotVolume", reinterpret_cast<const void*>(&Native_OneShotVolume));
    mono_add_internal_call("TweenScripts.Native::OneShotFrequency", reinterpret_cast<const void*>(&Native_OneShotFrequency));
    mono_add_internal_call("TweenScripts.Native::MixPeak", reinterpret_cast<const void*>(&Native_MixPeak));
    mono_add_internal_call("TweenScripts.Native::CountLogged", reinterpret_cast<const void*>(&Native_CountLogged));
    mono_add_internal_call("TweenScripts.Native::CountContaining", reinterpret_cast<const void*>(&Native_CountContaining));
    mono_add_internal_call("TweenScripts.Native::ClearLog", reinterpret_cast<const void*>(&Native_ClearLog));
    mono_add_internal_call("TweenScripts.Native::CollectInsideCall", reinterpret_cast<const void*>(&Native_CollectInsideCall));
}

// Initialised before main, so gtest knows the environment before it runs any test. gtest takes
// ownership of the pointer, which therefore must not be deleted here.
const auto* gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "tween", .afterStart = &RegisterHostCalls}));

constexpr double kFrame60 = 1.0 / 60.0;

// One world per test: gtest constructs the fixture anew for every TEST_F, so objects, managers and
// component rules are set up again each time. The members hold the world and the two managers that
// the destructor has to take down itself.
class TweenScriptingTest : public ::testing::Test
{
protected:
    // The component rules carry the destroy path that takes a component off its object.
    TweenScriptingTest() : m_World("VARAV_TWEEN_MANAGED_DIR", "TweenScripts", false, &RegisterClasses)
    {
        InitializeComponentRules();
        InstallComponentScriptHooks();
        m_Physics = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The manager goes into its slot before it is awakened, so code that looks it up by index
        // during the awakening finds it. The audio manager follows the same order.
        SetManagerAtIndex(kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(0);
        // Sources play on real kit channels, mixed only when a case asks.
        AudioKit::SetDefaultOutput(AudioKit::kOutputManual);
        m_Audio = static_cast<AudioManager*>(Object::CreateByClassID(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kAudioManager, m_Audio);
        m_Audio->AwakeAfterLoad(0);
    }
    // Undoes the constructor in reverse. Each manager slot is cleared before its object is
    // deleted, so a lookup during the deletion gets null and not a dying manager. m_World is a
    // member and goes only after this body, which means the managers are deleted while the world
    // still exists.
    ~TweenScriptingTest() override
    {
        SetManagerAtIndex(kAudioManager, nullptr);
        DeleteObject(m_Audio);
        // The output choice is a setting of the kit and not of this manager, so it is put back for
        // whatever starts audio next, after the manager that used it has gone.
        AudioKit::SetDefaultOutput(AudioKit::kOutputAutoDetect);
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(m_Physics);
        UninstallComponentScriptHooks();
        CleanupComponentRules();
    }

    // Returns an empty string when the case passed, else the reason. A class that cannot be found
    // also becomes a text, so a misspelt name fails the expectation.
    std::string Case(const char* cases, const char* name)
    {
        MonoClass* klass = m_World.Script(cases);
        if (klass == nullptr)
            return std::string("no class ") + cases;
        return RunStaticCase(klass, name);
    }

    // A case that records over frames: its start, the frames, then its check. The engine's first
    // two frames after a time reset take the nominal step, so they run before the start.
    std::string OverFrames(const char* cases, const std::string& name, int frames, double seconds)
    {
        m_World.Frame(seconds);
        m_World.Frame(seconds);
        // The name is only the common part: "Position" runs StartPosition, then the frames, then
        // CheckPosition. With 40 frames of 1/60 second the check sees about 0.67 seconds of
        // recording; the two frames above come on top and are not recorded.
        std::string started = Case(cases, ("Start" + name).c_str());
        // A start that failed has nothing to check, so its reason is returned and the frames are
        // left out.
        if (!started.empty())
            return started;
        for (int i = 0; i < frames; ++i)
            m_World.Frame(seconds);
        return Case(cases, ("Check" + name).c_str());
    }

    // Declared first, so it is built before the constructor body creates the managers and
    // destroyed after the destructor body has deleted them.
    ScriptingTestWorld m_World;
    PhysicsManager* m_Physics = nullptr;
    AudioManager* m_Audio = nullptr;
};

// The cases share one world and run in the listed order, so a case sees what an earlier one left
// behind. EXPECT lets the rest run after a failure, and the streamed name tells which one it was.
TEST_F(TweenScriptingTest, ArgumentTablesAndTheRegistry)
{
    for (const char* name : {"NormalizingConvertsNumbersAndLowersKeys", "BuildingPairsUpTheList", "AbsentKeysReadAsTheDefaults",
                             "EnumKeysTakeMembersOrNamesInAnyCase", "EachLaunchReadsItsOwnTable",
                             "GivenIdAndTargetSurviveTheLaunch", "UnregisteredTweensOnlyGo", "EntryPointsCleanTheCallersTable"})
        EXPECT_EQ("", Case("ArgumentCases", name)) << name;
}

TEST_F(TweenScriptingTest, DisposedTweensLeaveTheirObjectAtTheFrameEnd)
{
    // Asserted, because the second case is meaningless if the launch failed. The single frame
    // between the two lets the disposed tween leave, as that happens at the frame's end and not at
    // the call.
    ASSERT_EQ("", Case("DisposalCases", "LaunchTwoAndDisposeOne"));
    m_World.Frame();
    EXPECT_EQ("", Case("DisposalCases", "OnlyTheOtherIsLeft"));
}

TEST_F(TweenScriptingTest, PathsOfTransformsDrawingAndRefusals)
{
    for (const char* name : {"DrawersDrawNothingAndHandlesLog", "TransformPathsUseWorldPositions", "EmptyPathsAreRefused"})
        EXPECT_EQ("", Case("PathCases", name)) << name;
}

TEST_F(TweenScriptingTest, ChasePositionCoversTheSameShareEachFrame)
{
    EXPECT_EQ("", OverFrames("ChaseCases", "Position", 40, kFrame60));
}

TEST_F(TweenScriptingTest, ChaseTablesReadWholeNumbersAndCapitals)
{
    EXPECT_EQ("", OverFrames("ChaseCases", "WholeNumbers", 10, kFrame60));
}

TEST_F(TweenScriptingTest, ChaseRotationTakesTheShortWay)
{
    EXPECT_EQ("", OverFrames("ChaseCases", "Rotation", 30, kFrame60));
}

TEST_F(TweenScriptingTest, ChaseScaleAndFaceChangeOnlyWhatTheyName)
{
    // Three recordings in the same world. Each OverFrames call runs its own two leading frames, so
    // a later recording starts further along the clock than the one before it.
    EXPECT_EQ("", OverFrames("ChaseCases", "ScaleAndFace", 20, kFrame60));
    EXPECT_EQ("", OverFrames("ChaseCases", "FaceWithoutPoint", 5, kFrame60));
    EXPECT_EQ("", OverFrames("ChaseCases", "FaceTravel", 5, kFrame60));
}

TEST_F(TweenScriptingTest, ChaseColorReachesTheDescendantsUnlessToldNot)
{
    EXPECT_EQ("", OverFrames("ColorCases", "Family", 6, kFrame60));
}

TEST_F(TweenScriptingTest, ChasesMoveRigidBodiesThroughTheirBody)
{
    EXPECT_EQ("", OverFrames("ChaseCases", "Body", 12, kFrame60));
}

TEST_F(TweenScriptingTest, AudioSourcesKeepTheirSettingsAndRecordOneShots)
{
    for (const char* name : {"NewSourcesHoldTheDefaults", "VolumeClampsAndPitchRefusesNonFinite", "OneShotsLeaveTheClip",
                             "ClipsKnowTheirLength", "DestroyedSourcesRaise"})
        EXPECT_EQ("", Case("AudioCases", name)) << name;
}

TEST_F(TweenScriptingTest, AudioStepsAreHeardOnTheSourcesChannels)
{
    // Run through Case without engine frames from this side. The manual output mixes only on
    // request, so what is heard depends on the case and not on the machine's sound device or on
    // timing.
    EXPECT_EQ("", Case("AudioCases", "APlayClipStepSoundsTheClipAtTheSourcesVolume"));
}

TEST_F(TweenScriptingTest, AudioTweenStepsReachTheChannels)
{
    EXPECT_EQ("", Case("AudioCases", "AudioStepsReachTheSourcesChannels"));
}

TEST_F(TweenScriptingTest, ApproachClosesSpeedTimesTheFrame)
{
    // Three long frames of 0.1 second, 0.3 seconds in all, in place of the 1/60 used by the other
    // chases: a step that ignored the frame's length would be far off here.
    EXPECT_EQ("", OverFrames("ChaseCases", "Approach", 3, 0.1));
}
} // namespace

namespace
{
TEST_F(TweenScriptingTest, PreparersCaptureStartsEndsAndDurations)
{
    for (const char* name : {"RotateToTakesTheShortWay", "RelativeTurnsAddDegreesOrWholeTurns", "SpeedTurnsTheDistanceIntoTheDuration",
                             "ValuesTakeFromAndTo", "MovesReadTheirSpaceAndTarget", "ScalesSetMultiplyOrAdd",
                             "ShakesAndImpulsesKeepTheirStartsAndMagnitudes", "PreparedSlotsDriveTheirSteps"})
        EXPECT_EQ("", Case("PrepareCases", name)) << name;
}

TEST_F(TweenScriptingTest, FacingAndPathPreparation)
{
    for (const char* name : {"FacingTurnsOnlyTheSlots", "PathsGainTheirEndsAndControlPoints", "PathsOfTransformsAreReadOnce",
                             "PathsOfFewerThanTwoPointsBuildNothing"})
        EXPECT_EQ("", Case("FacePathCases", name)) << name;
}

TEST_F(TweenScriptingTest, ColorAndAudioPreparation)
{
    for (const char* name : {"ColorEndsFromColourChannelsAndAlpha", "AudioWorksOnTheGivenOrOwnSource", "ClipsLastTheirLengthOverThePitch"})
        EXPECT_EQ("", Case("ColorAudioCases", name)) << name;
}

// Materials live on the graphics device: one real pbuffer device, made once, serves the program.
bool MakeDeviceCurrent()
{
    static PbufferGfxDevice* device = nullptr;
    if (device == nullptr)
    {
        device = new PbufferGfxDevice();
        if (!device->Open(8, 8))
            return false;
    }
    // Done on each call, so a test does not depend on an earlier one having left the context
    // current on this thread.
    return device->MakeCurrent();
}

TEST_F(TweenScriptingTest, ColorPreparationReadsEveryMaterialOfARenderer)
{
    // Asserted before any managed case runs: without a current device the cases that make
    // materials cannot give a meaningful result.
    ASSERT_TRUE(MakeDeviceCurrent());
    for (const char* name : {"RenderersGiveARowPerMaterial", "GuiElementsComeFirst"})
        EXPECT_EQ("", Case("ColorAudioCases", name)) << name;
}

TEST_F(TweenScriptingTest, ChaseAudioStepsTheOwnOrTheGivenSource)
{
    EXPECT_EQ("", OverFrames("ChaseSourceCases", "Audio", 12, kFrame60));
}

TEST_F(TweenScriptingTest, ChaseColorTakesGUIElementsFirst)
{
    ASSERT_TRUE(MakeDeviceCurrent());
    EXPECT_EQ("", OverFrames("ChaseSourceCases", "GuiColours", 5, kFrame60));
}
} // namespace

namespace
{
TEST_F(TweenScriptingTest, KindAndModeWordsPickThePreparationAndStep)
{
    for (const char* name : {"PathKeysWinOverPositions", "MoveAddAndByAreOneRow", "ValueColorIsAPlainValue", "UnknownWordsPrepareNothing",
                             "PlayClipIgnoresItsMode"})
        EXPECT_EQ("", Case("DispatchCases", name)) << name;
}
} // namespace

namespace
{
// Seconds per frame for the life cycle tests. Frame counts then read as tenths of a second: 35
// frames are 3.5 seconds.
constexpr double kTenth = 0.1;

TEST_F(TweenScriptingTest, TweensWaitTheirDelayThenRunOnePassToTheEnd)
{
    EXPECT_EQ("", OverFrames("LifeCases", "DelayThenOnePass", 35, kTenth));
}

// The restarting loop is watched for 5 seconds and the returning one for 3. The counts must cover
// more than one pass, so a longer tween or delay in the managed case needs more frames here.
TEST_F(TweenScriptingTest, LoopsRestartAfterTheirDelayOrTurnBack)
{
    EXPECT_EQ("", OverFrames("LifeCases", "RestartWaitsItsDelay", 50, kTenth));
    EXPECT_EQ("", OverFrames("LifeCases", "BackAndForthRunsFromWhereItEnded", 30, kTenth));
}

TEST_F(TweenScriptingTest, TweensAdvanceByFixedStepsOrRealTime)
{
    // Forty frames of 0.02 second give 0.8 seconds for the fixed steps; the real-time case below
    // runs 20 frames of 0.1, which is 2 seconds on the manual clock.
    EXPECT_EQ("", OverFrames("LifeCases", "BodiesAdvanceInFixedSteps", 40, 0.02));
    EXPECT_EQ("", OverFrames("LifeCases", "RealTimeIgnoresTheScale", 20, kTenth));
}

TEST_F(TweenScriptingTest, TweensOfOneKindOnOneObjectConflict)
{
    // Each pairing has its own start and check, but all three run in one world, so tweens left
    // over from one case would still be there for the next.
    EXPECT_EQ("", OverFrames("LifeCases", "NewerMovesReplaceOlder", 20, kTenth));
    EXPECT_EQ("", OverFrames("LifeCases", "DuplicatesGiveWay", 20, kTenth));
    EXPECT_EQ("", OverFrames("LifeCases", "ValueTweensNeverConflict", 15, kTenth));
}

TEST_F(TweenScriptingTest, DeadTweensLeaveTheRegistry)
{
    EXPECT_EQ("", OverFrames("LifeCases", "DeadTweensLeaveTheRegistry", 5, kTenth));
}
} // namespace

namespace
{
TEST_F(TweenScriptingTest, CompletedPassesSnapToTheNearerEnd)
{
    EXPECT_EQ("", Case("CompletionCases", "PassesSnapToTheNearerEnd"));
}

TEST_F(TweenScriptingTest, TweensArePausedStoppedAndCountedByObjectFilterAndName)
{
    for (const char* name : {"FiltersMatchTheStartOfKindAndMode", "ChildrenAreReachedOnlyWhenAsked"})
        EXPECT_EQ("", Case("ControlCases", name)) << name;
    // The first two cases answer within the call; from here on the effect shows only with time.
    // The resume case gets 3 seconds, enough to watch a delay stop and count on.
    EXPECT_EQ("", OverFrames("ControlCases", "PausedDelaysCountOnFromTheResume", 30, 0.1));
    EXPECT_EQ("", OverFrames("ControlCases", "StoppedObjectsKeepTheirValues", 10, 0.1));
    EXPECT_EQ("", OverFrames("ControlCases", "DestroyedObjectsLeaveNothingToControl", 5, 0.1));
}
} // namespace

namespace
{
TEST_F(TweenScriptingTest, ClipsPlayOnceAtTheStartOfEveryPass)
{
    // Twelve frames of 0.1 second make 1.2 seconds, and the count of clips played is judged by the
    // check at the end.
    EXPECT_EQ("", OverFrames("LifeCases", "ClipsPlayOncePerPass", 12, 0.1));
}
} // namespace

namespace
{
TEST_F(TweenScriptingTest, EntryPointsWriteTheirWordsRulesAndEasing)
{
    for (const char* name : {"TableFormsWriteTheirWordsAndEasing", "ShortFormsPassOnlyTheirValues", "ValueTweensTakeTheirModeFromTheStart",
                             "TransformEndsAreReadAtTheLaunch", "ColourFromShowsTheGivenColourAtOnce", "MovesFromPlaceTheObjectFirst",
                             "ScalesAndTurnsFromShowTheGivenValue", "FacesFromTurnAtOnceAndRotateBack", "AudioFromSetsTheSourceAtOnce"})
        EXPECT_EQ("", Case("EntryPointCases", name)) << name;
}

TEST_F(TweenScriptingTest, ColourTweensReachChildrenThroughSilentCopies)
{
    // Goes through OverFrames because the copies have to run as tweens of their own before the
    // check can look at the children.
    EXPECT_EQ("", OverFrames("EntryPointCases", "ChildrenTweenCopiesWithoutMessages", 5, kTenth));
}

TEST_F(TweenScriptingTest, FromFormsEndWhereTheObjectWas)
{
    EXPECT_EQ("", OverFrames("EntryPointCases", "FromFormsEndWhereTheObjectWas", 5, kTenth));
}

// The collector stops the world from inside the engine's calls as well as between them.
TEST_F(TweenScriptingTest, CollectionsMayStartInsideTheEngineCalls)
{
    EXPECT_EQ("", Case("CollectionCases", "WrappersMadeAndCollectedInsideCalls"));
}

// The fade overlay's default picture takes the screen's size from the Linux screen manager.
class TweenFadeTest : public TweenScriptingTest
{
protected:
    // Runs after the base constructor, so the world and its managers exist already. The device
    // comes first, since the cases make textures; if it fails, gtest skips the test body but still
    // calls TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(MakeDeviceCurrent());
        // A small size with unequal sides, so a picture that swapped width and height would show.
        // It is unrelated to the 8 by 8 surface of the device.
        SetScreenManager(new ScreenManagerLinux(64, 48));
    }
    // Clears the global screen manager before the fixture's destructor takes the world down, so
    // the next test starts without one.
    void TearDown() override { SetScreenManager(nullptr); }
};

TEST_F(TweenFadeTest, TheOverlayIsAddedOnceAndFadesTheScreen)
{
    for (const char* name : {"OverlaysAreAddedOnceAndStartInvisible", "ScreenTexturesFillTheScreen", "WithoutAnOverlayNothingHappens",
                             "FadesFromShowTheAmountAtOnce"})
        EXPECT_EQ("", Case("FadeCases", name)) << name;
    // A single recorded frame is enough: the start destroys the overlay and the check must find it
    // gone once that frame has ended.
    EXPECT_EQ("", OverFrames("FadeCases", "DestroyedOverlaysGoAtTheFrameEnd", 1, kTenth));
    EXPECT_EQ("", OverFrames("FadeCases", "ScreenFadesColourTheOverlay", 5, kTenth));
}
} // namespace
