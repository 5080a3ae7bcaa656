// Audio scripts inside the embedded runtime, on the kit's manual output: script filters in a
// routing group's chain, on the test's thread and on threads of their own as the mixer thread
// calls them, and clips whose samples come from managed readers. The scripts are in Managed/.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferManager.h"
#include "Runtime/Audio/Scripting/AudioBindings.h"
#include "Runtime/Audio/Scripting/AudioFilterBindings.h"
#include "Runtime/Audio/Scripting/WebCamBindings.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Drives the audio manager without a sound card: each test builds a world with a manager on the
// manual output, puts script filters or clips into it, asks for blocks through Mix or
// MixOnAnotherThread, and compares the samples and the scripts' own reports with values worked out
// beforehand. Nothing is mixed until a test asks for it, which is what makes exact call counts
// possible. The first filter tests make the filter themselves and connect it by hand; the last
// ones let the behaviour make its own through the audio module and follow it through disabling,
// destruction and a restart of the kit.
void RegisterClassesWithAudio()
{
    RegisterAudioClasses();
}

// The webcam calls are registered here too, because the webcam fixture loads the same AudioScripts
// assembly and its file adds no environment of its own.
void RegisterAudioCalls()
{
    RegisterAudioBindings();
    RegisterAudioFilterBindings();
    RegisterWebCamBindings();
}

// The initialiser runs before main, so the framework knows the environment before the first test,
// and it takes ownership of the object. The calls are registered from afterStart, once the runtime
// is up.
const auto* gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "audio", .afterStart = &RegisterAudioCalls}));

// The two sides differ so that swapped or shifted channels fail a comparison. Both are powers of
// two, so halving gives 0.25 and 0.125 without rounding.
const float kLeft = 0.5f;
const float kRight = 0.25f;

// The framework constructs the fixture anew for each test, so filters, chains and the manager do
// not carry over. The default output and the manager slot lie outside the fixture; the constructor
// sets them and the destructor puts them back.
class ScriptAudio : public ::testing::Test
{
protected:
    ScriptAudio() : m_World("VARAV_AUDIO_MANAGED_DIR", "AudioScripts", true, &RegisterClassesWithAudio)
    {
        // This comes before the manager exists, so the system it starts takes the manual output
        // and produces a block only when a test mixes one.
        AudioKit::SetDefaultOutput(AudioKit::kOutputManual);
        m_Manager = ProduceObject<AudioManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Manager);
        // The manager is in its slot before AwakeAfterLoad, so a lookup by index during the start
        // would find this one.
        SetManagerAtIndex(kAudioManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        // Rate, channel count and block size are read back from the running system instead of
        // assumed. The tone, the clips and the expected lengths are computed from them.
        System().getSoftwareFormat(&m_Rate, nullptr, &m_Channels, nullptr, nullptr, nullptr);
        System().getDSPBufferSize(&m_BlockFrames, nullptr);
        // The script's counters and the log are cleared last, so the exact counts in the tests
        // start from zero whatever the setup did.
        CallStatic("HalvingFilter", "Reset");
        ScriptingLogCapture::Clear();
    }
    ~ScriptAudio() override
    {
        // The filters hold DSP units of the manager's system, so they go before the manager does.
        // m_World is a member and is destroyed after this body, so the behaviours' world is still
        // there.
        for (AudioCustomFilter* filter : m_Filters)
            delete filter;
        // The slot is emptied before the object is deleted, so no lookup can return a deleted
        // manager.
        SetManagerAtIndex(kAudioManager, nullptr);
        DeleteObject(m_Manager);
        AudioKit::SetDefaultOutput(AudioKit::kOutputAutoDetect);
    }

    AudioKit::System& System() { return *m_Manager->GetSystem(); }

    // Runs a static method without parameters. ASSERT_EQ needs a void function and cannot stand in
    // a constructor, so the fixture's constructor goes through this helper. A failure ends the
    // helper only; the caller goes on.
    void CallStatic(const char* className, const char* method)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(mono_class_get_method_from_name(m_World.Script(className), method, 0), nullptr, nullptr, &exception);
        ASSERT_EQ(exception, nullptr) << className << "." << method;
    }
    int HalvingCalls()
    {
        MonoObject* exception = nullptr;
        MonoObject* boxed = mono_runtime_invoke(mono_class_get_method_from_name(m_World.Script("HalvingFilter"), "Calls", 0),
                                                nullptr, nullptr, &exception);
        // The runtime hands an int back boxed in an object, so the number is read from inside it.
        // Without a result the answer is -1, which no test expects as a count.
        return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1;
    }

    // A behaviour of the class on an active game object and its filter, its DSP unbypassed in the
    // chain of the master group, as the behaviour's manager registration leaves it.
    AudioCustomFilter& AddFilter(const char* className, bool enabled = true)
    {
        Varav::GameObject& go = NewGameObjectWithTransform(className);
        MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script(className), enabled);
        go.Activate();
        // The fixture deletes these filters. The vector holds pointers, so the reference returned
        // below stays good when a later call makes the vector grow.
        m_Filters.push_back(new AudioCustomFilter(behaviour));
        AudioKit::DSP* dsp = m_Filters.back()->GetOrCreateDSP();
        EXPECT_NE(dsp, nullptr);
        if (dsp != nullptr)
        {
            // A new unit starts bypassed, and a bypassed one passes the tone through without
            // calling the script.
            dsp->setBypass(false);
            m_Manager->GetMasterGroup()->addDSP(dsp);
        }
        return *m_Filters.back();
    }

    // A looping stereo sound of kLeft and kRight at the output's rate, playing.
    void PlayConstantTone()
    {
        // Four interleaved stereo frames: 8 floats, and 32 bytes in the length below. Looping,
        // they fill a block of any size, and at the output's own rate there is nothing to
        // resample, so mixed frames can be compared with the constants almost exactly.
        const std::vector<float> samples = {kLeft, kRight, kLeft, kRight, kLeft, kRight, kLeft, kRight};
        AudioKit::CreateSoundInfo info;
        info.length = unsigned(samples.size() * sizeof(float));
        info.channels = 2;
        info.defaultFrequency = m_Rate;
        info.format = AudioKit::kFormatPCMFloat;
        AudioKit::Sound* sound = nullptr;
        ASSERT_EQ(System().createSound(reinterpret_cast<const char*>(samples.data()),
                                       AudioKit::kModeOpenMemory | AudioKit::kModeOpenRaw | AudioKit::kModeLoopNormal, &info, &sound),
                  AudioKit::kOK);
        AudioKit::Channel* channel = nullptr;
        ASSERT_EQ(System().playSound(-1, sound, false, &channel), AudioKit::kOK);
    }

    std::vector<float> Mix(unsigned frames)
    {
        // The tests expect no value near -9, so a sample the mixer leaves unwritten fails the
        // comparison instead of looking like silence.
        std::vector<float> out(size_t(frames) * size_t(m_Channels), -9.0f);
        System().mix(frames, out.data());
        return out;
    }
    // The same, from a thread of its own, as the mixer thread of a real output calls the chain.
    std::vector<float> MixOnAnotherThread(unsigned frames)
    {
        std::vector<float> out;
        // The join makes the mixer's writes to out visible here and ends the thread, so the caller
        // can read samples and script counters without a race. Each call uses a new thread, which
        // starts out unattached to the runtime.
        std::thread mixer([&] { out = Mix(frames); });
        mixer.join();
        return out;
    }

    // Every frame of the block is (left, right).
    static ::testing::AssertionResult EveryFrameIs(const std::vector<float>& block, float left, float right)
    {
        // Values are taken in pairs, so the block must be stereo: index 6 is the left side of
        // frame 3. The first bad frame ends the walk and is named in the message. The tolerance
        // absorbs rounding in the mixer, and a block without a whole frame passes.
        for (size_t i = 0; i + 1 < block.size(); i += 2)
            if (std::abs(block[i] - left) > 1e-6f || std::abs(block[i + 1] - right) > 1e-6f)
                return ::testing::AssertionFailure() << "frame " << i / 2 << " is (" << block[i] << ", " << block[i + 1] << ")";
        return ::testing::AssertionSuccess();
    }

    // The method is found by its name and number of arguments. Mono takes value-type arguments as
    // pointers to their storage, so each pointer must refer to a variable that lives until the
    // call returns. An exception marks the test as failed without ending it, and the caller gets
    // null.
    MonoObject* CallClipMaker(const char* method, std::vector<void*> arguments)
    {
        MonoObject* exception = nullptr;
        MonoMethod* maker = mono_class_get_method_from_name(m_World.Script("ScriptClips"), method, int(arguments.size()));
        MonoObject* clip = mono_runtime_invoke(maker, nullptr, arguments.data(), &exception);
        EXPECT_EQ(exception, nullptr) << method;
        return exception == nullptr ? clip : nullptr;
    }
    // The reader behind the clip counts floats, not frames, and gives float number i the value i /
    // 65536. With two channels, frame 1 is therefore (2 / 65536, 3 / 65536).
    AudioClip* Ramp(int frames, int channels, bool stream)
    {
        int rate = m_Rate;
        // A managed bool argument is read as a single byte, so the flag is passed as a uint8_t and
        // not as an int.
        uint8_t streams = stream ? 1 : 0;
        MonoObject* clip = CallClipMaker("Ramp", {&frames, &channels, &rate, &streams});
        return static_cast<AudioClip*>(GetEngineObjectOfManagedObject(clip, AudioClip::kClassID));
    }
    std::string ClipReport() { return CallStaticText(m_World.Script("ScriptClips"), "Report"); }

    // Declared first, so it is built before the constructor's body runs and destroyed after the
    // other members: the manager is produced from classes that the world registers.
    ScriptingTestWorld m_World;
    AudioManager* m_Manager = nullptr;
    std::vector<AudioCustomFilter*> m_Filters;
    int m_Rate = 0;
    int m_Channels = 0;
    unsigned m_BlockFrames = 0;
};

TEST_F(ScriptAudio, ANewFilterStartsBypassedAndKeepsItsDSPUntilCleanedUp)
{
    Varav::GameObject& go = NewGameObjectWithTransform("filter");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("HalvingFilter"));
    go.Activate();
    AudioCustomFilter filter(behaviour);
    // GetDSP reports the unit and makes none, as the null after Cleanup shows, so a unit found
    // here was made by the constructor.
    AudioKit::DSP* dsp = filter.GetDSP();
    ASSERT_NE(dsp, nullptr);
    bool bypass = false;
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    // Asked again, the filter returns the unit it holds. A second one would leave any chain that
    // has the first with a unit the filter no longer knows.
    EXPECT_EQ(filter.GetOrCreateDSP(), dsp);
    filter.Cleanup();
    EXPECT_EQ(filter.GetDSP(), nullptr);
    AudioKit::DSP* again = filter.GetOrCreateDSP();
    ASSERT_NE(again, nullptr);
    again->getBypass(&bypass);
    EXPECT_TRUE(bypass) << "a remade DSP starts bypassed again";
}

TEST_F(ScriptAudio, ATwoChannelChainHandsTheScriptInterleavedFramesAndTakesItsResult)
{
    AddFilter("HalvingFilter");
    PlayConstantTone();
    const std::vector<float> out = Mix(m_BlockFrames);
    EXPECT_TRUE(EveryFrameIs(out, kLeft * 0.5f, kRight * 0.5f));
    // The script saw the whole block in one call, counted in floats: a block of 1024 frames would
    // be reported as length 2048. The first and second values are the input before halving, which
    // also shows the order left, right.
    EXPECT_EQ(CallStaticText(m_World.Script("HalvingFilter"), "Report"),
              "calls 1 channels 2 length " + std::to_string(2 * m_BlockFrames) + " largest " + std::to_string(2 * m_BlockFrames) +
                  " first 0.5 second 0.25");
}

TEST_F(ScriptAudio, AScriptWritingZerosSilencesTheChainAfterIt)
{
    AddFilter("ZeroFilter");
    PlayConstantTone();
    // Zeros from a script are a result like any other and replace the input, unlike the block of a
    // script that throws, which falls back to the input.
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames * 2), 0.0f, 0.0f));
}

TEST_F(ScriptAudio, AThrowingScriptLogsOncePerBlockAndLeavesEachBlockUnprocessed)
{
    AddFilter("ThrowingFilter");
    PlayConstantTone();
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames * 3), kLeft, kRight));
    // One message for each of the three blocks, so the script is called again after it threw. The
    // capture is not cleared in between: the 5 below is these 3 plus 2 from the other thread.
    EXPECT_EQ(ScriptingLogCapture::CountCallbacksContaining("InvalidOperationException: the filter gave up"), 3);
    // On the mixer thread too.
    EXPECT_TRUE(EveryFrameIs(MixOnAnotherThread(m_BlockFrames * 2), kLeft, kRight));
    EXPECT_EQ(ScriptingLogCapture::CountCallbacksContaining("InvalidOperationException: the filter gave up"), 5);
}

TEST_F(ScriptAudio, ADisabledBehavioursBlocksPassThroughAndEnablingResumesWithTheSameDSP)
{
    AudioCustomFilter& filter = AddFilter("HalvingFilter");
    AudioKit::DSP* dsp = filter.GetDSP();
    PlayConstantTone();
    filter.GetOwner()->SetEnabled(false);
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft, kRight));
    // The zero separates a script that was not called from one that was called and had its result
    // dropped, which the samples alone could not tell.
    EXPECT_EQ(HalvingCalls(), 0);
    filter.GetOwner()->SetEnabled(true);
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft * 0.5f, kRight * 0.5f));
    // The group's chain holds this very pointer, so enabling has to go on with the same unit and
    // not make another.
    EXPECT_EQ(filter.GetDSP(), dsp);
}

TEST_F(ScriptAudio, TheMixerThreadAttachesForEachBlockAndDetachesAfterwards)
{
    AddFilter("HalvingFilter");
    PlayConstantTone();
    EXPECT_TRUE(EveryFrameIs(MixOnAnotherThread(m_BlockFrames * 2), kLeft * 0.5f, kRight * 0.5f));
    // Two blocks in one mix are two callbacks on the same thread, so the second is processed only
    // if the thread can attach again after it has detached.
    EXPECT_EQ(HalvingCalls(), 2);
    // Detached after each block: a thread that never attached holds no slot.
    bool detachedAfterwards = true;
    std::thread probe([&] { detachedAfterwards = !DetachThreadFromScripting(); });
    probe.join();
    EXPECT_TRUE(detachedAfterwards);
}

TEST_F(ScriptAudio, WithEveryAttachmentSlotTakenTheBlockPassesUnprocessed)
{
    AddFilter("HalvingFilter");
    PlayConstantTone();
    MonoDomain* domain = mono_domain_get();
    // Holders report in and are let go through one condition variable; the predicates on attached
    // and release keep the two kinds of wake-up apart. The threads capture these locals by
    // reference, so they must be joined before the locals go out of scope.
    std::mutex lock;
    std::condition_variable changed;
    int attached = 0;
    bool release = false;
    std::vector<std::thread> holders;
    // The test's own thread may hold a slot; the others fill the rest.
    const int free = kMaxAttachedScriptingThreads;
    for (int i = 0; i < free; ++i)
        holders.emplace_back([&] {
            // A holder that finds no slot still counts itself, because the wait below is for the
            // number of threads, not of slots. Only a holder that got a slot gives one back, on
            // the same thread that took it.
            const bool got = AttachThreadToScripting(domain) != 0;
            std::unique_lock<std::mutex> guard(lock);
            ++attached;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
            if (got)
                DetachThreadFromScripting();
        });
    {
        std::unique_lock<std::mutex> guard(lock);
        // Mixing before all holders have tried could find a slot still free and let the script
        // run.
        changed.wait(guard, [&] { return attached == free; });
    }
    const std::vector<float> out = MixOnAnotherThread(m_BlockFrames);
    {
        // The flag is set under the lock, so no holder can test it, find it false and then miss
        // the notification.
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_TRUE(EveryFrameIs(out, kLeft, kRight));
    EXPECT_EQ(HalvingCalls(), 0);
    // The slots are free again: the next block is processed.
    EXPECT_TRUE(EveryFrameIs(MixOnAnotherThread(m_BlockFrames), kLeft * 0.5f, kRight * 0.5f));
}

TEST_F(ScriptAudio, ABlockLargerThanTheSharedArrayGoesToTheScriptInPieces)
{
    AudioCustomFilter& filter = AddFilter("HalvingFilter");
    const uintptr_t capacity = m_Manager->GetScriptBufferManager().GetDSPCapacity();
    ASSERT_GT(capacity, 0u);
    // One and a half times the capacity in stereo frames is three times the capacity in floats. A
    // capacity of 4096, for example, would give 6144 frames, 12288 floats and three calls of 4096.
    const unsigned frames = unsigned(capacity / 2) * 3;
    std::vector<float> in(size_t(frames) * 2), out(size_t(frames) * 2, -9.0f);
    // A changing input, unlike the constant tone, shows a piece that is repeated, skipped or
    // written to the wrong place.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i % 1000) / 1000.0f;
    // The callback is called directly, so the block need not have the mixer's size. The state
    // carries just the unit, and from that the callback has to find its filter.
    AudioKit::DSPState state;
    state.instance = filter.GetDSP();
    EXPECT_EQ(AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), frames, 2, 2), AudioKit::kOK);
    EXPECT_EQ(HalvingCalls(), 3);
    // Multiplying these floats by 0.5 is exact, so the comparison needs no tolerance.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i] * 0.5f) << i;
    EXPECT_NE(CallStaticText(m_World.Script("HalvingFilter"), "Report").find("largest " + std::to_string(capacity)), std::string::npos);
}

TEST_F(ScriptAudio, TheSharedArraysStayPinnedWhileScriptsCollect)
{
    AddFilter("CollectingFilter");
    PlayConstantTone();
    ScriptBufferManager& buffers = m_Manager->GetScriptBufferManager();
    // The address is taken before the scripts run and compared afterwards. If a collection could
    // move the array, native code holding this pointer would read and write stale memory.
    float* elements = buffers.DSPElements();
    // The script's output is the negated tone, so each round shows that samples still reach the
    // script and come back.
    for (int block = 0; block < 4; ++block)
        ASSERT_TRUE(EveryFrameIs(MixOnAnotherThread(m_BlockFrames), -kLeft, -kRight)) << block;
    mono_gc_collect(mono_gc_max_generation());
    // A request for 4 elements gives an array of length 4 over the same storage, so a script sees
    // the true size of its block while the elements stay where they are.
    MonoArray* array = buffers.GetDSPReadArray(4);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(buffers.DSPElements(), elements);
    EXPECT_EQ(reinterpret_cast<float*>(mono_array_addr_with_size(array, sizeof(float), 0)), elements);
    EXPECT_EQ(mono_array_length(array), 4u);
    // A request for exactly the capacity is served; one element more gets null and not a shorter
    // array.
    EXPECT_EQ(mono_array_length(buffers.GetPCMReadArray(ScriptBufferManager::kPCMReadCapacity)), uintptr_t(ScriptBufferManager::kPCMReadCapacity));
    EXPECT_EQ(buffers.GetPCMReadArray(ScriptBufferManager::kPCMReadCapacity + 1), nullptr);
}

TEST_F(ScriptAudio, ASourceWithoutAClipPlaysItsFirstScriptFiltersOutput)
{
    Varav::GameObject& go = NewGameObjectWithTransform("Generator");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("ToneFilter"), true);
    AudioSource* source = static_cast<AudioSource*>(Object::CreateByClassID(AudioSource::kClassID, 0, kMemAudio, kCreateObjectDefault));
    source->ResetToDefaults();
    // Activation must not start the source, because the filter is made only afterwards. Play is
    // called by hand once the filter is ready.
    source->SetPlayOnAwake(false);
    go.AddComponentInternal(source);
    go.Activate();
    m_Filters.push_back(new AudioCustomFilter(behaviour));
    AudioCustomFilter& filter = *m_Filters.back();
    // Unlike AddFilter, this does not put the unit into the master group's chain: it has to be
    // heard through the source's own channel.
    filter.GetOrCreateDSP()->setBypass(false);

    source->Play();
    ASSERT_NE(source->GetChannel(), nullptr);
    // While playing, the source knows the filter's unit and the filter knows the source. Stop has
    // to clear both sides, or one would keep a pointer to something that may be gone.
    EXPECT_EQ(source->GetPlayingDSP(), filter.GetDSP());
    EXPECT_EQ(filter.GetPlayingSource(), source);
    m_Manager->Update();
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames * 2), 0.25f, 0.25f));

    source->Stop(true);
    EXPECT_EQ(filter.GetPlayingSource(), nullptr);
    EXPECT_EQ(source->GetPlayingDSP(), nullptr);
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), 0.0f, 0.0f));
    EXPECT_TRUE(ScriptingLogCapture::Entries().empty());

    // Cleaning the filter up while the source plays it leaves the source without the unit.
    source->Play();
    ASSERT_EQ(source->GetPlayingDSP(), filter.GetDSP());
    filter.Cleanup();
    EXPECT_EQ(source->GetPlayingDSP(), nullptr);
    EXPECT_EQ(source->GetChannel(), nullptr);
    // The source has neither unit nor channel by now, so this is a Stop with nothing left to stop.
    source->Stop(true);
}

TEST_F(ScriptAudio, ClosingTheKitForgetsTheFiltersDSPsAndTheyAreMadeAgain)
{
    AudioCustomFilter& filter = AddFilter("HalvingFilter");
    m_Manager->ReloadAudioKitSounds();
    EXPECT_EQ(filter.GetDSP(), nullptr);
    EXPECT_EQ(m_Manager->GetScriptBufferManagerIfMade(), nullptr);
    ASSERT_NE(filter.GetOrCreateDSP(), nullptr);
    // The remade unit starts bypassed and is not yet in a chain, so both steps that AddFilter took
    // for the first one are repeated.
    filter.GetDSP()->setBypass(false);
    m_Manager->GetMasterGroup()->addDSP(filter.GetDSP());
    PlayConstantTone();
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft * 0.5f, kRight * 0.5f));
}

// Script clips.

TEST_F(ScriptAudio, ASampleClipIsReadWholeInPiecesOfTheSharedArrayAndHoldsTheRamp)
{
    const int frames = 5000;
    AudioClip* clip = Ramp(frames, 2, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsScriptClip());
    EXPECT_FALSE(clip->IsStream());
    EXPECT_EQ(clip->GetSampleCount(), unsigned(frames));
    EXPECT_EQ(clip->GetChannelCount(), 2);
    EXPECT_EQ(clip->GetFormat(), AudioKit::kFormatPCMFloat);
    // 10000 floats through an array of 4096: three calls, none larger than the array.
    EXPECT_EQ(ClipReport(), "calls 3 largest 4096 seeks 0 last 0");
    std::vector<float> data(size_t(frames) * 2);
    clip->GetData(data.data(), frames, 0);
    // i / 65536 is exact in a float for these indices, so equality can be asked for up to the last
    // value, 9999 / 65536. The pieces are 4096, 4096 and 1808 floats; one stored in the wrong
    // place would break the sequence.
    for (size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(data[i], float(i) / 65536.0f) << i;
}

TEST_F(ScriptAudio, AStreamedClipIsReadAsItPlaysAndThePlaybackIsTheRamp)
{
    AudioClip* clip = Ramp(20000, 2, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsStream());
    AudioKit::Channel* channel = m_Manager->PlaySound(clip->GetSound(), false);
    ASSERT_NE(channel, nullptr);
    channel->setVolume(1.0f);
    const std::vector<float> out = Mix(m_BlockFrames * 2);
    // Near and not equal, since these samples have gone through the mixer, while GetData of a
    // sample clip hands over the stored values.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], float(i) / 65536.0f, 1e-6f) << i;
    EXPECT_EQ(ClipReport().find("calls 0"), std::string::npos) << ClipReport();
}

TEST_F(ScriptAudio, AStreamedClipReadOnTheMixerThreadIsTheSameRamp)
{
    AudioClip* clip = Ramp(20000, 2, true);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(m_Manager->PlaySound(clip->GetSound(), false), nullptr);
    // The new thread is not attached to the runtime, so it has to be attached before the managed
    // reader can run on it.
    const std::vector<float> out = MixOnAnotherThread(m_BlockFrames);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], float(i) / 65536.0f, 1e-6f) << i;
}

TEST_F(ScriptAudio, AStreamedReaderThatThrowsMixesSilenceForThatCallAndPlaysOnAfterIt)
{
    int frames = 48000, channels = 2, rate = m_Rate;
    AudioClip* clip = static_cast<AudioClip*>(
        GetEngineObjectOfManagedObject(CallClipMaker("RampThrowingOnTheThirdCall", {&frames, &channels, &rate}), AudioClip::kClassID));
    ASSERT_NE(clip, nullptr);
    AudioKit::Channel* channel = m_Manager->PlaySound(clip->GetSound(), false);
    ASSERT_NE(channel, nullptr);
    channel->setVolume(1.0f);
    // Each call fills one decode block of 16384 bytes: 2048 stereo frames of floats.
    const size_t call = 4096;
    // This asks for 8192 frames, or 16384 floats, which is exactly four calls' worth. The report
    // must then say 4, so the stream does not read ahead of what is mixed.
    const std::vector<float> out = MixOnAnotherThread(unsigned(4 * call / 2));
    EXPECT_NE(ClipReport().find("calls 4 largest 4096"), std::string::npos) << ClipReport();
    EXPECT_EQ(ScriptingLogCapture::CountCallbacksContaining("the reader gave up on its third call"), 1);
    for (size_t i = 0; i < out.size(); ++i)
    {
        // The third call covers floats 8192 to 12287. The ramp goes on afterwards at 12288 / 65536
        // = 0.1875 and not at 8192 / 65536, so the failed call still uses up its part of the clip.
        const bool third = i >= 2 * call && i < 3 * call;
        ASSERT_NEAR(out[i], third ? 0.0f : float(i) / 65536.0f, 1e-6f) << i;
    }
}

TEST_F(ScriptAudio, ASeekOfAStreamedClipCallsThePositionCallbackWithThePosition)
{
    AudioClip* clip = Ramp(20000, 1, true);
    ASSERT_NE(clip, nullptr);
    AudioKit::Channel* channel = m_Manager->PlaySound(clip->GetSound(), false);
    ASSERT_NE(channel, nullptr);
    // The stream is already being read when the seek comes. The report counts one seek in all, so
    // starting the sound does not count as one.
    Mix(64);
    ASSERT_EQ(channel->setPosition(12345, AudioKit::kTimeUnitPCM), AudioKit::kOK);
    Mix(64);
    EXPECT_NE(ClipReport().find("seeks 1 last 12345"), std::string::npos) << ClipReport();
}

TEST_F(ScriptAudio, ScriptClipsAreReadAgainThroughNewArraysWhenTheKitRestarts)
{
    AudioClip* sample = Ramp(100, 1, false);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(ClipReport(), "calls 1 largest 100 seeks 0 last 0");
    // The restart fills a sample clip by calling its reader once more, not from a copy of the old
    // samples, which is why the call count goes from 1 to 2.
    m_Manager->ReloadAudioKitSounds();
    EXPECT_EQ(ClipReport(), "calls 2 largest 100 seeks 0 last 0");
    std::vector<float> data(100);
    sample->GetData(data.data(), 100, 0);
    // The reader's ramp went on from where it stopped.
    EXPECT_EQ(data[0], 100.0f / 65536.0f);

    AudioClip* stream = Ramp(20000, 2, true);
    ASSERT_NE(stream, nullptr);
    m_Manager->ReloadAudioKitSounds();
    ASSERT_NE(stream->GetSound(), nullptr);
    ASSERT_NE(m_Manager->PlaySound(stream->GetSound(), false), nullptr);
    const std::vector<float> out = MixOnAnotherThread(m_BlockFrames);
    // Element 0 can properly be zero, as the first value of a ramp is, so a later element is
    // tested.
    EXPECT_NE(out[2], 0.0f) << "the stream reads through the new arrays";
}

TEST_F(ScriptAudio, AClipWithoutAReaderIsSilentEvenAfterAnotherClipUsedTheArray)
{
    // This clip leaves its ramp in the shared array. The one without a reader has the same length,
    // so leftovers that were not cleared would show up in its samples.
    ASSERT_NE(Ramp(3000, 1, false), nullptr);
    int frames = 3000, rate = m_Rate;
    AudioClip* quiet = static_cast<AudioClip*>(
        GetEngineObjectOfManagedObject(CallClipMaker("WithoutReader", {&frames, &rate}), AudioClip::kClassID));
    ASSERT_NE(quiet, nullptr);
    // Filled with -1, so a GetData that wrote nothing could not be taken for silence.
    std::vector<float> data(3000, -1.0f);
    quiet->GetData(data.data(), 3000, 0);
    EXPECT_EQ(std::count(data.begin(), data.end(), 0.0f), 3000);
}

TEST_F(ScriptAudio, AThrowingReaderIsLoggedAndLeavesSilence)
{
    int frames = 100, rate = m_Rate;
    AudioClip* clip = static_cast<AudioClip*>(
        GetEngineObjectOfManagedObject(CallClipMaker("Throwing", {&frames, &rate}), AudioClip::kClassID));
    ASSERT_NE(clip, nullptr);
    // The message is there before any GetData, so this reader runs while its clip is being
    // created.
    EXPECT_EQ(ScriptingLogCapture::CountCallbacksContaining("InvalidOperationException: the reader gave up"), 1);
    std::vector<float> data(100, -1.0f);
    clip->GetData(data.data(), 100, 0);
    EXPECT_EQ(std::count(data.begin(), data.end(), 0.0f), 100);
}

TEST_F(ScriptAudio, CreateRefusesANullNameAndLengthsChannelsOrFrequenciesBelowOne)
{
    EXPECT_EQ(CallStaticText(m_World.Script("ScriptClips"), "BadArguments"), "");
}

// The filter components' bindings.

TEST_F(ScriptAudio, FilterPropertiesFromScript)
{
    // EXPECT in the loop lets the remaining cases run after one has failed, and the name tells
    // which it was.
    for (const char* name : {"ValuesAreKeptAsGiven", "TheEchoDelayDropsItsFractionAndNegativesAreZero",
                             "APresetHoldsItsFieldsUntilUserSettings", "DestroyedFiltersRaiseExceptTheChorusFeedback",
                             "TheZoneClampsWhatItIsGiven"})
        EXPECT_EQ("", RunStaticCase(m_World.Script("FilterBindingCases"), name)) << name;
}

TEST_F(ScriptAudio, TheZoneAndFilterCallsAreRegisteredOnceInClassOrderAndEveryExternHasOne)
{
    const std::vector<std::string> registered = RecordRegisteredNames(&RegisterAudioFilterBindings);
    ASSERT_EQ(registered.size(), 100u);
    // The fixed positions pin the order of the classes: the zone's 34 calls take 0 to 33, the
    // low-pass filter has 34 to 37, and the high-pass filter begins at 38. Adding or removing a
    // call moves those after it.
    EXPECT_EQ(registered.front(), "VaravEngine.AudioReverbZone::get_minDistance");
    EXPECT_EQ(registered[33], "VaravEngine.AudioReverbZone::set_density");
    EXPECT_EQ(registered[34], "VaravEngine.AudioLowPassFilter::get_cutoffFrequency");
    EXPECT_EQ(registered[38], "VaravEngine.AudioHighPassFilter::get_cutoffFrequency");
    EXPECT_EQ(registered.back(), "VaravEngine.AudioReverbFilter::set_lFReference");
    // Equal sets work both ways: an extern without a registration fails, and so does a registered
    // name that none of these classes declares. A set hides duplicates, so the sizes are compared
    // separately.
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()),
              DeclaredInternalCalls(GetMonoManager().GetEngineImage(),
                                    {"AudioReverbZone", "AudioLowPassFilter", "AudioHighPassFilter", "AudioDistortionFilter", "AudioEchoFilter",
                                     "AudioChorusFilter", "AudioReverbFilter"}));
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()).size(), registered.size()) << "a call registered twice";
}
} // namespace

// Filters that behaviours make for themselves, through the audio module.

TEST_F(ScriptAudio, ABehaviourGetsItsFilterAtTheFirstChainRequestOnlyWhenItCanFilter)
{
    // Each refused case drops one condition: a class that can filter on an inactive object, then
    // an active object whose class cannot filter.
    const struct
    {
        const char* className;
        bool active;
        bool filters;
    } cases[] = {
        {"HalvingFilter", true, true},
        {"HalvingFilter", false, false},
        {"NoFilterBehaviour", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.className << (c.active ? " active" : " inactive"));
        Varav::GameObject& go = NewGameObjectWithTransform(c.className);
        MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script(c.className));
        if (c.active)
            go.Activate();
        // Asking for the unit as it is makes nothing.
        EXPECT_EQ(behaviour->GetAudioCustomFilterDSP(), nullptr);
        EXPECT_FALSE(behaviour->HasAudioCustomFilter());
        AudioKit::DSP* dsp = behaviour->GetAudioCustomFilter();
        EXPECT_EQ(c.filters, dsp != nullptr);
        EXPECT_EQ(c.filters, behaviour->HasAudioCustomFilter());
        EXPECT_EQ(behaviour->GetAudioCustomFilterDSP(), dsp);
        EXPECT_EQ(behaviour->GetAudioCustomFilter(), dsp) << "a second request makes no second filter";
        if (dsp == nullptr)
            continue;
        // The behaviour was enabled before its filter existed; the filter is heard at once.
        bool bypass = true;
        dsp->getBypass(&bypass);
        EXPECT_FALSE(bypass);
    }

    // Without the audio module nothing is made.
    Varav::GameObject& go = NewGameObjectWithTransform("no module");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("HalvingFilter"));
    go.Activate();
    // The module is a global that later tests need, so it is put back at the end. The checks in
    // between are EXPECTs because a failing ASSERT would return before the restore.
    IAudio* module = GetIAudio();
    SetIAudio(nullptr);
    EXPECT_EQ(behaviour->GetAudioCustomFilter(), nullptr);
    EXPECT_FALSE(behaviour->HasAudioCustomFilter());
    SetIAudio(module);
}

TEST_F(ScriptAudio, DisablingABehaviourBypassesItsFilterAndEnablingClearsItWithTheSameDSP)
{
    Varav::GameObject& go = NewGameObjectWithTransform("toggled");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("HalvingFilter"));
    go.Activate();
    AudioKit::DSP* dsp = behaviour->GetAudioCustomFilter();
    ASSERT_NE(dsp, nullptr);
    m_Manager->GetMasterGroup()->addDSP(dsp);
    PlayConstantTone();
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft * 0.5f, kRight * 0.5f));

    bool bypass = false;
    behaviour->SetEnabled(false);
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft, kRight));
    behaviour->SetEnabled(true);
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_EQ(behaviour->GetAudioCustomFilterDSP(), dsp);
    EXPECT_EQ(behaviour->GetAudioCustomFilter(), dsp);
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft * 0.5f, kRight * 0.5f));
    // Three blocks were mixed and two reached the script; the bypassed one did not.
    EXPECT_EQ(HalvingCalls(), 2);
}

TEST_F(ScriptAudio, DestroyingTheBehaviourReleasesItsFiltersDSP)
{
    Varav::GameObject& go = NewGameObjectWithTransform("destroyed");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("HalvingFilter"));
    go.Activate();
    AudioKit::DSP* dsp = behaviour->GetAudioCustomFilter();
    ASSERT_NE(dsp, nullptr);
    m_Manager->GetMasterGroup()->addDSP(dsp);
    PlayConstantTone();
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft * 0.5f, kRight * 0.5f));
    DestroyScriptBehaviour(behaviour);
    // The released unit left the group's chain: the tone passes untouched and the script is not called.
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft, kRight));
    EXPECT_EQ(HalvingCalls(), 1);
}

TEST_F(ScriptAudio, RestartingTheKitGivesEachBehavioursFilterANewDSPBypassedAsItsEnabledFlagSays)
{
    MonoBehaviour* behaviours[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        Varav::GameObject& go = NewGameObjectWithTransform(i == 0 ? "enabled" : "disabled");
        behaviours[i] = AddScriptBehaviour(go, m_World.Script("HalvingFilter"));
        go.Activate();
        ASSERT_NE(behaviours[i]->GetAudioCustomFilter(), nullptr);
    }
    // Disabled only after its filter was made, so both behaviours enter the restart with a filter
    // and differ in their enabled flag alone.
    behaviours[1]->SetEnabled(false);
    m_Manager->ReloadAudioKitSounds();
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i == 0 ? "enabled" : "disabled");
        // This getter makes nothing, so a unit found here came from the restart itself. A filter
        // that the test made on its own has none at this point until GetOrCreateDSP is called.
        AudioKit::DSP* dsp = behaviours[i]->GetAudioCustomFilterDSP();
        ASSERT_NE(dsp, nullptr);
        // Again the opposite of what is expected: true for the enabled behaviour, false for the
        // disabled one.
        bool bypass = i == 0;
        dsp->getBypass(&bypass);
        EXPECT_EQ(i == 1, bypass);
    }
    m_Manager->GetMasterGroup()->addDSP(behaviours[0]->GetAudioCustomFilterDSP());
    PlayConstantTone();
    EXPECT_TRUE(EveryFrameIs(Mix(m_BlockFrames), kLeft * 0.5f, kRight * 0.5f));
}
