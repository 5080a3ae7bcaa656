// Sources and listeners on game objects over the mixer's manual output (or the recording kit
// where the order of kit calls is the point): playing, scheduling, routing and 3D placement,
// compared in mixed buffers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"
#include "Tests/Runtime/Audio/RecordingAudioKit.h"

using namespace AudioKit;

namespace
{
// A mono 16-bit WAV file of the given samples.
std::vector<uint8_t> MonoWavBytes(const std::vector<int16_t>& samples, int rate)
{
    // Two bytes for each 16-bit mono sample.
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's name and size.
    std::vector<uint8_t> bytes(44 + dataBytes);
    // memcpy writes at any offset without an alignment requirement. The bytes go out in the host's
    // order, which is the order WAV expects on a little-endian machine.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    put32(4, 36 + dataBytes);
    // Eight characters with the trailing space, which belongs to the chunk name "fmt ".
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    // The length of the plain PCM format block; the next fields are format 1 (PCM) and one
    // channel.
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, uint32_t(rate));
    // Bytes per second: the rate times 2 bytes, so 96000 at 48000.
    put32(28, uint32_t(rate) * 2);
    // Bytes per frame, then bits per sample; both have to agree with the 2 bytes a sample takes.
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, dataBytes);
    std::memcpy(&bytes[44], samples.data(), dataBytes);
    return bytes;
}

// A clip of one steady level (16384 is 0.5), or of the highest frequency the rate holds.
AudioClip* MakeSteadyClip(bool threeD, int rate = 48000, int frames = 48000, bool alternate = false, int16_t level = 16384)
{
    std::vector<int16_t> samples(size_t(frames), level);
    // Flipping the sign of the odd samples gives a wave two samples long, half the rate: 24000 Hz
    // at 48000. A level of -32768 has no positive counterpart in 16 bits and would not flip.
    if (alternate)
        for (size_t i = 1; i < samples.size(); i += 2)
            samples[i] = int16_t(-level);
    const std::vector<uint8_t> bytes = MonoWavBytes(samples, rate);
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    clip->SetName("steady");
    // The clip goes through the real WAV decoder, so the header built above has to be valid for
    // it.
    clip->InitFromMemory(bytes.data(), bytes.size(), threeD, false, AudioClip::kDecompressOnLoad, false, kSoundTypeWAV, 0);
    return clip;
}

// Builds an object with a name and a transform and leaves it inactive. Callers add their
// components first and then call Activate, so the components come up fully set.
Varav::GameObject& MakeAudioObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    // The reset has to come before SetPosition, or it could put the position back to its default.
    transform->ResetToDefaults();
    transform->SetPosition(position);
    return *gameObject;
}

// Attaches a component without waking it. On an inactive object the later Activate brings it up;
// when a filter is added to an object that is already active, the tests call AwakeAfterLoad
// themselves before they use its DSP.
template <class T>
T& AddAudioComponent(Varav::GameObject& gameObject)
{
    T* component = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(component);
    component->ResetToDefaults();
    gameObject.AddComponentInternal(component);
    return *component;
}

// An active object with a source that plays the clip when asked (not on awake).
AudioSource& MakeSourceOn(const char* name, AudioClip* clip, const Vector3f& position = Vector3f(0, 0, 10))
{
    Varav::GameObject& gameObject = MakeAudioObject(name, position);
    AudioSource& source = AddAudioComponent<AudioSource>(gameObject);
    // Set before Activate, so that bringing the object up cannot start the sound.
    source.SetPlayOnAwake(false);
    source.SetAudioClip(clip);
    // Looping keeps the level steady however much a test mixes. Tests that need the clip to end
    // turn it off again.
    source.SetLoop(true);
    gameObject.Activate();
    return source;
}

// The listener takes its place from this object's transform, so a test moves the ear by moving the
// object.
AudioListener& MakeListenerOn(const Vector3f& position = Vector3f(0, 0, 0))
{
    Varav::GameObject& gameObject = MakeAudioObject("ear", position);
    AudioListener& listener = AddAudioComponent<AudioListener>(gameObject);
    gameObject.Activate();
    return listener;
}

std::string GroupNameOf(ChannelGroup* group)
{
    char name[64] = {};
    // A null group leaves the buffer zeroed and gives an empty string, which GroupParentOf relies
    // on for a group without a parent.
    if (group != nullptr)
        group->getName(name, sizeof name);
    return name;
}

std::string GroupParentOf(ChannelGroup* group)
{
    ChannelGroup* parent = nullptr;
    if (group != nullptr)
        group->getParentGroup(&parent);
    return GroupNameOf(parent);
}

// Looks for a substring, so a line may carry more than the text asked for. Tests clear the log
// first to leave out lines from the setup.
bool SourceLogged(const AudioTestScope& scope, const std::string& text)
{
    for (const std::string& line : scope.Log())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The index of the first frame whose left sample is not silent, or -1.
long FirstSoundingFrameOf(const std::vector<float>& stereo)
{
    // Steps by two over interleaved stereo, so i / 2 is the frame. The comparison is exact: the
    // first sample must differ from 0, not merely be loud enough.
    for (size_t i = 0; i < stereo.size(); i += 2)
        if (stereo[i] != 0.0f)
            return long(i / 2);
    return -1;
}

// The largest absolute sample on either side from the given frame to the end. A start past the end
// gives 0, so a silence check must mix more frames than it skips.
float PeakAfter(const std::vector<float>& stereo, size_t fromFrame)
{
    float peak = 0.0f;
    for (size_t i = fromFrame * 2; i < stereo.size(); ++i)
        peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}

uint64_t MainStartDelay(Channel* channel)
{
    unsigned high = 0, low = 0;
    channel->getDelay(kDelayStart, &high, &low);
    // Widened before the shift, because a 32-bit value cannot be shifted by 32.
    return uint64_t(high) << 32 | low;
}
}

TEST(AudioSourcePlay, ADisabledSourceWarnsAndGetsNoChannel)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioSource& source = MakeSourceOn("quiet", MakeSteadyClip(false));
    // Disabled after the object is up, so the refusal comes from the source itself and not from an
    // inactive object.
    source.SetEnabled(false);
    scope.ClearLog();
    source.Play();
    EXPECT_TRUE(SourceLogged(scope, "Can not play a disabled audio source"));
    EXPECT_EQ(nullptr, source.GetChannel());
    // One-shots are refused under the same condition and leave no entry in the list.
    source.PlayOneShot(source.GetAudioClip(), 1.0f);
    EXPECT_TRUE(source.GetOneShots().empty());
}

TEST(AudioSourcePlay, APausedSourceResumesItsChannelWhereItStood)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    System& system = *scope.Manager().GetSystem();
    AudioSource& source = MakeSourceOn("radio", MakeSteadyClip(false));
    source.Play();
    scope.Manager().Update();
    // Moves the playing position to 4800, a tenth of a second into the clip.
    system.mix(4800, nullptr);
    Channel* channel = source.GetChannel();
    ASSERT_NE(nullptr, channel);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // The mixer moves on another 4800 frames, but the paused channel stays at 4800.
    system.mix(4800, nullptr);
    EXPECT_EQ(4800u, source.GetTimeSamples());
    source.Play();
    // The same channel pointer proves a resume; a new channel would have started at 0.
    EXPECT_EQ(channel, source.GetChannel());
    EXPECT_EQ(4800u, source.GetTimeSamples());
    EXPECT_TRUE(source.IsPlaying());
    // Back in the playing list straight from Play, with no Update in between.
    EXPECT_EQ(&source.GetPlayback().node, scope.Manager().GetPlayingSources().next);
}

TEST(AudioSourcePlay, PlayingTwiceStopsTheFirstChannelAndStartsAgain)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    System& system = *scope.Manager().GetSystem();
    AudioSource& source = MakeSourceOn("radio", MakeSteadyClip(false));
    source.Play(0);
    scope.Manager().Update();
    system.mix(4800, nullptr);
    // Kept to ask the kit later whether the old handle is still valid.
    Channel* first = source.GetChannel();
    source.Play(0);
    ASSERT_NE(nullptr, source.GetChannel());
    bool playing = true;
    // The restart stopped the first channel, so its handle is refused even though the pointer
    // value may look usable.
    EXPECT_EQ(kErrInvalidHandle, first->isPlaying(&playing));
    EXPECT_EQ(0u, source.GetTimeSamples());
}

TEST(AudioSourcePlay, WithoutAClipABuiltInFilterFirstIsRefusedWithTheObjectsName)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    Varav::GameObject& gameObject = MakeAudioObject("Speaker 7");
    AudioSource& source = AddAudioComponent<AudioSource>(gameObject);
    source.SetPlayOnAwake(false);
    // An echo filter is one of the built-in kinds. With no clip, such a filter has nothing of its
    // own to play, so Play refuses and logs the object's name.
    AddAudioComponent<AudioEchoFilter>(gameObject);
    gameObject.Activate();
    scope.ClearLog();
    source.Play();
    EXPECT_TRUE(SourceLogged(scope, "Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource "
                              "(Speaker 7)."));
    EXPECT_EQ(nullptr, source.GetChannel());

    // Nothing to play at all is silent.
    AudioSource& bare = MakeSourceOn("bare", nullptr);
    scope.ClearLog();
    bare.Play();
    EXPECT_TRUE(scope.Log().empty());
    EXPECT_EQ(nullptr, bare.GetChannel());
}

TEST(AudioSourcePlay, APositionSetWithoutAChannelIsWhereTheNextPlayStarts)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    // Three seconds long, so 1.5 seconds lies well inside the clip.
    AudioSource& source = MakeSourceOn("late", MakeSteadyClip(false, 44100, 44100 * 3));
    source.SetTime(1.5f);
    // 1.5 seconds times 44100 is 66150. With no channel yet, the source stores the position and
    // answers from that store.
    EXPECT_EQ(66150u, source.GetStoredSamplePosition());
    EXPECT_EQ(66150u, source.GetTimeSamples());
    EXPECT_FLOAT_EQ(1.5f, source.GetTime());
    source.Play();
    // The new channel takes over the stored position and does not start at 0.
    EXPECT_EQ(66150u, source.GetTimeSamples());

    // Without a clip there is no rate to count in.
    AudioSource& bare = MakeSourceOn("bare", nullptr);
    // With no clip, the time is dropped and not kept for a clip set later: both getters read 0.
    bare.SetTime(2.0f);
    EXPECT_EQ(0u, bare.GetStoredSamplePosition());
    EXPECT_EQ(0.0f, bare.GetTime());
}

TEST(AudioSourcePlay, StoppingTheMainChannelKeepsOneShotsAndTheSourceListed)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    AudioClip* clip = MakeSteadyClip(false);
    AudioSource& source = MakeSourceOn("radio", clip);
    source.Play();
    source.PlayOneShot(clip, 0.5f);
    manager.Update();
    // False stops the main channel alone. The source stays linked because the manager still has a
    // one-shot of it to look after.
    source.Stop(false);
    EXPECT_EQ(nullptr, source.GetChannel());
    ASSERT_EQ(1u, source.GetOneShots().size());
    EXPECT_TRUE(source.GetPlayback().node.IsLinked());
    // The one-shot still sounds, at the source's volume times its scale.
    const std::vector<float> out = MixStereo(*manager.GetSystem(), 256);
    // The clip's 0.5 times the source's volume 1 times the one-shot's scale 0.5 is 0.25, so
    // nothing of the main channel is left in the mix.
    EXPECT_FLOAT_EQ(0.25f, out[100]);

    // True takes the one-shots as well, and with no channel left the source leaves the manager's
    // list.
    source.Stop(true);
    EXPECT_TRUE(source.GetOneShots().empty());
    EXPECT_FALSE(source.GetPlayback().node.IsLinked());
}

TEST(AudioSourcePlay, PropertiesReachTheMainAndEveryOneShotChannel)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioClip* clip = MakeSteadyClip(false);
    AudioSource& source = MakeSourceOn("radio", clip);
    source.Play();
    source.PlayOneShot(clip, 0.5f);
    Channel* main = source.GetChannel();
    Channel* shot = source.GetOneShots()[0]->channel;
    // These setters run after both channels exist, so what is checked is that live channels follow
    // a change.
    source.SetVolume(0.8f);
    source.SetPitch(2.0f);
    source.SetMute(true);
    // Below the default minimum of 1, so the loop expects 1 on both channels.
    source.SetMaxDistance(0.5f);
    float volume = 0, frequency = 0, minDistance = 0, maxDistance = 0;
    bool mute = false;
    main->getVolume(&volume);
    EXPECT_FLOAT_EQ(0.8f, volume);
    shot->getVolume(&volume);
    // A one-shot's scale stays a factor of its own: 0.8 times 0.5 is 0.4.
    EXPECT_FLOAT_EQ(0.4f, volume);
    for (Channel* channel : {main, shot})
    {
        channel->getFrequency(&frequency);
        // Pitch acts as a factor on the clip's rate: 48000 times 2.
        EXPECT_FLOAT_EQ(96000.0f, frequency);
        channel->getMute(&mute);
        EXPECT_TRUE(mute);
        channel->get3DMinMaxDistance(&minDistance, &maxDistance);
        // A maximum below the minimum is stored as the minimum.
        EXPECT_EQ(1.0f, maxDistance);
    }
    EXPECT_EQ(1.0f, source.GetMaxDistance());
    unsigned mode = 0;
    // Looping is for the main channel only. A looping one-shot would never end, so its mode must
    // keep the loop off.
    source.SetLoop(true);
    shot->getMode(&mode);
    EXPECT_NE(0u, mode & kModeLoopOff);
    main->getMode(&mode);
    EXPECT_NE(0u, mode & kModeLoopNormal);

    scope.ClearLog();
    source.SetPitch(std::nanf(""));
    source.SetPitch(INFINITY);
    // Both bad values leave the last good pitch of 2 in place, and each has its own message.
    EXPECT_EQ(2.0f, source.GetPitch());
    EXPECT_TRUE(SourceLogged(scope, "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(SourceLogged(scope, "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
}

TEST(AudioSourceScheduling, StartTimesCountOnTheDSPClockWithoutThePause)
{
    struct Case
    {
        double time;
        long expectedFirstFrame;
    };
    // A quarter second is mixed before the update, a quarter of it inside the global pause.
    for (const Case& c : {Case{-0.5, 24000}, Case{3.0, 3 * 48000 + 3000 - 12000}, Case{0.0, 0}})
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        System& system = *manager.GetSystem();
        // With the 3000 frames of the pause, 12000 frames are mixed in all, of which the manager's
        // clock counts 9000.
        system.mix(9000, nullptr);
        manager.SetPause(true);
        system.mix(3000, nullptr);
        manager.SetPause(false);
        AudioSource& source = MakeSourceOn("timed", MakeSteadyClip(false));
        source.Play(c.time);
        manager.Update();
        EXPECT_EQ(c.time != 0, source.HasScheduledStart());
        // For 3.0 the start is raw frame 144000 + 3000 = 147000. 12000 are already mixed, so the
        // clip is first heard at frame 135000 of this buffer; four seconds, 192000 frames, reach
        // well past that. The delay of half a second counts from the update: 24000.
        const std::vector<float> out = MixStereo(system, 4 * 48000);
        EXPECT_EQ(c.expectedFirstFrame, FirstSoundingFrameOf(out)) << c.time;
    }
}

// A scheduled start with frames of the mixer run between the call and the manager's next update,
// as when that frame comes late: the clip's first sample is heard first, on the scheduled frame
// (a delay counts from the update).
TEST(AudioSourceScheduling, AScheduledClipStartsOnItsFirstSampleHoweverLateTheNextUpdateComes)
{
    const struct
    {
        const char* name;
        // Frame 12000 of the DSP clock, 3000 frames after the call; or 3000 frames after the update.
        double time;
        // Frames mixed after Play and before Update, while the source still waits. The fourth row
        // mixes 4000, so its start at 3000 has gone by when the update comes.
        unsigned framesBeforeUpdate;
        long expectedFirstFrame;
    } cases[] = {{"update before the next block", 0.25, 0, 3000},
                 {"one block before the update", 0.25, 940, 3000},
                 {"two blocks", 0.25, 1880, 3000},
                 {"the update after the start", 0.25, 4000, 3000},
                 {"a delay, one block before the update", -0.0625, 940, 940 + 3000}};
    for (const auto& c : cases)
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        System& system = *manager.GetSystem();
        system.mix(9000, nullptr);
        // Every frame of the clip tells where in the clip it lies.
        std::vector<int16_t> ramp(20000);
        // Starts at 1000, so no sample is zero and the first sounding frame really is the first
        // one heard. The last value, 20999, still fits in 16 bits.
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = int16_t(1000 + i);
        const std::vector<uint8_t> bytes = MonoWavBytes(ramp, 48000);
        AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
        clip->InitFromMemory(bytes.data(), bytes.size(), false, false, AudioClip::kDecompressOnLoad, false, kSoundTypeWAV, 0);
        AudioSource& source = MakeSourceOn("timed", clip);
        // The helper turned looping on; a second pass would blur which sample is heard.
        source.SetLoop(false);
        source.Play(c.time);
        // These frames are kept and not thrown away, because the start can fall inside them.
        std::vector<float> out = c.framesBeforeUpdate != 0 ? MixStereo(system, c.framesBeforeUpdate) : std::vector<float>();
        manager.Update();
        const std::vector<float> rest = MixStereo(system, 6000);
        // Joined into one buffer that begins at the Play call, the point the expected frames count
        // from. In the delay row the 940 early frames come first, then the 3000 of the delay,
        // which makes 3940.
        out.insert(out.end(), rest.begin(), rest.end());
        const long first = FirstSoundingFrameOf(out);
        // One frame of tolerance allows for rounding of the start.
        EXPECT_NEAR(c.expectedFirstFrame, first, 1) << c.name;
        // Has to stop the test: -1 cast to size_t would index far outside the buffer.
        ASSERT_GE(first, 0) << c.name;
        EXPECT_NEAR(1000.0f / 32768.0f, out[size_t(first) * 2], 1e-5f) << c.name << ": the clip's first sample";
        // Two further on is the next left sample. It rules out a start that plays the first sample
        // and then skips ahead.
        EXPECT_NEAR(1001.0f / 32768.0f, out[size_t(first) * 2 + 2], 1e-5f) << c.name << ": then its second";
    }
}

// A restart of the kit (as a new output rate or speaker mode makes) releases every sound; a clip
// decoded on load from bytes in memory makes its sound again from those bytes and is heard.
TEST(AudioSourcePlay, AClipDecodedOnLoadIsHeardAgainAfterTheKitRestarts)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    AudioClip* clip = MakeSteadyClip(false);
    AudioSource& source = MakeSourceOn("again", clip);
    source.Play(0);
    manager.Update();
    // The sound is heard before the restart, so the same check afterwards has something to be
    // compared with. Sample 20 is the left of frame 10.
    ASSERT_FLOAT_EQ(0.5f, MixStereo(*manager.GetSystem(), 64)[20]);
    manager.ReloadAudioKitSounds();
    // The system is fetched anew after the restart and no earlier pointer is reused.
    ASSERT_NE(nullptr, manager.GetSystem());
    EXPECT_GT(clip->GetSampleCount(), 0u) << "the clip has its sound again";
    // The restart took the channel, so the source has to be played again; only the clip recovers
    // by itself.
    source.Play(0);
    manager.Update();
    EXPECT_FLOAT_EQ(0.5f, MixStereo(*manager.GetSystem(), 64)[20]);
}

TEST(AudioSourceScheduling, AStartSetDuringTheGlobalPauseMovesByThePausesLength)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    System& system = *manager.GetSystem();
    AudioSource& source = MakeSourceOn("timed", MakeSteadyClip(false));
    manager.SetPause(true);
    // Scheduled while the clock is held at 0. The delay is first set at 48000 as if there were no
    // pause, and moves when the pause ends.
    source.Play(1.0);
    manager.Update();
    ASSERT_TRUE(source.HasScheduledStart());
    EXPECT_EQ(48000u, MainStartDelay(source.GetChannel()));
    system.mix(6000, nullptr);
    manager.SetPause(false);
    // The pause lasted 6000 frames: 48000 + 6000.
    EXPECT_EQ(54000u, MainStartDelay(source.GetChannel()));
    const std::vector<float> out = MixStereo(system, 49000);
    // The 6000 paused frames are already mixed, so the start lies a full second into this buffer,
    // as the script asked.
    EXPECT_EQ(48000, FirstSoundingFrameOf(out));

    // A start set by the script while paused is moved the same way.
    source.SetScheduledStartTime(2.0);
    // 2.0 on the manager's clock is frame 96000; the pause that has ended adds its 6000.
    EXPECT_EQ(96000u + 6000u, MainStartDelay(source.GetChannel()));

    // A source that ignores the pause is not held, and its start is not moved.
    AudioSource& free = MakeSourceOn("free", MakeSteadyClip(false));
    free.SetIgnoreListenerPause(true);
    manager.SetPause(true);
    free.Play(3.0);
    manager.Update();
    // The offset of the earlier pause still counts, so 3.0 becomes 150000 even for this source.
    EXPECT_EQ(3u * 48000u + 6000u, MainStartDelay(free.GetChannel()));
    system.mix(1000, nullptr);
    manager.SetPause(false);
    // The second pause lasts 1000 frames. A held source would now read 151000; this one keeps
    // 150000.
    EXPECT_EQ(3u * 48000u + 6000u, MainStartDelay(free.GetChannel()));
}

TEST(AudioSourceScheduling, AOneShotStartsAtTheNextMix)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    AudioClip* clip = MakeSteadyClip(false);
    AudioSource& source = MakeSourceOn("shot", clip);
    // The main sound starts two seconds ahead, so whatever is heard in the first 64 frames comes
    // from the one-shot.
    source.Play(2.0);
    manager.Update();
    source.PlayOneShot(clip, 1.0f);
    const std::vector<float> out = MixStereo(*manager.GetSystem(), 64);
    // No Update follows PlayOneShot: a one-shot does not wait in the pending list.
    EXPECT_EQ(0, FirstSoundingFrameOf(out));
    EXPECT_FLOAT_EQ(0.5f, out[0]);
}

TEST(AudioSourceRouting, EachBypassCombinationHangsTheGroupsUnderItsBranch)
{
    const struct
    {
        // Bypassing listener effects picks the NoFX branch, and ignoring the volume picks
        // IgnoreVol within it. With the source's own effects on, the dry group hangs under the wet
        // group and the wet group under the branch. With them bypassed, the dry group hangs on the
        // branch directly and the wet parent is not checked.
        bool bypassListenerEffects, ignoreListenerVolume, bypassEffects;
        const char* dryParent;
        const char* wetParent;
    } cases[] = {
        {false, false, false, "Wet Group", "FX_UseVol"},
        {false, true, false, "Wet Group", "FX_IgnoreVol"},
        {true, false, false, "Wet Group", "NoFX_UseVol"},
        {true, true, false, "Wet Group", "NoFX_IgnoreVol"},
        {true, true, true, "NoFX_IgnoreVol", ""},
        {false, false, true, "FX_UseVol", ""},
    };
    for (const auto& c : cases)
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioSource& source = MakeSourceOn("routed", MakeSteadyClip(false));
        Varav::GameObject& gameObject = source.GetGameObject();
        AudioEchoFilter& echo = AddAudioComponent<AudioEchoFilter>(gameObject);
        // The filter joined an object that was already active, so it is woken by hand; GetDSP is
        // used below without a null check.
        echo.AwakeAfterLoad(8);
        source.SetIgnoreListenerVolume(c.ignoreListenerVolume);
        source.SetBypassListenerEffects(c.bypassListenerEffects);
        source.SetBypassEffects(c.bypassEffects);
        source.Play();
        const std::string label = std::string(c.dryParent) + "/" + c.wetParent;
        EXPECT_EQ(c.dryParent, GroupParentOf(source.GetDryGroup())) << label;
        if (!c.bypassEffects)
        {
            EXPECT_EQ(c.wetParent, GroupParentOf(source.GetWetGroup())) << label;
        }
        bool active = false;
        // Bypassing switches the filter's DSP off but does not remove it.
        echo.GetDSP()->getActive(&active);
        EXPECT_EQ(!c.bypassEffects, active) << label;
        ChannelGroup* channelGroup = nullptr;
        source.GetChannel()->getChannelGroup(&channelGroup);
        // The channel plays into the dry group in each combination, so rerouting moves groups and
        // never the channel.
        EXPECT_EQ(source.GetDryGroup(), channelGroup);
    }
}

TEST(AudioSourceRouting, BypassingReverbZonesKeepsEveryChannelOutOfTheRooms)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioClip* clip = MakeSteadyClip(false);
    AudioSource& source = MakeSourceOn("dry", clip);
    source.Play();
    source.PlayOneShot(clip, 1.0f);
    // Set after both sounds have started, so live channels must receive it and not just later
    // ones.
    source.SetBypassReverbZones(true);
    for (Channel* channel : {source.GetChannel(), source.GetOneShots()[0]->channel})
    {
        ChannelReverbProperties reverb;
        channel->getReverbProperties(&reverb);
        // A room level of -10000 means no send to the reverb; turning the bypass off puts the
        // level back to 0.
        EXPECT_EQ(-10000, reverb.room);
    }
    source.SetBypassReverbZones(false);
    ChannelReverbProperties reverb;
    source.GetChannel()->getReverbProperties(&reverb);
    EXPECT_EQ(0, reverb.room);
}

TEST(AudioSourceRouting, AZoneAroundTheListenerRingsOnAfterTheSoundEndsUnlessTheSourceKeepsOut)
{
    for (bool keepOut : {false, true})
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        MakeListenerOn();
        Varav::GameObject& room = MakeAudioObject("hall");
        AddAudioComponent<AudioReverbZone>(room);
        // Brings the zone up. It lies at the origin around the listener, well within its default
        // minimum distance of 10.
        room.Activate();
        // One unit away is the default minimum distance, so rolloff takes nothing off the 0.5. The
        // clip lasts 4800 frames, a tenth of a second.
        AudioSource& source = MakeSourceOn("clap", MakeSteadyClip(true, 48000, 4800), Vector3f(0, 0, 1));
        source.SetLoop(false);
        source.SetBypassReverbZones(keepOut);
        source.Play();
        manager.Update();
        const std::vector<float> out = MixStereo(*manager.GetSystem(), 24000);
        // Frame 100 is in the middle of the clip. The tolerance leaves room for what the reverb
        // adds to the direct sound.
        EXPECT_NEAR(0.5f, out[2 * 100], 0.05f) << keepOut;
        if (keepOut)
            EXPECT_EQ(0.0f, PeakAfter(out, 6000));
        else
            EXPECT_GT(PeakAfter(out, 6000), 0.001f);
    }
}

TEST(AudioSourceRouting, AListenerLowPassDampsNormalSourcesButNotThoseBypassingListenerEffects)
{
    for (bool bypass : {false, true})
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        AudioListener& listener = MakeListenerOn();
        AudioLowPassFilter& lowPass = AddAudioComponent<AudioLowPassFilter>(listener.GetGameObject());
        // Woken by hand because the listener's object is already active.
        lowPass.AwakeAfterLoad(8);
        lowPass.SetCutoffFrequency(200.0f);
        // Puts the woken filter on the listener's branch of the routing tree; sources that bypass
        // listener effects do not pass through it.
        listener.ApplyFilters();
        // The alternating clip is a tone at 24000 Hz, far above the 200 Hz cutoff, so the filter
        // removes nearly all of it.
        AudioSource& source = MakeSourceOn("hiss", MakeSteadyClip(false, 48000, 48000, true));
        source.SetBypassListenerEffects(bypass);
        source.Play();
        manager.Update();
        // Only the second half is judged, which gives the filter 2048 frames to settle.
        const std::vector<float> out = MixStereo(*manager.GetSystem(), 4096);
        if (bypass)
            EXPECT_FLOAT_EQ(0.5f, PeakAfter(out, 2048));
        else
            EXPECT_LT(PeakAfter(out, 2048), 0.05f);
    }
}

TEST(AudioSourceSpace, TheDefaultSourceTenUnitsAwayIsHeardAtATenth)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    MakeListenerOn();
    AudioSource& source = MakeSourceOn("far", MakeSteadyClip(true), Vector3f(0, 0, 10));
    source.Play();
    manager.Update();
    const std::vector<float> out = MixStereo(*manager.GetSystem(), 256);
    // The clip's 0.5 times the default logarithmic gain of 1/10 is 0.05. Left and right agree
    // because the source lies straight ahead.
    EXPECT_NEAR(0.05f, out[200], 1e-6f);
    EXPECT_NEAR(0.05f, out[201], 1e-6f);

    // Linear to 20 units: half way is half the level.
    source.SetRolloffMode(kRolloffLinear);
    // With the minimum at 1, distance 10 gives (19 - 10) / (19 - 1) = 0.5, and 0.5 times the
    // clip's 0.5 is 0.25. No Update comes before the mix, so the change works on the playing
    // channel at once.
    source.SetMaxDistance(19.0f);
    const std::vector<float> linear = MixStereo(*manager.GetSystem(), 256);
    EXPECT_NEAR(0.25f, linear[200], 1e-6f);
}

TEST(AudioSourceSpace, ASourceDeletedWhilePlayingTakesItsChannelsWithIt)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    MakeListenerOn();
    AudioClip* clip = MakeSteadyClip(true);
    AudioSource& source = MakeSourceOn("gone", clip, Vector3f(0, 0, 2));
    source.Play();
    source.PlayOneShot(clip, 1.0f);
    manager.Update();
    // Sound has to be present first, or the silence after the deletion would prove nothing.
    ASSERT_GT(PeakAfter(MixStereo(*manager.GetSystem(), 64), 0), 0.0f);
    DeleteObject(&source);
    // The kit would ask the deleted source for the channels' gain here.
    EXPECT_EQ(0.0f, PeakAfter(MixStereo(*manager.GetSystem(), 64), 0));
    // The source's node has to leave the list too, or the manager would walk into a deleted
    // object.
    EXPECT_FALSE(manager.GetPlayingSources().IsLinked());
}

TEST(AudioSourceSpace, AOneKeyPanLevelCurveHoldsAtEveryDistance)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    MakeListenerOn();
    for (float z : {0.0f, 50.0f, 1000.0f})
    {
        AudioSource& source = MakeSourceOn("pan", MakeSteadyClip(true), Vector3f(0, 0, z));
        // Stored as a curve of a single key, whose value holds at any distance, so the channel
        // gets 0.3 at 0, 50 and 1000 alike.
        source.SetPanLevel(0.3f);
        EXPECT_FLOAT_EQ(0.3f, source.GetPanLevel());
        source.Play();
        manager.Update();
        float level = 0;
        source.GetChannel()->get3DPanLevel(&level);
        EXPECT_FLOAT_EQ(0.3f, level) << z;
    }
    // A curve of two keys is read at distance / maximum distance.
    AudioSource& curved = MakeSourceOn("curved", MakeSteadyClip(true), Vector3f(0, 0, 250));
    // Slopes of -1 make a straight line from 1 to 0. Distance 250 over the default maximum of 500
    // is 0.5, where the line reads 0.5.
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f, -1.0f, -1.0f), Keyframe(1.0f, 0.0f, -1.0f, -1.0f)};
    curved.GetCustomPanLevelCurve().Assign(keys, keys + 2);
    curved.Play();
    manager.Update();
    float level = 0;
    curved.GetChannel()->get3DPanLevel(&level);
    EXPECT_NEAR(0.5f, level, 1e-5f);
}

TEST(AudioSourceSpace, TheConeFollowsTheDirectionTheObjectFaces)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    AudioSource& source = MakeSourceOn("horn", MakeSteadyClip(true));
    // The angle is in radians: a quarter turn about Y takes the forward direction from +Z to +X,
    // the axis expected below.
    source.GetGameObject().GetTransformPtr()->SetRotation(EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)));
    source.Play();
    manager.Update();
    AudioKit::Vector orientation;
    source.GetChannel()->get3DConeOrientation(&orientation);
    EXPECT_NEAR(1.0f, orientation.x, 1e-5f);
    EXPECT_NEAR(0.0f, orientation.y, 1e-5f);
    EXPECT_NEAR(0.0f, orientation.z, 1e-5f);
}

TEST(AudioSourceSpace, AChannelTheKitReusedIsDroppedWithItsScheduledFlags)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    AudioSource& source = MakeSourceOn("lost", MakeSteadyClip(false));
    // A negative time also counts as a scheduled start, a delay of one second.
    source.Play(-1.0);
    manager.Update();
    // Set once the channel exists, so that both flags are up before the channel is lost.
    source.SetScheduledEndTime(5.0);
    ASSERT_TRUE(source.HasScheduledStart());
    ASSERT_TRUE(source.HasScheduledEnd());
    // Stops the channel behind the source's back, leaving the source with a stale pointer.
    source.GetChannel()->stop();
    // Notices the dead channel and lets go of it. The flags describe that channel's schedule and
    // must go with it, or the next sound would seem to be scheduled.
    source.UpdateChannels();
    EXPECT_EQ(nullptr, source.GetChannel());
    EXPECT_FALSE(source.HasScheduledStart());
    EXPECT_FALSE(source.HasScheduledEnd());
}

namespace
{
// A component of the rigid body's class, and a physics module that knows its speed.
class StandInBody : public Varav::Component
{
    // The number 54 has to match the one MovingBodies compares with, since the class ID is what
    // marks a component as a body here.
    DECLARE_OBJECT_CLASS(StandInBody, Varav::Component, 54)
public:
    StandInBody(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    // Adds no fields, so the stored form is just the base component's.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

class MovingBodies : public IPhysics
{
public:
    // Stands in for the physics engine: -30 along Z for a body, zero for any other component.
    Vector3f GetRigidbodyVelocity(Varav::Component& body) override
    {
        return body.GetClassID() == 54 ? Vector3f(0.0f, 0.0f, -30.0f) : Vector3f(0.0f, 0.0f, 0.0f);
    }
};
}

// Placed after the anonymous namespace has closed, and supplies the definitions behind the DECLARE
// macro. RegisterClass is then handed to the test scope, which registers the class for the tests
// that use it.
IMPLEMENT_OBJECT_CLASS(StandInBody)
IMPLEMENT_OBJECT_SERIALIZE(StandInBody)

TEST(AudioSourceSpace, ABodysVelocityReachesTheChannelAndMovesItsPitch)
{
    AudioTestScope scope(AudioTestKit::Mixer, true, &StandInBody::RegisterClass);
    AudioManager& manager = scope.Manager();
    MovingBodies physics;
    // Installs a pointer to a local object in global state, so it has to be taken out again before
    // the test returns.
    SetIPhysics(&physics);
    MakeListenerOn();
    AudioSource& source = MakeSourceOn("car", MakeSteadyClip(true), Vector3f(0, 0, 1));
    AddAudioComponent<StandInBody>(source.GetGameObject());
    source.Play();
    manager.Update();
    // The velocity is sent here: a source on an object with a body chooses mode 1, which works in
    // fixed updates.
    manager.FixedUpdate();
    EXPECT_EQ(1, source.GetVelocityUpdateMode());
    AudioKit::Vector velocity;
    source.GetChannel()->get3DAttributes(nullptr, &velocity);
    EXPECT_EQ(-30.0f, velocity.z);
    // The channel already holds its velocity, so the physics module is no longer needed for the
    // mix below.
    SetIPhysics(nullptr);

    // Coming closer at 30 units a second raises the pitch: the steady clip plays faster, so its
    // 48000 frames run out before a second of mix.
    source.SetLoop(false);
    const std::vector<float> out = MixStereo(*manager.GetSystem(), 48000);
    // At normal speed frame 47000 would still sound, since the clip has 48000 frames. Silence
    // there shows that the clip ran out early.
    EXPECT_EQ(0.0f, out[2 * 47000]);
}

TEST(AudioListenerUpdate, UnderARigidBodyTheListenerSendsItsAttributesInFixedUpdatesOnly)
{
    AudioTestScope scope(AudioTestKit::Mixer, true, &StandInBody::RegisterClass);
    AudioManager& manager = scope.Manager();
    System& system = *manager.GetSystem();
    // Built by hand and not with MakeListenerOn, because the body has to be on the object before
    // it is activated.
    Varav::GameObject& vehicle = MakeAudioObject("vehicle", Vector3f(1, 2, 3));
    AddAudioComponent<StandInBody>(vehicle);
    AudioListener& listener = AddAudioComponent<AudioListener>(vehicle);
    vehicle.Activate();
    EXPECT_EQ(0, listener.GetVelocityUpdateMode());
    // The first ordinary update only finds the body and switches the mode from 0 to 1. It sends no
    // position, so the kit still reads 0.
    manager.Update();
    EXPECT_EQ(1, listener.GetVelocityUpdateMode());
    AudioKit::Vector position;
    system.get3DListenerAttributes(0, &position, nullptr, nullptr, nullptr);
    EXPECT_EQ(0.0f, position.x);
    // The fixed update sends the object's place: x 1 and z 3.
    manager.FixedUpdate();
    system.get3DListenerAttributes(0, &position, nullptr, nullptr, nullptr);
    EXPECT_EQ(1.0f, position.x);
    EXPECT_EQ(3.0f, position.z);
}

TEST(AudioListenerUpdate, OrientationIsUnitAndVelocityComesFromThePositionsDifference)
{
    // TimeManager is registered with the scope so that the test can create one later; until then
    // no clock is in place.
    AudioTestScope scope(AudioTestKit::Mixer, true, &TimeManager::RegisterClass);
    AudioManager& manager = scope.Manager();
    AudioListener& listener = MakeListenerOn(Vector3f(0, 0, 0));
    Transform& transform = *listener.GetGameObject().GetTransformPtr();
    transform.SetRotation(EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)));
    // Moves the listener two units with no time to divide by.
    transform.SetPosition(Vector3f(2, 0, 0));
    // No clock: no speed, never an infinite one.
    manager.Update();
    AudioKit::Vector velocity, forward, up;
    manager.GetSystem()->get3DListenerAttributes(0, nullptr, &velocity, &forward, &up);
    EXPECT_EQ(0.0f, velocity.x);
    // The quarter turn about Y makes +X the forward direction and leaves up on +Y.
    EXPECT_NEAR(1.0f, forward.x, 1e-5f);
    EXPECT_NEAR(1.0f, up.y, 1e-5f);
    EXPECT_EQ(&listener, manager.GetAudioListener());

    // With the clock: the step's distance over its time; a step of no time gives no speed.
    TimeManager* time = static_cast<TimeManager*>(Object::CreateByClassID(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->ResetTime();
    // From here on the manager's updates find a clock.
    SetManagerAtIndex(kTimeManager, time);
    time->SetTime(0.5);
    transform.SetPosition(Vector3f(3, 0, 0));
    manager.Update();
    manager.GetSystem()->get3DListenerAttributes(0, nullptr, &velocity, nullptr, nullptr);
    // From 2 to 3 is one unit in 0.5 seconds: a speed of 2.
    EXPECT_FLOAT_EQ(2.0f, velocity.x);
    // The same time again makes a step of zero. One unit over no time must read as 0 and not as
    // infinity.
    time->SetTime(0.5);
    transform.SetPosition(Vector3f(4, 0, 0));
    manager.Update();
    manager.GetSystem()->get3DListenerAttributes(0, nullptr, &velocity, nullptr, nullptr);
    EXPECT_EQ(0.0f, velocity.x);
    // Emptied before the deletion, so the slot never points to a deleted manager.
    SetManagerAtIndex(kTimeManager, nullptr);
    DeleteObject(time);

    // A disabled listener withdraws from the manager, which has none left.
    listener.SetEnabled(false);
    EXPECT_EQ(nullptr, manager.GetAudioListener());
}

TEST(AudioListenerFilters, AFilterAddedAtRunTimeMovesOntoTheIgnoreVolumeBranch)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioListener& listener = MakeListenerOn();
    // Counts exact matches in the whole list, which is never cleared here, so the 0 before the
    // filter is added is the starting point for the 1 afterwards.
    auto addedToBranch = [] {
        int count = 0;
        for (const std::string& call : RecordingAudioKit::Calls())
            count += call == "ChannelGroup::addDSP FX_IgnoreVol";
        return count;
    };
    EXPECT_EQ(0, addedToBranch());
    AudioLowPassFilter* filter = ProduceObject<AudioLowPassFilter>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(filter);
    filter->ResetToDefaults();
    // Attaches and wakes the filter in one step, unlike AddAudioComponent. No ApplyFilters call
    // follows: waking the filter is enough to put it on the branch.
    listener.GetGameObject().AddComponentAndAwake(filter);
    EXPECT_EQ(1, addedToBranch());
}

TEST(AudioSourceStoredForm, EveryFieldAndCurveComesBackInOrder)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioSource* written = static_cast<AudioSource*>(Object::CreateByClassID(AudioSource::kClassID, 0, kMemAudio, kCreateObjectDefault));
    written->ResetToDefaults();
    // The values below differ from the defaults, so a field that is skipped or read out of order
    // shows up as a mismatch.
    written->SetVolume(0.5f);
    written->SetPitch(1.5f);
    written->SetLoop(true);
    written->SetPriority(7);
    written->SetDopplerLevel(2.0f);
    written->SetMinDistance(3.0f);
    // Set after the minimum, because a maximum below the minimum is raised to it.
    written->SetMaxDistance(30.0f);
    written->SetPan(-0.5f);
    written->SetRolloffMode(kRolloffCustom);
    written->SetBypassListenerEffects(true);
    written->SetPlayOnAwake(false);
    written->SetSpread(90.0f);
    const Keyframe keys[3] = {Keyframe(0.0f, 1.0f), Keyframe(0.5f, 0.25f), Keyframe(1.0f, 0.0f)};
    written->GetCustomRolloffCurve().Assign(keys, keys + 3);

    std::vector<uint8_t> bytes;
    {
        // The writer has its own block and ends with EndWrite, so the bytes are complete before
        // their size is taken for reading.
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0, 0);
        transfer.GetCachedWriter().InitWrite(sink);
        written->SerializeWrite(transfer);
        transfer.GetCachedWriter().EndWrite();
    }
    AudioSource* read = static_cast<AudioSource*>(Object::CreateByClassID(AudioSource::kClassID, 0, kMemAudio, kCreateObjectDefault));
    {
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        // Reads from offset 0 over the full length written.
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        read->SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
    }
    EXPECT_EQ(0.5f, read->GetVolume());
    EXPECT_EQ(1.5f, read->GetPitch());
    EXPECT_TRUE(read->GetLoop());
    EXPECT_EQ(7, read->GetPriority());
    EXPECT_EQ(2.0f, read->GetDopplerLevel());
    EXPECT_EQ(3.0f, read->GetMinDistance());
    EXPECT_EQ(30.0f, read->GetMaxDistance());
    EXPECT_EQ(-0.5f, read->GetPan());
    EXPECT_EQ(kRolloffCustom, read->GetRolloffMode());
    EXPECT_TRUE(read->GetBypassListenerEffects());
    // Not set on the written source. It sits beside the listener bypass, so a swap of the two
    // would show here.
    EXPECT_FALSE(read->GetBypassEffects());
    EXPECT_FALSE(read->GetPlayOnAwake());
    EXPECT_FLOAT_EQ(90.0f, read->GetSpread());
    ASSERT_EQ(3, read->GetCustomRolloffCurve().GetKeyCount());
    EXPECT_EQ(0.25f, read->GetCustomRolloffCurve().GetKey(1).value);
    // 15 over the maximum of 30 is 0.5, exactly on the middle key, whose value is 0.25. This needs
    // the mode, the maximum and the curve all read back correctly.
    EXPECT_FLOAT_EQ(0.25f, read->CalculateRolloffGain(15.0f));
    EXPECT_EQ(2, read->GetCustomRolloffCurve().GetPostInfinity());

    TypeTree root;
    TypeTreeTransfer transfer(0, root, written, int(sizeof(AudioSource)));
    // Builds a description of the stored fields from the same source, so that their names and
    // order can be compared as well as their values.
    written->SerializeTypeTree(transfer);
    std::vector<std::string> names;
    for (const TypeTree* child : root.m_Children)
        names.push_back(child->m_Name.c_str());
    // These names and their order are the stored form. Renaming or moving one changes what saved
    // data is matched against.
    const std::vector<std::string> expected = {"m_audioClip", "m_PlayOnAwake", "m_Volume", "m_Pitch", "Loop", "Mute", "Priority",
                                               "DopplerLevel", "MinDistance", "MaxDistance", "Pan2D", "rolloffMode", "BypassEffects",
                                               "BypassListenerEffects", "BypassReverbZones", "rolloffCustomCurve",
                                               "panLevelCustomCurve", "spreadCustomCurve"};
    // Has to stop the test: with fewer names, the iterator below would point before the start of
    // the vector.
    ASSERT_GE(names.size(), expected.size());
    // Only the tail is compared, since the fields of the base classes come first in the list.
    EXPECT_EQ(expected, std::vector<std::string>(names.end() - std::ptrdiff_t(expected.size()), names.end()));
    EXPECT_EQ(3, root.m_Version);
    DeleteObject(written);
    DeleteObject(read);
}

TEST(AudioSourceStoredForm, ConsistencyClampsTheStoredValuesAndRebuildsEmptyCurves)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioSource* source = static_cast<AudioSource*>(Object::CreateByClassID(AudioSource::kClassID, 0, kMemAudio, kCreateObjectDefault));
    source->ResetToDefaults();
    EXPECT_EQ(2, source->GetCustomRolloffCurve().GetKeyCount());
    EXPECT_EQ(1.0f, source->GetPanLevel());
    EXPECT_EQ(0.0f, source->GetSpread());
    const Keyframe loud(0.0f, 4.0f);
    // A pointer to one key and the one past it form a range of a single key. Its value of 4 is
    // above the allowed 1.
    source->GetCustomPanLevelCurve().Assign(&loud, &loud + 1);
    // An empty range leaves the curve with no keys, the state the check has to repair.
    source->GetCustomRolloffCurve().Assign(nullptr, nullptr);
    source->SetMaxDistance(0.5f);
    // Brings the pan level down from 4 to 1 and gives the empty rolloff curve its two default keys
    // back.
    source->CheckConsistency();
    EXPECT_EQ(1.0f, source->GetPanLevel());
    EXPECT_EQ(2, source->GetCustomRolloffCurve().GetKeyCount());
    EXPECT_NEAR(1.0f, source->GetMaxDistance(), 1e-5f);
    DeleteObject(source);
}

TEST(AudioSourceLifecycle, TheGlobalPauseHoldsOneShotsUnlessTheSourceIgnoresIt)
{
    for (bool ignore : {false, true})
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        AudioClip* clip = MakeSteadyClip(false);
        AudioSource& source = MakeSourceOn("shots", clip);
        // Set before the sound starts, so the one-shot is already marked when the pause comes.
        source.SetIgnoreListenerPause(ignore);
        source.PlayOneShot(clip, 1.0f);
        manager.SetPause(true);
        bool paused = false;
        source.GetOneShots()[0]->channel->getPaused(&paused);
        // The channel's own paused flag and the mixed output are both checked: a held one-shot
        // gives silence, a free one goes on at the clip's 0.5.
        EXPECT_EQ(!ignore, paused) << ignore;
        EXPECT_EQ(ignore ? 0.5f : 0.0f, MixStereo(*manager.GetSystem(), 16)[10]) << ignore;
        manager.SetPause(false);
        source.GetOneShots()[0]->channel->getPaused(&paused);
        EXPECT_FALSE(paused);
    }
}

TEST(AudioSourceLifecycle, InPlayModeASourcePlaysOnAwakeWhenItsObjectComesUp)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    // A global switch, not part of the scope, so it is set back at the end of the test.
    SetIsInPlayMode(true);
    Varav::GameObject& gameObject = MakeAudioObject("jukebox");
    // Play on awake is left at its default here; MakeSourceOn turns it off.
    AudioSource& source = AddAudioComponent<AudioSource>(gameObject);
    // The clip has to be in place before Activate, which is what starts the sound.
    source.SetAudioClip(MakeSteadyClip(false));
    gameObject.Activate();
    EXPECT_TRUE(source.IsPlaying());
    // Taking the object down stops the sound and gives up the source's groups as well.
    gameObject.Deactivate(0);
    EXPECT_EQ(nullptr, source.GetChannel());
    EXPECT_EQ(nullptr, source.GetDryGroup());
    SetIsInPlayMode(false);
}

TEST(AudioSourceLifecycle, ARestartOfTheKitTakesChannelsAndGroupsAndPlayMakesThemAgain)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    MakeListenerOn();
    AudioClip* clip = MakeSteadyClip(true);
    AudioSource& source = MakeSourceOn("survivor", clip, Vector3f(0, 0, 2));
    AudioEchoFilter& echo = AddAudioComponent<AudioEchoFilter>(source.GetGameObject());
    // Gives the echo its DSP, so that the null read after the restart means something.
    echo.AwakeAfterLoad(8);
    source.Play();
    source.PlayOneShot(clip, 1.0f);
    manager.Update();
    // A new output rate restarts the kit. Pointers into the old one would be stale, so the source
    // drops its channels and groups and the filter its DSP.
    manager.SetOutputSampleRate(44100);
    EXPECT_EQ(nullptr, source.GetChannel());
    EXPECT_TRUE(source.GetOneShots().empty());
    EXPECT_EQ(nullptr, source.GetDryGroup());
    EXPECT_EQ(nullptr, echo.GetDSP());
    // A clip decoded on load gave its bytes to the kit that closed: the source gets a new one.
    source.SetAudioClip(MakeSteadyClip(true));
    // Play makes the channel and the groups again on demand.
    source.Play();
    ASSERT_NE(nullptr, source.GetChannel());
    // The dry group hangs under the wet one again, so the source is back to its routing with
    // effects.
    EXPECT_EQ("Wet Group", GroupParentOf(source.GetDryGroup()));
    manager.Update();
    // Uses the system fetched after the restart, and shows that the rebuilt chain carries sound to
    // the output.
    EXPECT_GT(PeakAfter(MixStereo(*manager.GetSystem(), 64), 0), 0.0f);
}
