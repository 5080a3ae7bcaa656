// The audio manager over the mixer's manual output: the routing tree, the listener volume, the
// DSP clock with the global pause, and scheduled starts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"

using namespace AudioKit;

namespace
{
// Drives the audio manager over a real mixer whose output is pulled by hand, so time moves only
// when a test mixes frames. Sounds are steady floats, which lets a gain or a start frame be read
// straight from the mixed buffer. Scheduling tests bypass the source's own Play: they put a
// channel into its playback record, call ScheduleSource, and then Update, which moves the source
// to the playing list. The global pause stops the manager's clock but not the mixer's, and the
// frames mixed meanwhile become the offset added to start delays.
std::string NameOf(ChannelGroup* group)
{
    // Zeroed, so the result is a valid empty string if getName writes nothing.
    char name[64] = {};
    group->getName(name, sizeof name);
    return name;
}

// A group without a parent gives an empty string.
std::string ParentName(ChannelGroup* group)
{
    ChannelGroup* parent = nullptr;
    group->getParentGroup(&parent);
    return parent != nullptr ? NameOf(parent) : "";
}

// Full-scale samples make the mixed output equal to the gain applied on the way.
const std::vector<float> kSteadyOne(256, 1.0f);
}

// The tree is master, then the two IgnoreVol groups, and a UseVol group below each of them.
// Whatever is applied to an IgnoreVol group therefore also reaches its UseVol child.
TEST(AudioManagerRouting, TheFourGroupsHangUnderMasterInTwoBranches)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    ASSERT_NE(nullptr, manager.GetSystem());
    EXPECT_EQ("master", NameOf(manager.GetMasterGroup()));
    EXPECT_EQ("master", ParentName(manager.GetFXIgnoreVolumeGroup()));
    EXPECT_EQ("FX_IgnoreVol", ParentName(manager.GetFXUseVolumeGroup()));
    EXPECT_EQ("master", ParentName(manager.GetNoFXIgnoreVolumeGroup()));
    EXPECT_EQ("NoFX_IgnoreVol", ParentName(manager.GetNoFXUseVolumeGroup()));
    EXPECT_EQ("FX_UseVol", NameOf(manager.GetFXUseVolumeGroup()));
    EXPECT_TRUE(scope.Log().empty());
}

TEST(AudioManagerRouting, TheListenerVolumeScalesOnlyTheUseVolumeGroups)
{
    const struct
    {
        // A pointer to the getter, not to a group, because a new scope and manager are made for
        // each row.
        ChannelGroup* (AudioManager::*group)() const;
        float expected;
    } cases[] = {{&AudioManager::GetFXUseVolumeGroup, 0.5f},
                 {&AudioManager::GetNoFXUseVolumeGroup, 0.5f},
                 {&AudioManager::GetFXIgnoreVolumeGroup, 1.0f},
                 {&AudioManager::GetNoFXIgnoreVolumeGroup, 1.0f}};
    for (const auto& c : cases)
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        System& system = *manager.GetSystem();
        Channel* channel = manager.PlaySound(MakeFloatSound(system, kSteadyOne, 1, 48000), false);
        ASSERT_NE(nullptr, channel);
        // Moves the channel out of the group PlaySound chose, so the row's group alone decides the
        // gain.
        channel->setChannelGroup((manager.*c.group)());
        manager.SetVolume(0.5f);
        EXPECT_EQ(0.5f, manager.GetVolume());
        const std::vector<float> out = MixStereo(system, 64);
        // Samples 10 and 11 are the left and right of frame 5.
        EXPECT_EQ(c.expected, out[10]) << NameOf((manager.*c.group)());
        EXPECT_EQ(c.expected, out[11]) << NameOf((manager.*c.group)());
    }
}

TEST(AudioManagerClock, DSPTimeCountsMixedSamplesAndLeavesOutThePause)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    System& system = *manager.GetSystem();
    EXPECT_EQ(0.0, manager.GetDSPTime());
    // 48000 frames at 48000 a second make exactly one second, so the comparison needs no
    // tolerance.
    system.mix(48000, nullptr);
    EXPECT_EQ(1.0, manager.GetDSPTime());
    manager.SetPause(true);
    // The mixer runs on through the pause while the manager's clock stands still.
    system.mix(24000, nullptr);
    EXPECT_EQ(1.0, manager.GetDSPTime());
    manager.SetPause(false);
    EXPECT_EQ(1.0, manager.GetDSPTime());
    EXPECT_EQ(24000u, manager.GetPauseOffset());
    // 84000 frames have now been mixed; less the 24000 of the pause that is 60000, or 1.25
    // seconds.
    system.mix(12000, nullptr);
    EXPECT_EQ(1.25, manager.GetDSPTime());
}

TEST(AudioManagerClock, AChannelPlayedDuringThePauseStartsPaused)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    manager.SetPause(true);
    // The last argument asks for an unpaused channel; the global pause overrides it.
    Channel* channel = manager.PlaySound(MakeFloatSound(*manager.GetSystem(), kSteadyOne, 1, 48000), false);
    bool paused = false;
    channel->getPaused(&paused);
    EXPECT_TRUE(paused);
}

namespace
{
AudioSource& MakeSource()
{
    AudioSource* source = ProduceObject<AudioSource>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(source);
    return *source;
}

uint64_t StartDelay(Channel* channel)
{
    unsigned high = 0, low = 0;
    channel->getDelay(kDelayStart, &high, &low);
    // The delay comes as two 32-bit halves. The cast has to precede the shift, since shifting a
    // 32-bit value by 32 is undefined.
    return uint64_t(high) << 32 | low;
}
}

TEST(AudioManagerScheduling, StartTimesBecomeDelaysOnTheDSPClock)
{
    const struct
    {
        // A negative time is a delay from now: 48000 frames mixed plus 24000. A positive time is a
        // point on the manager's clock, so the 12000 paused frames are added: 3.0 gives 156000.
        // Zero sets no delay.
        double time;
        uint64_t expected;
    } cases[] = {{-0.5, 48000 + 24000}, {3.0, 144000 + 12000}, {0.0, 0}};
    for (const auto& c : cases)
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioManager& manager = scope.Manager();
        System& system = *manager.GetSystem();
        // One second played, a quarter of it in the pause.
        system.mix(36000, nullptr);
        manager.SetPause(true);
        system.mix(12000, nullptr);
        manager.SetPause(false);
        AudioSource& source = MakeSource();
        AudioSourcePlayback& playback = source.GetPlayback();
        // Made paused, so nothing sounds until Update has set the delay and released the channel.
        playback.channel = manager.PlaySound(MakeFloatSound(system, kSteadyOne, 1, 48000), true);
        // As Play leaves it: a source is made paused and Play clears the flag.
        playback.paused = false;
        manager.ScheduleSource(playback, c.time);
        manager.Update();
        // Update empties the pending list into the playing list.
        EXPECT_FALSE(manager.GetPendingSources().IsLinked());
        EXPECT_EQ(&playback.node, manager.GetPlayingSources().next);
        EXPECT_EQ(c.expected, StartDelay(playback.channel)) << c.time;
        // Only a nonzero time counts as scheduled.
        EXPECT_EQ(c.time != 0, playback.hasScheduledStart);
        bool paused = true;
        playback.channel->getPaused(&paused);
        EXPECT_FALSE(paused);
        DeleteObject(&source);
    }
}

TEST(AudioManagerScheduling, ThePauseMovesPlayingSourcesAsideAndShiftsTheirDelays)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    System& system = *manager.GetSystem();
    AudioSource& source = MakeSource();
    AudioSourcePlayback& playback = source.GetPlayback();
    playback.channel = manager.PlaySound(MakeFloatSound(system, kSteadyOne, 1, 48000), false);
    playback.paused = false;
    manager.ScheduleSource(playback, 1.0);
    manager.Update();
    ASSERT_EQ(48000u, StartDelay(playback.channel));

    manager.SetPause(true);
    EXPECT_EQ(&playback.node, manager.GetPausedSources().next);
    // 1000 frames pass inside the pause, so the delay moves from 48000 to 49000.
    system.mix(1000, nullptr);
    manager.SetPause(false);
    EXPECT_EQ(&playback.node, manager.GetPlayingSources().next);
    EXPECT_EQ(49000u, StartDelay(playback.channel));
    // Those 1000 frames are already mixed, so clock frame 49000 is frame 48000 of this buffer, and
    // 48001 frames are needed to include it. The index is doubled for the interleaved stereo.
    const std::vector<float> out = MixStereo(system, 48001);
    EXPECT_EQ(0.0f, out[47999 * 2]);
    EXPECT_EQ(1.0f, out[48000 * 2]);
    DeleteObject(&source);
}

TEST(AudioManagerSoundsOnTheMixer, AStreamedMP3PathIsRefusedAsAStreamCodecTypeAndMadeAsMPEG)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioManager& manager = scope.Manager();
    CreateSoundInfo info;
    info.suggestedSoundType = kSoundTypeMPEG;
    Sound* sound = manager.CreateAudioKitSound(VARAV_AUDIO_FIXTURE_DIR "/tone440.mp3", info, kModeCreateStream, false);
    ASSERT_NE(nullptr, sound);
    int type = 0;
    unsigned mode = 0;
    sound->getFormat(&type, nullptr, nullptr, nullptr);
    sound->getMode(&mode);
    EXPECT_EQ(kSoundTypeMPEG, type);
    // Loop off replaces the loop bits only: the sound still says it streams.
    EXPECT_EQ(unsigned(kModeLoopOff), mode & (kModeLoopOff | kModeLoopNormal | kModeLoopBidi));
    EXPECT_NE(0u, mode & kModeCreateStream);
    // A path the kit cannot open is a recorded error, not a log line.
    EXPECT_EQ(nullptr, manager.CreateAudioKitSound(VARAV_AUDIO_FIXTURE_DIR "/no-such.mp3", info, 0, false));
    // The refused call returns null and leaves its reason in the manager's last error.
    EXPECT_EQ(kErrFileNotFound, manager.GetLastErrorCode());
    EXPECT_TRUE(scope.Log().empty());
}
