// The mixer on its manual output: sample buffers mixed by hand and compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitFft.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"

using namespace AudioKit;

namespace
{
// Nothing is mixed until a test asks for it, so every change made between two mixes takes effect
// on a known frame. The block length matters to tests that count callbacks or want an event to
// fall inside a block.
class ManualSystem
{
public:
    explicit ManualSystem(unsigned blockFrames = 1024, int rate = 48000)
    {
        EXPECT_EQ(kOK, System_Create(&m_System));
        EXPECT_EQ(kOK, m_System->setOutput(kOutputManual));
        EXPECT_EQ(kOK, m_System->setSoftwareFormat(rate, kFormatPCM16, 0, 8, 1));
        EXPECT_EQ(kOK, m_System->setDSPBufferSize(blockFrames, 4));
        EXPECT_EQ(kOK, m_System->init(8, 0, nullptr));
    }
    ~ManualSystem() { m_System->release(); }
    System& operator*() { return *m_System; }
    System* operator->() { return m_System; }

private:
    System* m_System = nullptr;
};

// A steady level of 1 makes each output sample equal to the gain applied to it. The sound loops
// unless told otherwise, so its 64 frames serve mixes of any length.
const std::vector<float> kOnes(64, 1.0f);
}

TEST(AudioKitErrors, EveryCodeHasItsOwnTextAndUnknownCodesShareOne)
{
    // 95 still has a text of its own, while 96 and the negative code fall through to the shared
    // one.
    const struct
    {
        Result code;
        const char* text;
    } cases[] = {{kOK, "No errors."},
                 {kErrFileCouldNotSeek, "The file cannot be seeked."},
                 {kErrFileEOF, "The end of the file was reached while reading."},
                 {kErrFormat, "Unsupported file or audio format."},
                 {kErrInvalidHandle, "The handle is invalid or no longer in use."},
                 {kErrInvalidParam, "An invalid parameter was passed."},
                 {kErrNotReady, "The operation could not be completed because the data is not ready yet."},
                 {95, "The feature is only available with the full sound system."},
                 {96, "Unknown error."},
                 {-1, "Unknown error."}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, ErrorText(c.code)) << c.code;
}

TEST(AudioKitChannels, AReusedChannelAnswersItsOldHandleWithInvalidHandle)
{
    ManualSystem system;
    Sound* sound = MakeFloatSound(*system, kOnes, 1, 48000);
    Channel* first = nullptr;
    Channel* second = nullptr;
    ASSERT_EQ(kOK, system->playSound(-1, sound, false, &first));
    // Stopping frees the channel, so the next playback takes the same slot: the new handle reports
    // index 0 while the old one must be refused.
    ASSERT_EQ(kOK, first->stop());
    ASSERT_EQ(kOK, system->playSound(-1, sound, false, &second));
    int firstIndex = -1, secondIndex = -2;
    EXPECT_EQ(kErrInvalidHandle, first->getIndex(&firstIndex));
    ASSERT_EQ(kOK, second->getIndex(&secondIndex));
    EXPECT_EQ(0, secondIndex);

    // Starts true so that the check below shows the refused call still writing false.
    bool playing = true;
    float volume = 0;
    unsigned position = 0;
    EXPECT_EQ(kErrInvalidHandle, first->isPlaying(&playing));
    EXPECT_FALSE(playing);
    // Silence or a pause would show in the mix at the end if either call reached the new playback.
    EXPECT_EQ(kErrInvalidHandle, first->setVolume(0.0f));
    EXPECT_EQ(kErrInvalidHandle, first->setPaused(true));
    EXPECT_EQ(kErrInvalidHandle, first->getPosition(&position, kTimeUnitPCM));
    EXPECT_EQ(kErrInvalidHandle, first->stop());
    // The old handle's calls reached nothing: the new playback is untouched.
    ASSERT_EQ(kOK, second->getVolume(&volume));
    EXPECT_EQ(1.0f, volume);
    ASSERT_EQ(kOK, second->isPlaying(&playing));
    EXPECT_TRUE(playing);
    EXPECT_EQ(1.0f, MixStereo(*system, 4)[0]);
}

TEST(AudioKitChannels, ASoundThatEndsFreesItsChannel)
{
    ManualSystem system;
    // The last argument turns looping off. With ten frames, frame 9 is the last to sound and frame
    // 10 is silent; the mix of 16 runs past the end so that the channel is freed.
    Sound* sound = MakeFloatSound(*system, std::vector<float>(10, 0.5f), 1, 48000, false);
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, system->playSound(-1, sound, false, &channel));
    const std::vector<float> out = MixStereo(*system, 16);
    EXPECT_EQ(0.5f, out[9 * 2]);
    EXPECT_EQ(0.0f, out[10 * 2]);
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, channel->isPlaying(&playing));
    int count = -1;
    system->getChannelsPlaying(&count);
    EXPECT_EQ(0, count);
}

TEST(AudioKitChannels, APausedChannelHoldsItsPlace)
{
    ManualSystem system;
    // Each sample holds its own frame number, so the output tells which position was played.
    std::vector<float> ramp;
    for (int i = 0; i < 64; ++i)
        ramp.push_back(float(i));
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, system->playSound(-1, MakeFloatSound(*system, ramp, 1, 48000), true, &channel));
    EXPECT_EQ(0.0f, MixStereo(*system, 8)[7 * 2]);
    channel->setPaused(false);
    const std::vector<float> out = MixStereo(*system, 8);
    // Had the pause let the position run on, the first frame here would read 8 instead of 0. The
    // index 7 * 2 + 1 is the right side of frame 7.
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(7.0f, out[7 * 2 + 1]);
}

TEST(AudioKitClock, DelaysStartAndStopAChannelExactlyOnTheirSample)
{
    // The block length does not divide either delay: both fall inside a block.
    ManualSystem system(1024);
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, system->playSound(-1, MakeFloatSound(*system, kOnes, 1, 48000), false, &channel));
    // Delays are values of the mixer clock, which is 0 for a new system, so they match frame
    // numbers of this mix. 12345 is frame 57 of the thirteenth block (12 * 1024 + 57) and 20000 is
    // frame 544 of the twentieth (19 * 1024 + 544).
    ASSERT_EQ(kOK, channel->setDelay(kDelayStart, 0, 12345));
    ASSERT_EQ(kOK, channel->setDelay(kDelayEnd, 0, 20000));
    const std::vector<float> out = MixStereo(*system, 20480);
    EXPECT_EQ(20480u, DSPClock(*system));
    // The start is inclusive and the end exclusive: 12345 is the first frame heard and 19999 the
    // last.
    const struct
    {
        size_t frame;
        float value;
    } cases[] = {{0, 0.0f}, {12344, 0.0f}, {12345, 1.0f}, {12346, 1.0f}, {19999, 1.0f}, {20000, 0.0f}, {20479, 0.0f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.value, out[c.frame * 2]) << c.frame;
        EXPECT_EQ(c.value, out[c.frame * 2 + 1]) << c.frame;
    }
    bool playing = true;
    // Reaching the end delay ends the playback, even of a looping sound, and frees the channel.
    EXPECT_EQ(kErrInvalidHandle, channel->isPlaying(&playing));
}

TEST(AudioKitClock, TheClockCountsWhatIsMixedAndKeepsCountingAcrossARestart)
{
    ManualSystem system(256);
    // A null buffer mixes and drops the samples, yet the clock moves on. 1000 is no multiple of
    // the 256-frame block, so the clock must count frames and not blocks.
    system->mix(1000, nullptr);
    EXPECT_EQ(1000u, DSPClock(*system));
    system->close();
    // The refused mix must not move the clock: the total below is 1000 + 5, without these 10.
    EXPECT_EQ(kErrUninitialized, system->mix(10, nullptr));
    ASSERT_EQ(kOK, system->init(8, 0, nullptr));
    system->mix(5, nullptr);
    EXPECT_EQ(1005u, DSPClock(*system));
}

namespace
{
// The length counts frames, so the loop covers length times channels samples.
Result Double(DSPState*, float* in, float* out, unsigned length, int inChannels, int)
{
    for (unsigned i = 0; i < length * unsigned(inChannels); ++i)
        out[i] = in[i] * 2.0f;
    return kOK;
}

// Counts its calls through the user data of the description, which must point to an int that
// outlives every mix the unit runs in.
Result AddOne(DSPState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    ++*static_cast<int*>(state->userData);
    for (unsigned i = 0; i < length * unsigned(inChannels); ++i)
        out[i] = in[i] + 1.0f;
    return kOK;
}

// The unit returned is in no chain yet and has no effect until a group takes it through addDSP.
DSP* MakeDSP(System& system, DSPReadCallback read, void* userData = nullptr)
{
    DSPDescription description;
    description.read = read;
    description.userData = userData;
    DSP* dsp = nullptr;
    EXPECT_EQ(kOK, system.createDSP(&description, &dsp));
    return dsp;
}
}

TEST(AudioKitDSPChain, OnlyAnActiveUnbypassedDSPRunsAndTheSwitchesStayApart)
{
    // All four combinations of the two switches. Only active and not bypassed doubles the steady
    // 1; the others must pass it unchanged.
    const struct
    {
        bool bypass;
        bool active;
        float expected;
    } cases[] = {{false, true, 2.0f}, {true, true, 1.0f}, {false, false, 1.0f}, {true, false, 1.0f}};
    for (const auto& c : cases)
    {
        ManualSystem system;
        ChannelGroup* master = nullptr;
        system->getMasterChannelGroup(&master);
        DSP* dsp = MakeDSP(*system, &Double);
        // Bypass first: making the unit active must not clear it.
        dsp->setBypass(c.bypass);
        dsp->setActive(c.active);
        // Starts as the opposite of the expected value, so a getter that wrote nothing would fail
        // the check.
        bool bypass = !c.bypass;
        dsp->getBypass(&bypass);
        EXPECT_EQ(c.bypass, bypass);
        ASSERT_EQ(kOK, master->addDSP(dsp));
        Channel* channel = nullptr;
        system->playSound(-1, MakeFloatSound(*system, kOnes, 1, 48000), false, &channel);
        EXPECT_EQ(c.expected, MixStereo(*system, 16)[5]) << "bypass " << c.bypass << " active " << c.active;
    }
}

TEST(AudioKitDSPChain, UnitsRunInTheOrderAddedOnTheirGroupsSumOnly)
{
    ManualSystem system;
    ChannelGroup* master = nullptr;
    ChannelGroup* group = nullptr;
    system->getMasterChannelGroup(&master);
    ASSERT_EQ(kOK, system->createChannelGroup("effects", &group));
    // AddOne raises this once for each call. The 2000 frames are mixed as 1024 and 976, which
    // makes two calls.
    int calls = 0;
    group->addDSP(MakeDSP(*system, &AddOne, &calls));
    group->addDSP(MakeDSP(*system, &Double));
    Channel* inGroup = nullptr;
    Channel* direct = nullptr;
    system->playSound(-1, MakeFloatSound(*system, std::vector<float>(64, 0.25f), 1, 48000), false, &inGroup);
    // Moved before anything is mixed, so even the first frame goes through the group's units.
    inGroup->setChannelGroup(group);
    system->playSound(-1, MakeFloatSound(*system, kOnes, 1, 48000), false, &direct);
    // (0.25 + 1) x 2 from the group, plus the direct channel's 1 untouched.
    const std::vector<float> out = MixStereo(*system, 2000);
    // The value tells the mistakes apart. Doubling before adding would give 0.25 x 2 + 1 + 1 =
    // 2.5, and running the units on the master's whole sum would give (1.25 + 1) x 2 = 4.5.
    EXPECT_EQ(3.5f, out[0]);
    EXPECT_EQ(3.5f, out[1999 * 2 + 1]);
    // One call a chunk of at most a block.
    EXPECT_EQ(2, calls);
}

TEST(AudioKitDSPChain, ARemovedDSPLeavesItsChain)
{
    ManualSystem system;
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    DSP* dsp = MakeDSP(*system, &Double);
    master->addDSP(dsp);
    Channel* channel = nullptr;
    system->playSound(-1, MakeFloatSound(*system, kOnes, 1, 48000), false, &channel);
    EXPECT_EQ(2.0f, MixStereo(*system, 4)[0]);
    // Removal takes effect with the next mix, while the channel plays on undisturbed.
    dsp->remove();
    EXPECT_EQ(1.0f, MixStereo(*system, 4)[0]);
}

TEST(AudioKitGroups, AGroupsVolumeScalesEverythingBelowIt)
{
    ManualSystem system;
    ChannelGroup* master = nullptr;
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    system->getMasterChannelGroup(&master);
    system->createChannelGroup("parent", &parent);
    system->createChannelGroup("child", &child);
    ASSERT_EQ(kOK, parent->addGroup(child));
    // A group cannot go under its own child.
    EXPECT_EQ(kErrInvalidParam, child->addGroup(parent));
    // Reads the parent after the refused call, to show that the refusal left the tree as it was.
    ChannelGroup* above = nullptr;
    child->getParentGroup(&above);
    EXPECT_EQ(parent, above);
    parent->setVolume(0.5f);
    child->setVolume(0.5f);
    Channel* channel = nullptr;
    system->playSound(-1, MakeFloatSound(*system, kOnes, 1, 48000), false, &channel);
    channel->setChannelGroup(child);
    channel->setVolume(0.5f);
    // The channel, its group and the group above each halve the level: 0.5 x 0.5 x 0.5 = 0.125.
    EXPECT_EQ(0.125f, MixStereo(*system, 4)[0]);
    // A released group hands its channels to its parent.
    child->release();
    // Only the released group's factor goes away, leaving 0.5 x 0.5. A channel handed to the
    // master group instead would give 0.5.
    EXPECT_EQ(0.25f, MixStereo(*system, 4)[0]);
}

TEST(AudioKitSounds, StereoPlaysOnItsOwnSidesAndMonoOnBoth)
{
    ManualSystem system;
    Channel* channel = nullptr;
    system->playSound(-1, MakeFloatSound(*system, {0.25f, -0.5f, 0.25f, -0.5f}, 2, 48000), false, &channel);
    // Reusing the variable only forgets the first handle; that sound plays on. The mono level is
    // added to both sides, giving 0.25 + 0.125 on the left and -0.5 + 0.125 on the right.
    system->playSound(-1, MakeFloatSound(*system, {0.125f, 0.125f}, 1, 48000), false, &channel);
    const std::vector<float> out = MixStereo(*system, 2);
    EXPECT_EQ(0.375f, out[0]);
    EXPECT_EQ(-0.375f, out[1]);
}

// A mono sound into stereo at any rate: every frame interpolated in double precision between the
// samples its position falls between (the position advanced by the rate one frame at a time) and
// scaled by each side's gain, bit for bit, across blocks, spans and wraps.
TEST(AudioKitSounds, AMonoSoundAtAnyRateSoundsEachFrameInterpolatedBitForBit)
{
    // A length of 37 does not divide the 1024-frame block, so wraps fall at changing places within
    // the blocks.
    std::vector<float> samples(37);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = float(std::sin(double(k) * 0.37) * 0.9 + double(k % 3) * 0.01);
    // 48000 Hz steps by whole samples, 36100 and 17000 by less than one, and 91000 by almost two.
    // The cases that do not loop end inside the first mix: at 17000 Hz the 37 samples last 105
    // output frames.
    const struct
    {
        float frequency;
        unsigned start;
        bool loop;
    } cases[] = {{48000.0f, 0, true}, {48000.0f, 5, false}, {36100.0f, 0, true}, {91000.0f, 3, true}, {17000.0f, 0, false}};
    for (const auto& c : cases)
    {
        ManualSystem system;
        Sound* sound = MakeFloatSound(*system, samples, 1, 48000, c.loop);
        Channel* channel = nullptr;
        // Starts paused so that rate, volume, pan and position are all in place before the first
        // frame sounds.
        ASSERT_EQ(kOK, system->playSound(-1, sound, true, &channel));
        channel->setFrequency(c.frequency);
        channel->setVolume(0.75f);
        channel->setPan(0.3f);
        channel->setPosition(c.start, kTimeUnitPCM);
        channel->setPaused(false);
        // Pan lowers only the side it moves away from: at 0.3 the left gain is 0.75 x 0.7 and the
        // right stays at 0.75. The products are formed in float, since the comparison below is
        // exact.
        const float left = 0.75f * std::min(1.0f, 1.0f - 0.3f), right = 0.75f * std::min(1.0f, 1.0f + 0.3f);
        // Two mixes of uneven length check that the fractional position survives from one call to
        // the next. The second is longer than a block and is therefore split as well.
        std::vector<float> out = MixStereo(*system, 1001);
        const std::vector<float> more = MixStereo(*system, 1030);
        out.insert(out.end(), more.begin(), more.end());

        const double step = double(c.frequency) / 48000.0;
        const size_t frames = samples.size();
        double position = c.start;
        bool playing = true;
        for (size_t i = 0; i < out.size() / 2; ++i)
        {
            float value = 0.0f;
            if (playing)
            {
                const size_t frame = size_t(position);
                const double fraction = position - double(frame);
                // Past the last sample a loop blends towards the first one, while a one-shot holds
                // the last value.
                const size_t next = frame + 1 < frames ? frame + 1 : c.loop ? 0 : frame;
                const float a = samples[frame];
                // Computed in double and rounded to float once. Rounding in between could change
                // the last bit and fail the exact comparison.
                value = fraction == 0.0 ? a : float(a + (samples[next] - a) * fraction);
                // Added up frame by frame on purpose: i * step rounds differently and would drift
                // away from the mixer's position.
                position += step;
                if (position >= double(frames))
                {
                    playing = c.loop;
                    // Keeps the fraction across the wrap. At 91000 Hz from sample 3, eighteen
                    // steps of about 1.896 reach 37.125, which goes on at 0.125 and not at 0.
                    position = std::fmod(position, double(frames));
                }
            }
            ASSERT_EQ(value * left, out[2 * i]) << c.frequency << " frame " << i;
            ASSERT_EQ(value * right, out[2 * i + 1]) << c.frequency << " frame " << i;
        }
        bool stillPlaying = false;
        // A loop is still alive after 2031 frames, while a one-shot has ended and its handle has
        // gone invalid.
        EXPECT_EQ(c.loop ? kOK : kErrInvalidHandle, channel->isPlaying(&stillPlaying)) << c.frequency;
    }
}

TEST(AudioKitSounds, SixteenBitSamplesAndUnsupportedRequests)
{
    ManualSystem system;
    // Samples are divided by 32768, so the lowest value gives exactly -1 and the highest falls
    // just short of 1.
    const int16_t pcm[4] = {-32768, 16384, 0, 32767};
    CreateSoundInfo info;
    // The length is in bytes: 8 bytes of 16-bit mono are the 4 frames read back below.
    info.length = sizeof pcm;
    info.channels = 1;
    info.defaultFrequency = 48000;
    info.format = kFormatPCM16;
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, system->createSound(reinterpret_cast<const char*>(pcm), kModeOpenMemory | kModeOpenRaw, &info, &sound));
    unsigned frames = 0;
    sound->getLength(&frames, kTimeUnitPCM);
    EXPECT_EQ(4u, frames);
    Channel* channel = nullptr;
    system->playSound(-1, sound, false, &channel);
    const std::vector<float> out = MixStereo(*system, 4);
    EXPECT_EQ(-1.0f, out[0]);
    EXPECT_EQ(0.5f, out[2]);
    EXPECT_EQ(32767.0f / 32768.0f, out[6]);

    // Bytes that are no WAV, and a path that is no file.
    info.suggestedSoundType = kSoundTypeWAV;
    // Without the raw flag the bytes must carry a header that can be read, and these are bare
    // samples.
    EXPECT_EQ(kErrFormat, system->createSound(reinterpret_cast<const char*>(pcm), kModeOpenMemory, &info, &sound));
    EXPECT_EQ(kErrFileNotFound, system->createSound("no-such-tone.ogg", 0, &info, &sound));
    info.channels = 0;
    EXPECT_EQ(kErrInvalidParam, system->createSound(reinterpret_cast<const char*>(pcm), kModeOpenMemory | kModeOpenRaw, &info, &sound));
}

namespace
{
// A function-local static is built on first use, so the callbacks can reach it whenever they are
// called. It outlives the test, which is why the test clears it before it starts.
std::map<unsigned, size_t>& LiveBytesByType()
{
    static std::map<unsigned, size_t> live;
    return live;
}
// Maps each live block to the type and size it was allocated with. The free callback is given no
// size and looks it up here.
std::map<void*, std::pair<unsigned, size_t>>& Blocks()
{
    static std::map<void*, std::pair<unsigned, size_t>> blocks;
    return blocks;
}

// The maps take their own memory from the standard heap and not from the kit, so the bookkeeping
// cannot call back into itself.
void* CountingAlloc(unsigned size, unsigned type, const char*)
{
    void* block = std::malloc(size);
    Blocks()[block] = {type, size};
    LiveBytesByType()[type] += size;
    return block;
}

void CountingFree(void* block, unsigned type, const char*)
{
    // A block must be freed under the type it was allocated with, or the totals of both types
    // would be wrong.
    EXPECT_EQ(Blocks()[block].first, type);
    LiveBytesByType()[type] -= Blocks()[block].second;
    Blocks().erase(block);
    std::free(block);
}
}

TEST(AudioKitMemory, TheKitsBlocksGoThroughTheCallbacksWithWhatTheyHold)
{
    Blocks().clear();
    LiveBytesByType().clear();
    // Installed before any system exists, since the call is refused with kErrInitialized while one
    // is alive.
    ASSERT_EQ(kOK, Memory_Initialize(nullptr, 0, &CountingAlloc, nullptr, &CountingFree, kMemoryAll));
    {
        // The inner scope ends the system before the check for leftover blocks, and before the
        // callbacks are taken out again.
        ManualSystem system(512);
        EXPECT_EQ(kErrInitialized, Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, kMemoryAll));
        // At least one stereo block of floats: 512 x 2 x 4 = 4096 bytes.
        EXPECT_GE(LiveBytesByType()[kMemoryDSPBuffer], 512u * 2 * sizeof(float));
        // Sample data is compared with this starting total, so anything the system already holds
        // of that type does not count as the sound's.
        const size_t before = LiveBytesByType()[kMemorySampleData];
        Sound* sound = MakeFloatSound(*system, std::vector<float>(10000, 0.0f), 1, 48000);
        EXPECT_GE(LiveBytesByType()[kMemorySampleData] - before, 10000 * sizeof(float));
        EXPECT_GT(LiveBytesByType()[kMemoryNormal], 0u);
        sound->release();
        EXPECT_EQ(before, LiveBytesByType()[kMemorySampleData]);
    }
    EXPECT_TRUE(Blocks().empty());
    // Takes the counting callbacks out again, so that later tests in the process do not allocate
    // through them.
    ASSERT_EQ(kOK, Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, kMemoryAll));
}

TEST(AudioKitSounds, ALockHandsOutTheStoredBytesAndTheMixerPlaysWhatWasWritten)
{
    ManualSystem system;
    const int16_t pcm[8] = {100, 200, 300, 400, 500, 600, 700, 800};
    CreateSoundInfo info;
    info.length = sizeof pcm;
    info.channels = 1;
    info.defaultFrequency = 48000;
    info.format = kFormatPCM16;
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, system->createSound(reinterpret_cast<const char*>(pcm), kModeOpenMemory | kModeOpenRaw, &info, &sound));

    void* first = nullptr;
    // The second pointer and its length start with junk, so the checks show the lock writing null
    // and 0 when one piece covers the whole range.
    void* second = this;
    unsigned firstLength = 0, secondLength = 9;
    // Offset and length are bytes: 8 bytes from byte 4 are samples 2 to 5, so samples[0] is the
    // 300 and samples[3] the 600.
    ASSERT_EQ(kOK, sound->lock(4, 8, &first, &second, &firstLength, &secondLength));
    EXPECT_EQ(8u, firstLength);
    EXPECT_EQ(nullptr, second);
    EXPECT_EQ(0u, secondLength);
    int16_t* samples = static_cast<int16_t*>(first);
    EXPECT_EQ(300, samples[0]);
    samples[0] = -16384;
    samples[3] = 16384;
    // A second lock waits for the unlock.
    void* other = nullptr;
    EXPECT_EQ(kErrInvalidParam, sound->lock(0, 2, &other, &second, &firstLength, &secondLength));
    // Takes back the pointer and lengths that the lock gave out.
    ASSERT_EQ(kOK, sound->unlock(first, nullptr, 8, 0));
    Channel* channel = nullptr;
    system->playSound(-1, sound, false, &channel);
    const std::vector<float> out = MixStereo(*system, 8);
    // Samples 1 and 6 lie just outside the locked range and must keep their old values. Samples 2
    // and 5 carry the new ones, -16384 / 32768 and 16384 / 32768.
    EXPECT_EQ(200.0f / 32768.0f, out[1 * 2]);
    EXPECT_EQ(-0.5f, out[2 * 2]);
    EXPECT_EQ(0.5f, out[5 * 2]);
    EXPECT_EQ(700.0f / 32768.0f, out[6 * 2]);
}

TEST(AudioKitSounds, ALockOutsideTheSoundLocksNothing)
{
    ManualSystem system;
    Sound* sound = MakeFloatSound(*system, std::vector<float>(4, 0.0f), 1, 48000);
    // The sound is 16 bytes long. The cases are one byte too many, a start at the very end, a
    // range across the end, a sum that wraps in 32 bits (0xFFFFFFF0 + 0x20 gives 16, which would
    // look valid), and an empty range.
    const struct
    {
        unsigned offset, length;
    } cases[] = {{0, 17}, {16, 1}, {12, 8}, {0xFFFFFFF0u, 0x20}, {4, 0}};
    for (const auto& c : cases)
    {
        // Junk in the outputs shows that a refused lock still clears the first pointer and length.
        void* first = this;
        void* second = this;
        unsigned firstLength = 1, secondLength = 1;
        EXPECT_EQ(kErrInvalidParam, sound->lock(c.offset, c.length, &first, &second, &firstLength, &secondLength))
            << c.offset << "+" << c.length;
        EXPECT_EQ(nullptr, first);
        EXPECT_EQ(0u, firstLength);
    }
    // Nothing stayed locked.
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    // The whole sound is a valid range: offset 0 plus 16 bytes ends exactly at its end.
    EXPECT_EQ(kOK, sound->lock(0, 16, &first, &second, &firstLength, &secondLength));
    // An unlock with a pointer other than the locked one is refused and keeps the lock, so the
    // right one still succeeds after it.
    EXPECT_EQ(kErrInvalidParam, sound->unlock(static_cast<char*>(first) + 4, nullptr, 12, 0));
    EXPECT_EQ(kOK, sound->unlock(first, nullptr, 16, 0));
}

namespace
{
// A reader that writes a ramp of floats, one value a frame, continuing where it was sought.
struct RampReader
{
    float next = 0;
    int reads = 0;
    std::vector<unsigned> seeks;
};
// Shared by the tests, because the callbacks get no user pointer here. Each stream test resets it
// before making its stream; otherwise counts and values from an earlier test would carry over.
RampReader gRamp;

// The length is in bytes. The ramp runs on from call to call, so a block skipped or read twice
// shows as a jump in the output.
Result ReadRamp(Sound*, void* data, unsigned length)
{
    ++gRamp.reads;
    float* out = static_cast<float*>(data);
    for (unsigned i = 0; i < length / sizeof(float); ++i)
        out[i] = gRamp.next++;
    return kOK;
}

Result SeekRamp(Sound*, int, unsigned position, unsigned unit)
{
    EXPECT_EQ(unsigned(kTimeUnitPCM), unit);
    gRamp.seeks.push_back(position);
    // The next value becomes the position sought, so a sample always equals its frame number in
    // the stream.
    gRamp.next = float(position);
    return kOK;
}

// The stream has no name, since its data comes from the callbacks. Total length and block size are
// both given in bytes, four for each mono frame.
Sound* MakeRampStream(System& system, unsigned frames, unsigned blockBytes)
{
    CreateSoundInfo info;
    info.length = frames * sizeof(float);
    info.channels = 1;
    info.defaultFrequency = 48000;
    info.format = kFormatPCMFloat;
    info.decodeBufferSize = blockBytes;
    info.pcmReadCallback = &ReadRamp;
    info.pcmSetPositionCallback = &SeekRamp;
    Sound* sound = nullptr;
    EXPECT_EQ(kOK, system.createSound(nullptr, kModeOpenUser | kModeCreateStream | kModeLoopOff, &info, &sound));
    return sound;
}
}

TEST(AudioKitStreams, AUserStreamPlaysWhatItsReaderWritesBlockByBlock)
{
    gRamp = RampReader();
    ManualSystem system;
    // Blocks of 16 frames over 100 frames need six full reads for the first 96 and a seventh for
    // the last 4. Creating the stream must not read yet, as the next check shows.
    Sound* stream = MakeRampStream(*system, 100, 16 * sizeof(float));
    EXPECT_EQ(0, gRamp.reads);
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, system->playSound(-1, stream, false, &channel));
    // 20 frames more than the stream holds, so that its end is reached and the channel freed.
    const std::vector<float> out = MixStereo(*system, 120);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(float(i), out[i * 2]) << i;
    EXPECT_EQ(0.0f, out[100 * 2]);
    // 100 frames in blocks of 16.
    EXPECT_EQ(7, gRamp.reads);
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, channel->isPlaying(&playing));
    void* first = nullptr;
    void* second = nullptr;
    unsigned a = 0, b = 0;
    // A stream keeps no complete sample data that a lock could hand out.
    EXPECT_EQ(kErrUnsupported, stream->lock(0, 4, &first, &second, &a, &b));
}

TEST(AudioKitStreams, AStreamPlaysOnceAtATimeAndANewPlaybackStartsItOver)
{
    gRamp = RampReader();
    ManualSystem system;
    Sound* stream = MakeRampStream(*system, 1000, 8 * sizeof(float));
    Channel* first = nullptr;
    Channel* second = nullptr;
    ASSERT_EQ(kOK, system->playSound(-1, stream, false, &first));
    // Eleven frames end inside the second block of 8, so the reader is already ahead of what was
    // heard when the next playback begins.
    EXPECT_EQ(10.0f, MixStereo(*system, 11)[10 * 2]);
    ASSERT_EQ(kOK, system->playSound(-1, stream, false, &second));
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, first->isPlaying(&playing));
    // One seek in all: the first playback began on a fresh reader without any, and the second had
    // to rewind it.
    EXPECT_EQ(std::vector<unsigned>{0}, gRamp.seeks);
    const std::vector<float> out = MixStereo(*system, 4);
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(3.0f, out[3 * 2]);
    // A seek of the channel reaches the reader.
    ASSERT_EQ(kOK, second->setPosition(500, kTimeUnitPCM));
    EXPECT_EQ(500.0f, MixStereo(*system, 1)[0]);
    EXPECT_EQ((std::vector<unsigned>{0, 500}), gRamp.seeks);
}

TEST(AudioKitStreams, AStreamAtHalfRateSoundsEachFrameTwice)
{
    gRamp = RampReader();
    ManualSystem system;
    Sound* stream = MakeRampStream(*system, 64, 16 * sizeof(float));
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, system->playSound(-1, stream, false, &channel));
    // Half the output rate advances the stream by half a frame at a time. Each value is held and
    // not interpolated, which would give 0, 0.5, 1, 1.5.
    channel->setFrequency(24000);
    const std::vector<float> out = MixStereo(*system, 8);
    EXPECT_EQ((std::vector<float>{0, 0, 1, 1, 2, 2, 3, 3}),
              (std::vector<float>{out[0], out[2], out[4], out[6], out[8], out[10], out[12], out[14]}));
}

namespace
{
// A looping 3D mono channel of steady level 1 at a position, playing.
Channel* Play3D(System& system, const Vector& position)
{
    Sound* sound = MakeFloatSound(system, kOnes, 1, 48000);
    // The mode is set on the sound before it is played, so the channel starts out as a 3D one.
    sound->setMode(kModeLoopNormal | kMode3D);
    Channel* channel = nullptr;
    system.playSound(-1, sound, false, &channel);
    channel->set3DAttributes(&position, nullptr);
    return channel;
}

// Written by the callback, whose arguments offer no place for a test's own data. -1 is no possible
// distance and stands for not called.
float DistanceSeen = -1.0f;
float HalfAtAnyDistance(Channel*, float distance)
{
    DistanceSeen = distance;
    return 0.5f;
}
}

TEST(AudioKit3D, PlacementGivesEachSideItsGain)
{
    // Beyond the minimum distance of 1 the gain is 1 / distance: 0.25 at 4 and 0.5 at 2. Spread
    // widens the source until at 360 degrees the sides have changed places. Pan level blends the
    // 2D and 3D gains: half of 1 plus half of 0.25 is 0.625. At level 0 distance no longer counts,
    // and only the 2D pan does.
    const struct
    {
        const char* label;
        Vector position;
        float panLevel, spread, pan, left, right;
    } cases[] = {
        {"ahead at the minimum distance", {0, 0, 1}, 1, 0, 0, 1, 1},
        {"ahead at four times it", {0, 0, 4}, 1, 0, 0, 0.25f, 0.25f},
        {"hard right", {2, 0, 0}, 1, 0, 0, 0, 0.5f},
        {"hard right, spread over 180 degrees", {2, 0, 0}, 1, 180, 0, 0.5f, 0.5f},
        {"hard right, spread all round", {2, 0, 0}, 1, 360, 0, 0.5f, 0},
        {"far, pan level 0 plays it in 2D", {0, 0, 100}, 0, 0, -1, 1, 0},
        {"far, half 2D and half 3D", {0, 0, 4}, 0.5f, 0, 0, 0.625f, 0.625f},
    };
    for (const auto& c : cases)
    {
        ManualSystem system;
        Channel* channel = Play3D(*system, c.position);
        channel->set3DPanLevel(c.panLevel);
        channel->set3DSpread(c.spread);
        channel->setPan(c.pan);
        const std::vector<float> out = MixStereo(*system, 16);
        // Samples 10 and 11 are the left and right of frame 5.
        EXPECT_NEAR(c.left, out[10], 1e-5f) << c.label;
        EXPECT_NEAR(c.right, out[11], 1e-5f) << c.label;
    }
}

TEST(AudioKit3D, TheRolloffCallbackGivesTheGainOfEvery3DChannelAndA2DChannelIsLeftAlone)
{
    ManualSystem system;
    system->set3DRolloffCallback(&HalfAtAnyDistance);
    // The listener is at the origin, so this position is sqrt(9 + 16) = 5 away.
    Channel* channel = Play3D(*system, Vector{0, 3, 4});
    EXPECT_NEAR(0.5f, MixStereo(*system, 16)[10], 1e-6f);
    EXPECT_FLOAT_EQ(5.0f, DistanceSeen);
    channel->setMode(kMode2D);
    // Reset so that the last check proves the callback was not asked about a 2D channel, whose
    // gain goes back to 1.
    DistanceSeen = -1.0f;
    EXPECT_EQ(1.0f, MixStereo(*system, 16)[10]);
    EXPECT_EQ(-1.0f, DistanceSeen);
}

TEST(AudioKit3D, TheConeLowersTheListenerOutsideItToTheOutsideVolume)
{
    // The listener lies towards -z from the source. Facing it gives full volume and facing away,
    // 180 degrees off, gives the outside volume. With an inner angle of 0 and an outer one of 360,
    // 90 degrees is halfway between: 1 - 0.8 / 2 = 0.6.
    const struct
    {
        Vector orientation;
        float expected;
    } cases[] = {{{0, 0, -1}, 1.0f}, {{0, 0, 1}, 0.2f}, {{1, 0, 0}, 0.6f}};
    for (const auto& c : cases)
    {
        ManualSystem system;
        Channel* channel = Play3D(*system, Vector{0, 0, 1});
        channel->set3DConeSettings(0, 360, 0.2f);
        channel->set3DConeOrientation(&c.orientation);
        EXPECT_NEAR(c.expected, MixStereo(*system, 16)[10], 1e-5f) << c.orientation.x << "," << c.orientation.z;
    }
}

TEST(AudioKit3D, ASourceComingCloserPlaysFasterByTheDopplerShift)
{
    // Level 0 is the control: the same moving source must then play at its normal rate.
    for (float dopplerLevel : {0.0f, 1.0f})
    {
        ManualSystem system;
        // The value is the position over 480, so an output sample tells how far playback has come.
        // At distance 1 the gain is 1 and does not disturb the reading.
        std::vector<float> ramp(480);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = float(i) / 480.0f;
        Sound* sound = MakeFloatSound(*system, ramp, 1, 48000, false);
        sound->setMode(kModeLoopOff | kMode3D);
        Channel* channel = nullptr;
        system->playSound(-1, sound, false, &channel);
        const Vector position{0, 0, 1}, velocity{0, 0, -34};
        channel->set3DAttributes(&position, &velocity);
        channel->set3DDopplerLevel(dopplerLevel);
        // 340 / (340 - 34): the ramp runs a ninth faster.
        const std::vector<float> out = MixStereo(*system, 100);
        // Frame 99 reads position 99 without the shift and 99 x 340 / 306 = 110 with it, so 0.206
        // against 0.229.
        EXPECT_NEAR(dopplerLevel == 0 ? 99.0f / 480.0f : 99.0f * 340.0f / 306.0f / 480.0f, out[2 * 99], 1e-4f) << dopplerLevel;
    }
}

// Every bin against the plain sum of the windowed samples, for sizes from the smallest the real
// transform splits to a large one (32 and 64 are the smallest of the four-lane transform, with an
// even and an odd count of stages after the first two), each window, and samples with no symmetry
// to hide behind.
TEST(AudioKitSpectrum, EveryBinIsTheWindowedSamplesPlainTransform)
{
    const double pi = 3.14159265358979323846;
    for (unsigned n : {2u, 4u, 8u, 32u, 64u, 128u, 1024u})
        for (int window : {int(kWindowRect), int(kWindowHanning), int(kWindowBlackman)})
        {
            std::vector<float> samples(n);
            // Each size and window gets a fixed seed, so a failure repeats exactly. The unsigned
            // arithmetic below wraps by definition.
            uint32_t seed = n * 31u + unsigned(window);
            for (float& s : samples)
            {
                seed = seed * 1664525u + 1013904223u;
                // The shift leaves 23 bits, so the int is not negative and the remainder is 0 to
                // 2000, which gives samples from -1 to 1 in steps of 0.001.
                s = float(int(seed >> 9) % 2001 - 1000) / 1000.0f;
            }
            // Magnitudes cannot be negative, so a bin left unwritten shows up as an error of at
            // least 1.
            std::vector<float> magnitudes(n / 2, -1.0f);
            SpectrumOf(samples.data(), n, window, magnitudes.data());
            double weightSum = 0;
            for (unsigned i = 0; i < n; ++i)
                weightSum += SpectrumWindowWeight(window, i, n);
            double worst = 0;
            for (unsigned k = 0; k < n / 2; ++k)
            {
                double re = 0, im = 0;
                for (unsigned i = 0; i < n; ++i)
                {
                    const double v = double(samples[i]) * SpectrumWindowWeight(window, i, n);
                    re += v * std::cos(2.0 * pi * double(k) * double(i) / double(n));
                    im -= v * std::sin(2.0 * pi * double(k) * double(i) / double(n));
                }
                // A sine of amplitude A on a bin sums to A x weightSum / 2, so the factor 2 /
                // weightSum gives A back whatever the window. Where the weights add up to nothing,
                // the bin is expected to be 0, which also avoids dividing by zero.
                const double expected = weightSum > 0 ? std::sqrt(re * re + im * im) * 2.0 / weightSum : 0.0;
                worst = std::max(worst, std::fabs(expected - double(magnitudes[k])));
            }
            EXPECT_LT(worst, 1e-4) << "n " << n << ", window " << window;
        }
}

TEST(AudioKitTaps, AChannelsAndAGroupsLastSamplesAndTheirSpectrum)
{
    ManualSystem system;
    // A sine on bin 8 of a 256-sample transform, at half scale.
    std::vector<float> sine(256);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * float(std::sin(2.0 * 3.14159265358979 * 8.0 * double(i) / 256.0));
    Channel* channel = nullptr;
    system->playSound(-1, MakeFloatSound(*system, sine, 1, 48000), false, &channel);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    std::vector<float> wave(256, -9.0f);
    // The first question starts the tap and reads silence.
    EXPECT_EQ(kOK, master->getWaveData(wave.data(), 256, 0));
    EXPECT_EQ(0.0f, wave[100]);
    // The channel's tap starts with its own first question, separately from the group's, and so
    // must be asked before the mix that it is to record.
    EXPECT_EQ(kOK, channel->getWaveData(wave.data(), 256, 1));
    // Two full turns of the 256-sample sine, so the last 256 samples are one turn from its start
    // and wave[i] can be compared with sine[i].
    MixStereo(*system, 512);
    EXPECT_EQ(kOK, channel->getWaveData(wave.data(), 256, 1));
    EXPECT_FLOAT_EQ(sine[100], wave[100]);
    EXPECT_EQ(kOK, master->getWaveData(wave.data(), 256, 0));
    EXPECT_FLOAT_EQ(sine[3], wave[3]);

    // 128 bins come from the last 256 samples, so the sine sits exactly on bin 8 and shows its
    // amplitude of 0.5 under each window. Bin 40 is far enough away to stay almost empty.
    for (int window : {int(kWindowRect), int(kWindowHanning), int(kWindowBlackmanHarris)})
    {
        std::vector<float> spectrum(128, -1.0f);
        ASSERT_EQ(kOK, master->getSpectrum(spectrum.data(), 128, 0, window));
        EXPECT_NEAR(0.5f, spectrum[8], 0.02f) << window;
        EXPECT_LT(spectrum[40], 0.01f) << window;
    }
    std::vector<float> spectrum(128);
    // Refused in turn: a length of 100 where 128 is accepted, channel 2 of a stereo mix, and more
    // samples than the tap will give.
    EXPECT_EQ(kErrInvalidParam, master->getSpectrum(spectrum.data(), 100, 0, kWindowRect));
    EXPECT_EQ(kErrInvalidParam, master->getSpectrum(spectrum.data(), 128, 2, kWindowRect));
    EXPECT_EQ(kErrInvalidParam, master->getWaveData(wave.data(), 20000, 0));
}

namespace
{
// A generator: it ignores its input and fills every output channel.
Result WriteQuarter(DSPState*, float*, float* out, unsigned length, int, int outChannels)
{
    for (unsigned i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = 0.25f;
    return kOK;
}
}

TEST(AudioKitChannels, APlayedDSPIsTheChannelsSoundAndReleasingItEndsTheChannel)
{
    ManualSystem system;
    DSPDescription description;
    description.read = &WriteQuarter;
    DSP* dsp = nullptr;
    ASSERT_EQ(kOK, system->createDSP(&description, &dsp));
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, system->playDSP(-1, dsp, false, &channel));
    channel->setVolume(0.5f);
    const std::vector<float> out = MixStereo(*system, 32);
    // The channel's volume applies to a played unit as to a sound: 0.25 x 0.5.
    EXPECT_FLOAT_EQ(0.125f, out[20]);
    EXPECT_FLOAT_EQ(0.125f, out[21]);
    unsigned position = 0;
    channel->getPosition(&position, kTimeUnitPCM);
    // A unit has no length of its own, so the position is simply the number of frames mixed so
    // far.
    EXPECT_EQ(32u, position);
    // A unit in a chain cannot be a channel's sound as well.
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    DSP* chained = nullptr;
    system->createDSP(&description, &chained);
    master->addDSP(chained);
    Channel* refused = nullptr;
    EXPECT_EQ(kErrInvalidParam, system->playDSP(-1, chained, false, &refused));
    // The channel does not keep its unit alive: the release ends the playback at once, without
    // another mix.
    dsp->release();
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, channel->isPlaying(&playing));
}
