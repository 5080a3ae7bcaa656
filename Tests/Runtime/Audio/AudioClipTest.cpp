// Clips over the mixer on its manual output: the mode bits of each origin, decoding the tone
// fixtures, sample data in and out, the download file callbacks and per-playback streams.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/Streaming/WWW.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"
#include "Tests/Runtime/Audio/StoredClipBytes.h"

using namespace AudioKit;

namespace
{
const std::string kClipFixtures = VARAV_AUDIO_FIXTURE_DIR;

std::vector<uint8_t> ClipFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

AudioClip* NewTestClip()
{
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    clip->SetName("clip");
    return clip;
}

AudioClip* ClipFromFixture(const char* file, int loadType, int type, bool threeD = false)
{
    const std::vector<uint8_t> bytes = ClipFileBytes(kClipFixtures + "/" + file);
    EXPECT_FALSE(bytes.empty()) << file;
    AudioClip* clip = NewTestClip();
    clip->InitFromMemory(bytes.data(), bytes.size(), threeD, false, loadType, false, type, 0);
    return clip;
}

bool ClipLogHas(const AudioTestScope& scope, const std::string& text)
{
    for (const std::string& line : scope.Log())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

std::string ClipLogText(const AudioTestScope& scope)
{
    std::string text;
    for (const std::string& line : scope.Log())
        text += line + "\n";
    return text;
}

// A download whose received bytes and progress the test sets; it is done when told.
class HeldDownload : public WWW
{
public:
    explicit HeldDownload(std::string url) : WWW(false, 0, 0), m_URL(std::move(url)) {}
    std::vector<uint8_t> bytes;
    float progress = 0;
    bool done = false;

    const uint8_t* GetData() override { return bytes.data(); }
    const uint8_t* GetPartialData() override { return bytes.data(); }
    size_t GetSize() override { return bytes.size(); }
    size_t GetPartialSize() override { return bytes.size(); }
    int64_t GetDownloadFigure() override { return int64_t(bytes.size()); }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return progress; }
    float GetUploadProgress() override { return 0; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return m_URL.c_str(); }
    bool CanUseData() override { return done; }
    void WaitUntilDone() override {}
    bool CheckDone() override { return done; }

private:
    std::string m_URL;
};


const unsigned kClipModeBase = 0x4000000u | 0x8000u | 0x40u | 0x2u;
} // namespace

TEST(AudioClipModes, TheModeBitsFollowTheClipsOrigin)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    HeldDownload* download = new HeldDownload("http://host/song.mp3");
    const struct
    {
        const char* origin;
        const char* file;
        int loadType;
        int type;
        bool threeD;
        unsigned added;
    } cases[] = {
        {"decompressed asset", "tone440.wav", AudioClip::kDecompressOnLoad, kSoundTypeWAV, false, 0x800u | 0x8u},
        {"compressed MPEG", "tone440.mp3", AudioClip::kCompressedInMemory, kSoundTypeMPEG, false, 0x800u | 0x200u | 0x4000u | 0x8u},
        {"compressed Vorbis", "tone440.ogg", AudioClip::kCompressedInMemory, kSoundTypeOggVorbis, false, 0x800u | 0x80u | 0x8u},
        {"3D asset", "tone440.wav", AudioClip::kDecompressOnLoad, kSoundTypeWAV, true, 0x800u | 0x10u},
        {"a download", nullptr, 0, kSoundTypeMPEG, false, 0x80u | 0x4000u | 0x8u},
    };
    for (const auto& c : cases)
    {
        AudioClip* clip = nullptr;
        if (c.file != nullptr)
            clip = ClipFromFixture(c.file, c.loadType, c.type, c.threeD);
        else
        {
            clip = NewTestClip();
            clip->Set3D(c.threeD);
            EXPECT_TRUE(clip->InitWWWStream(*download, true, 0));
        }
        EXPECT_EQ(kClipModeBase | c.added, clip->CalculateAudioKitMode()) << c.origin;
        if (c.file != nullptr)
        {
            EXPECT_NE(nullptr, clip->GetSound()) << c.origin << "\n" << ClipLogText(scope);
        }
        EXPECT_EQ(c.threeD, clip->Is3D()) << c.origin;
        DeleteObject(clip);
    }
    download->Release();
}

TEST(AudioClipDecoding, TheWAVAndVorbisTonesDecodeToTheSameFrames)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioClip* wav = ClipFromFixture("tone440.wav", AudioClip::kDecompressOnLoad, 0);
    AudioClip* ogg = ClipFromFixture("tone440.ogg", AudioClip::kDecompressOnLoad, 0);
    ASSERT_NE(nullptr, wav->GetSound());
    ASSERT_NE(nullptr, ogg->GetSound());
    EXPECT_EQ(kSoundTypeWAV, wav->GetType());
    EXPECT_EQ(kSoundTypeOggVorbis, ogg->GetType());
    EXPECT_EQ(44100u, wav->GetSampleCount());
    EXPECT_EQ(wav->GetSampleCount(), ogg->GetSampleCount());
    EXPECT_EQ(44100, wav->GetFrequency());
    EXPECT_EQ(1, ogg->GetChannelCount());
    EXPECT_FLOAT_EQ(1.0f, wav->GetLengthSeconds());
    // A decompressed clip made in memory keeps its encoded bytes: no file could give them again
    // when the kit restarts and makes every sound anew.
    EXPECT_FALSE(wav->GetAudioData().empty());

    std::vector<float> fromWAV(4096), fromOgg(4096);
    wav->GetData(fromWAV.data(), 4096, 1000);
    ogg->GetData(fromOgg.data(), 4096, 1000);
    float peak = 0, worst = 0;
    for (size_t i = 0; i < fromWAV.size(); ++i)
    {
        peak = std::max(peak, std::fabs(fromWAV[i]));
        worst = std::max(worst, std::fabs(fromWAV[i] - fromOgg[i]));
    }
    EXPECT_NEAR(0.5f, peak, 0.01f);
    EXPECT_LT(worst, 0.03f);
    DeleteObject(wav);
    DeleteObject(ogg);
}

// Bytes that are no sound of any kind the kit reads leave a silent clip that says so, once, by name.
TEST(AudioClipDecoding, GarbageBytesLeaveASilentClipWithOneWarningNamingIt)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    std::vector<uint8_t> garbage(4000);
    unsigned seed = 5;
    for (uint8_t& b : garbage)
        b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    // A WAV header over garbage, then garbage alone guessed as MPEG.
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0xff, 0xff, 0, 0, 'W', 'A', 'V', 'E'};
    wav.insert(wav.end(), garbage.begin(), garbage.end());
    const struct
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        int type;
    } cases[] = {{"garbage.wav", &wav, 0}, {"garbage.mp3", &garbage, kSoundTypeMPEG}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scope.ClearLog();
        AudioClip* clip = NewTestClip();
        clip->SetName(c.name);
        clip->InitFromMemory(c.bytes->data(), c.bytes->size(), false, false, AudioClip::kDecompressOnLoad, false, c.type, 0);
        EXPECT_EQ(nullptr, clip->GetSound());
        clip->InitFromMemory(c.bytes->data(), c.bytes->size(), false, false, AudioClip::kDecompressOnLoad, false, c.type, 0);
        size_t warnings = 0;
        for (const std::string& line : scope.Log())
            warnings += line.find(std::string("The audio clip '") + c.name + "' could not be decoded (") != std::string::npos ? 1 : 0;
        EXPECT_EQ(1u, warnings) << ClipLogText(scope);
        DeleteObject(clip);
    }
}

TEST(AudioClipSampleData, SixteenBitConversionsAreExactAndClampAtFullScale)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioClip* clip = CreateSilentAudioClip("silence", 0.01f);
    ASSERT_NE(nullptr, clip->GetSound());
    EXPECT_EQ(441u, clip->GetSampleCount());
    EXPECT_EQ(kFormatPCM16, clip->GetFormat());

    const struct
    {
        float written;
        float read;
    } cases[] = {
        {-1.0f, -1.0f},
        {1.0f, 32767.0f / 32768.0f}, // not wrapped round to -1
        {0.5f, 0.5f},
        {-0.25f, -0.25f},
        {0.0f, 0.0f},
        {2.0f, 32767.0f / 32768.0f},
        {-3.0f, -1.0f},
        {1.0f / 32768.0f, 1.0f / 32768.0f},
    };
    std::vector<float> in;
    for (const auto& c : cases)
        in.push_back(c.written);
    clip->SetData(in.data(), int(in.size()), 7);
    std::vector<float> out(in.size(), 9.0f);
    clip->GetData(out.data(), int(out.size()), 7);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(cases[i].read, out[i]) << "written " << cases[i].written;
    EXPECT_TRUE(scope.Log().empty()) << ClipLogText(scope);
    DeleteObject(clip);
}

TEST(AudioClipSampleData, ReadsAndWritesPastTheEndAreCutWithAWarning)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioClip* clip = CreateSilentAudioClip("short", 0.001f);
    ASSERT_EQ(44u, clip->GetSampleCount());

    const std::vector<float> in(5, 0.5f);
    clip->SetData(in.data(), 5, 42);
    EXPECT_TRUE(ClipLogHas(scope, "Data too long to fit the audioclip: short. 3 sample(s) discarded")) << ClipLogText(scope);
    scope.ClearLog();

    std::vector<float> out(60, 9.0f);
    clip->GetData(out.data(), 60, 0);
    EXPECT_TRUE(ClipLogHas(scope, "Data longer than the AudioClip: short. 44 sample(s) copied")) << ClipLogText(scope);
    EXPECT_EQ(0.0f, out[41]);
    EXPECT_EQ(0.5f, out[42]);
    EXPECT_EQ(0.5f, out[43]);
    // Nothing is written past the clip's samples.
    EXPECT_EQ(9.0f, out[44]);
    DeleteObject(clip);
}

TEST(AudioClipSampleData, StreamedClipsRefuseSampleAccess)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioClip* clip = ClipFromFixture("tone440.ogg", AudioClip::kCompressedInMemory, kSoundTypeOggVorbis);
    ASSERT_TRUE(clip->IsStream());
    std::vector<float> buffer(16, 9.0f);
    clip->GetData(buffer.data(), 16, 0);
    EXPECT_TRUE(ClipLogHas(scope, "Cannot get data from streamed sample")) << ClipLogText(scope);
    clip->SetData(buffer.data(), 16, 0);
    EXPECT_TRUE(ClipLogHas(scope, "Cannot set data on streamed sample")) << ClipLogText(scope);
    EXPECT_EQ(9.0f, buffer[0]);
    DeleteObject(clip);
}

TEST(AudioClipSilence, ASilentClipKnowsItsLengthWithOrWithoutTheKit)
{
    {
        AudioTestScope scope(AudioTestKit::Mixer);
        AudioClip* clip = CreateSilentAudioClip("two", 2.0f);
        EXPECT_NE(nullptr, clip->GetSound());
        EXPECT_FLOAT_EQ(2.0f, clip->GetLengthSeconds());
        DeleteObject(clip);
    }
    {
        // No manager in the table: the clip has no sound, but its PCM has a length.
        AudioTestScope scope(AudioTestKit::Mixer, false);
        SetManagerAtIndex(kAudioManager, nullptr);
        AudioClip* clip = CreateSilentAudioClip("two", 2.0f);
        EXPECT_EQ(nullptr, clip->GetSound());
        EXPECT_EQ(88200u, clip->GetSampleCount());
        EXPECT_FLOAT_EQ(2.0f, clip->GetLengthSeconds());
        DeleteObject(clip);
        SetManagerAtIndex(kAudioManager, &scope.Manager());
    }
}

TEST(AudioClipDownloads, TheTypeChecksComeFromTheClip)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    const struct
    {
        const char* url;
        bool stream;
        int type;
        bool accepted;
        int typeAfter;
        const char* message;
    } cases[] = {
        {"http://host/song.MP3", true, 0, true, kSoundTypeMPEG, nullptr},
        {"http://host/tune.xm", true, 0, false, kSoundTypeXM,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
        {"http://host/tune.xm", false, 0, true, kSoundTypeXM, nullptr},
        {"http://host/sound.bin", false, 0, false, 0,
         "Unable to determine the audio type from the URL (http://host/sound.bin) . Please specify the type."},
        {"http://host/sound.bin", false, kSoundTypeWAV, true, kSoundTypeWAV, nullptr},
        {"http://host/voice.Ogg", false, 0, false, kSoundTypeOggVorbis, "Streaming of 'ogg' on this platform is not supported"},
    };
    for (const auto& c : cases)
    {
        scope.ClearLog();
        HeldDownload* download = new HeldDownload(c.url);
        AudioClip* clip = NewTestClip();
        EXPECT_EQ(c.accepted, clip->InitWWWStream(*download, c.stream, c.type)) << c.url;
        EXPECT_EQ(c.typeAfter, clip->GetType()) << c.url;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(ClipLogHas(scope, c.message)) << c.url << "\n" << ClipLogText(scope);
        }
        // An accepted clip holds the download.
        EXPECT_EQ(c.accepted ? 2 : 1, download->GetRefCount()) << c.url;
        DeleteObject(clip);
        EXPECT_EQ(1, download->GetRefCount()) << c.url;
        download->Release();
    }
}

TEST(AudioClipDownloads, AFinishedDownloadDecodesThroughTheFileCallbacks)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    HeldDownload* download = new HeldDownload("http://host/tone.wav");
    AudioClip* clip = NewTestClip();
    ASSERT_TRUE(clip->InitWWWStream(*download, false, 0));
    // Not done yet: nothing to play.
    EXPECT_FALSE(clip->ReadyToPlay());
    EXPECT_EQ(3, clip->GetLoadState());
    download->bytes = ClipFileBytes(kClipFixtures + "/tone440.wav");
    download->progress = 1.0f;
    download->done = true;
    ASSERT_TRUE(clip->ReadyToPlay()) << ClipLogText(scope);
    EXPECT_EQ(0, clip->GetLoadState());
    EXPECT_EQ(44100u, clip->GetSampleCount());
    DeleteObject(clip);
    download->Release();
}

namespace
{
// The frames a playing channel puts out, block by block, with the frames of silence left out; the
// channel is told to stop when it stays playing longer than `blocks`.
std::vector<float> HeardFrames(System& system, Channel& channel, int blocks, bool& ended)
{
    std::vector<float> heard;
    ended = false;
    for (int i = 0; i < blocks && !ended; ++i)
    {
        const std::vector<float> block = MixStereo(system, 1024);
        for (size_t f = 0; f + 1 < block.size(); f += 2)
            if (block[f] != 0.0f || block[f + 1] != 0.0f)
                heard.insert(heard.end(), {block[f], block[f + 1]});
        bool playing = false;
        ended = channel.isPlaying(&playing) != kOK || !playing;
    }
    return heard;
}
} // namespace

// A streamed download plays while it arrives: what is there sounds at once, the channel waits
// where the bytes stop rather than skip or end, and once the rest has come it plays on to the end.
// What is heard, the wait aside, is what the same download plays once it has finished. A
// download that does not know its length (no progress) waits at its stalls all the same.
TEST(AudioClipDownloads, AStreamedDownloadPlaysWhileItArrivesAndWaitsWhereItsBytesStop)
{
    const struct
    {
        const char* file;
        float progressOfAThird;
    } cases[] = {
        {"tone440.mp3", 1.0f / 3.0f},
        {"tone440.wav", 1.0f / 3.0f},
        {"tone440.mp3", 0.0f},
        {"tone440.wav", 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + (c.progressOfAThird > 0.0f ? ", length known" : ", length unknown"));
        AudioTestScope scope(AudioTestKit::Mixer);
        System& system = *scope.Manager().GetSystem();
        const std::vector<uint8_t> file = ClipFileBytes(kClipFixtures + "/" + c.file);
        ASSERT_GT(file.size(), 3000u);
        const std::string url = std::string("http://host/") + c.file;

        HeldDownload* finished = new HeldDownload(url);
        finished->bytes = file;
        finished->progress = 1.0f;
        finished->done = true;
        // 2D, so that what is mixed is the clip's frames as they are.
        AudioClip* whole = NewTestClip();
        whole->Set3D(false);
        ASSERT_TRUE(whole->InitWWWStream(*finished, true, 0));
        ASSERT_TRUE(whole->ReadyToPlay()) << ClipLogText(scope);
        Channel* wholeChannel = whole->CreateChannel(nullptr);
        ASSERT_NE(nullptr, wholeChannel);
        wholeChannel->setPaused(false);
        bool ended = false;
        // A second of tone is some 47 blocks at any output rate; the bound only says it ends.
        const std::vector<float> reference = HeardFrames(system, *wholeChannel, 200, ended);
        EXPECT_TRUE(ended);
        ASSERT_GT(reference.size(), 2u * 40000u);

        // A third has arrived when it starts.
        HeldDownload* arriving = new HeldDownload(url);
        arriving->bytes.assign(file.begin(), file.begin() + std::ptrdiff_t(file.size() / 3));
        arriving->progress = c.progressOfAThird;
        AudioClip* streamed = NewTestClip();
        streamed->Set3D(false);
        ASSERT_TRUE(streamed->InitWWWStream(*arriving, true, 0));
        ASSERT_TRUE(streamed->ReadyToPlay()) << ClipLogText(scope);
        Channel* channel = streamed->CreateChannel(nullptr);
        ASSERT_NE(nullptr, channel);
        channel->setPaused(false);
        std::vector<float> heard = HeardFrames(system, *channel, 40, ended);
        EXPECT_FALSE(ended) << "waiting, not ended, where the bytes stop";
        EXPECT_GT(heard.size(), 2u * 10000u) << "what had arrived was heard";
        EXPECT_LT(heard.size(), reference.size() / 2);
        unsigned before = 0, after = 0;
        channel->getPosition(&before, kTimeUnitPCM);
        MixStereo(system, 4096);
        channel->getPosition(&after, kTimeUnitPCM);
        EXPECT_EQ(before, after) << "the position holds while nothing arrives";

        arriving->bytes = file;
        arriving->progress = 1.0f;
        arriving->done = true;
        const std::vector<float> rest = HeardFrames(system, *channel, 200, ended);
        EXPECT_TRUE(ended);
        heard.insert(heard.end(), rest.begin(), rest.end());
        ASSERT_EQ(reference.size(), heard.size());
        EXPECT_TRUE(reference == heard) << "no frame skipped or repeated";

        DeleteObject(streamed);
        DeleteObject(whole);
        arriving->Release();
        finished->Release();
    }
}

TEST(AudioClipDownloads, TheFileCallbacksAnswerTheKitsCodes)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    HeldDownload* download = new HeldDownload("http://host/a.wav");
    const char* name = reinterpret_cast<const char*>(static_cast<WWW*>(download));
    unsigned size = 0;
    void* handle = nullptr;
    void* cursor = download;
    char buffer[64];
    unsigned read = 0;

    EXPECT_EQ(kErrInvalidParam, AudioClipFileOpen(nullptr, 0, &size, &handle, &cursor));
    EXPECT_EQ(kErrInvalidParam, AudioClipFileRead(nullptr, buffer, 8, &read, cursor));
    EXPECT_EQ(kErrInvalidParam, AudioClipFileSeek(nullptr, 0, cursor));
    EXPECT_EQ(kErrInvalidParam, AudioClipFileClose(nullptr, nullptr));
    EXPECT_EQ(kErrNotReady, AudioClipFileOpen(name, 0, &size, &handle, &cursor));

    const struct
    {
        float progress;
        unsigned expected;
    } sizes[] = {{0.0f, 1000u}, {0.5f, 2000u}, {1.0f, 1000u}};
    download->bytes.assign(1000, 7);
    for (const auto& c : sizes)
    {
        download->progress = c.progress;
        cursor = download;
        ASSERT_EQ(kOK, AudioClipFileOpen(name, 0, &size, &handle, &cursor)) << c.progress;
        EXPECT_EQ(c.expected, size) << c.progress;
        EXPECT_EQ(static_cast<void*>(static_cast<WWW*>(download)), handle);
        EXPECT_EQ(kOK, AudioClipFileClose(handle, cursor));
    }

    download->progress = 0.5f;
    cursor = download;
    ASSERT_EQ(kOK, AudioClipFileOpen(name, 0, &size, &handle, &cursor));
    EXPECT_EQ(kOK, AudioClipFileRead(handle, buffer, 64, &read, cursor));
    EXPECT_EQ(64u, read);
    EXPECT_EQ(kOK, AudioClipFileSeek(handle, 990, cursor));
    EXPECT_EQ(kErrFileEOF, AudioClipFileRead(handle, buffer, 64, &read, cursor));
    EXPECT_EQ(10u, read);
    EXPECT_EQ(kOK, AudioClipFileSeek(handle, 2000, cursor));
    EXPECT_EQ(kErrFileCouldNotSeek, AudioClipFileSeek(handle, 2001, cursor));
    // Past what has arrived: not ready yet, rather than a read of stale memory.
    EXPECT_EQ(kErrNotReady, AudioClipFileRead(handle, buffer, 64, &read, cursor));
    EXPECT_EQ(kOK, AudioClipFileClose(handle, cursor));

    // A download played while it arrives cannot be seeked at all.
    AudioClip* clip = NewTestClip();
    HeldDownload* streamed = new HeldDownload("http://host/live.mp3");
    streamed->bytes.assign(100, 1);
    ASSERT_TRUE(clip->InitWWWStream(*streamed, true, 0));
    const char* streamedName = reinterpret_cast<const char*>(static_cast<WWW*>(streamed));
    cursor = streamed;
    ASSERT_EQ(kOK, AudioClipFileOpen(streamedName, 0, &size, &handle, &cursor));
    EXPECT_EQ(kErrFileCouldNotSeek, AudioClipFileSeek(handle, 0, cursor));
    EXPECT_EQ(kOK, AudioClipFileClose(handle, cursor));
    DeleteObject(clip);
    streamed->Release();
    download->Release();
}

TEST(AudioClipFileRegions, OnlyFilesInsideTheDataOrCacheFolderAreOpened)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    const std::string cache = GetTemporaryCachePath();
    ASSERT_FALSE(cache.empty());
    // The tone behind 100 bytes of another asset, as in a resource file.
    const std::string path = cache + "/clip-region.resS";
    std::vector<uint8_t> file(100, 0xEE);
    const std::vector<uint8_t> tone = ClipFileBytes(kClipFixtures + "/tone440.wav");
    file.insert(file.end(), tone.begin(), tone.end());
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    AudioClip* clip = NewTestClip();
    EXPECT_TRUE(clip->InitFromFileRegion(path, 100, unsigned(tone.size()), kSoundTypeWAV, false)) << ClipLogText(scope);
    EXPECT_EQ(44100u, clip->GetSampleCount());
    EXPECT_EQ(kClipModeBase | 0x80u | 0x8u, clip->CalculateAudioKitMode());
    EXPECT_EQ(1u, clip->GetInstanceCount());

    for (const std::string& refused : {cache + "/../clip-region.resS", std::string("../../etc/passwd"), std::string("/etc/passwd"),
                                       std::string("Data/..\\..\\x.resS")})
    {
        scope.ClearLog();
        EXPECT_FALSE(clip->InitFromFileRegion(refused, 0, 100, kSoundTypeWAV, false)) << refused;
        EXPECT_EQ(nullptr, clip->GetSound()) << refused;
        EXPECT_TRUE(ClipLogHas(scope, "lies outside the data and cache folders")) << refused << "\n" << ClipLogText(scope);
    }
    DeleteObject(clip);
    std::remove(path.c_str());
}

TEST(AudioClipInstances, EachPlaybackOfAStreamHasItsOwnStreamAndAFinishedOneIsReused)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioClip* clip = ClipFromFixture("tone440.ogg", AudioClip::kCompressedInMemory, kSoundTypeOggVorbis);
    ASSERT_TRUE(clip->IsStream());
    ASSERT_EQ(1u, clip->GetInstanceCount());
    AudioSource* sources[3];
    for (AudioSource*& source : sources)
    {
        source = static_cast<AudioSource*>(Object::CreateByClassID(AudioSource::kClassID, 0, kMemAudio, kCreateObjectDefault));
        ASSERT_NE(nullptr, source);
    }
    Channel* first = clip->CreateChannel(sources[0]);
    ASSERT_NE(nullptr, first);
    sources[0]->GetPlayback().channel = first;
    Channel* second = clip->CreateChannel(sources[1]);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2u, clip->GetInstanceCount());
    Sound* firstSound = nullptr;
    Sound* secondSound = nullptr;
    first->getCurrentSound(&firstSound);
    second->getCurrentSound(&secondSound);
    EXPECT_NE(firstSound, secondSound);
    bool paused = false;
    EXPECT_EQ(kOK, first->getPaused(&paused));
    EXPECT_TRUE(paused);

    // The first playback runs to its end on the mixer (a second of tone, at any output rate).
    first->setPaused(false);
    MixStereo(*scope.Manager().GetSystem(), 96000 + 2048);
    bool playing = true;
    EXPECT_NE(kOK, first->isPlaying(&playing));

    Channel* third = clip->CreateChannel(sources[2]);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(2u, clip->GetInstanceCount());
    Sound* thirdSound = nullptr;
    third->getCurrentSound(&thirdSound);
    EXPECT_EQ(firstSound, thirdSound);
    EXPECT_EQ(nullptr, sources[0]->GetPlayback().channel);
    void* owner = nullptr;
    third->getUserData(&owner);
    EXPECT_EQ(sources[2], owner);

    DeleteObject(clip);
    for (AudioSource* source : sources)
        DeleteObject(source);
}

TEST(AudioClipInstances, ASampleSharesItsSoundAndClosingTheKitLeavesNoSound)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioClip* clip = ClipFromFixture("tone440.wav", AudioClip::kDecompressOnLoad, kSoundTypeWAV, true);
    Channel* a = clip->CreateChannel(nullptr);
    Channel* b = clip->CreateChannel(nullptr);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    Sound* sa = nullptr;
    Sound* sb = nullptr;
    a->getCurrentSound(&sa);
    b->getCurrentSound(&sb);
    EXPECT_EQ(clip->GetSound(), sa);
    EXPECT_EQ(sa, sb);
    EXPECT_EQ(0u, clip->GetInstanceCount());
    unsigned mode = 0;
    a->getMode(&mode);
    EXPECT_NE(0u, mode & kMode3D);
    clip->Set3D(false);
    clip->GetSound()->getMode(&mode);
    EXPECT_EQ(kMode2D, mode & (kMode2D | kMode3D));
    // The clip still knows how its sound was made.
    EXPECT_NE(0u, mode & kModeOpenMemory);

    scope.Manager().CloseAudioKit();
    EXPECT_EQ(nullptr, clip->GetSound());
    DeleteObject(clip);
}

TEST(AudioClipTransfer, TheStoredLayoutReadsIntoAPlayableClipAndWritesBackTheSame)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    const std::vector<uint8_t> tone = ClipFileBytes(kClipFixtures + "/tone440.wav");
    // The name, format, type, 3D, hardware, padding, load type, then the data array and padding.
    std::vector<uint8_t> stored;
    stored_clip_bytes::Put(stored, int32_t(5));
    stored.insert(stored.end(), {'t', 'o', 'n', 'e', 's'});
    stored_clip_bytes::Align(stored);
    stored_clip_bytes::Put(stored, int32_t(0));
    stored_clip_bytes::Put(stored, int32_t(kSoundTypeWAV));
    stored.insert(stored.end(), {0, 0});
    stored_clip_bytes::Align(stored);
    stored_clip_bytes::Put(stored, int32_t(AudioClip::kDecompressOnLoad));
    // Bytes after the WAV's own length, so that the array ends off the four-byte boundary.
    stored_clip_bytes::Put(stored, int32_t(tone.size() + 3));
    stored.insert(stored.end(), tone.begin(), tone.end());
    stored.insert(stored.end(), {0xAB, 0xCD, 0xEF});
    stored_clip_bytes::Align(stored);

    AudioClip* clip = NewTestClip();
    {
        MemoryCacheReader provider(stored);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, stored.size());
        clip->SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
    }
    EXPECT_STREQ("tones", clip->GetName());
    EXPECT_EQ(kSoundTypeWAV, clip->GetType());
    EXPECT_FALSE(clip->Is3D());
    EXPECT_EQ(tone.size() + 3, clip->GetAudioData().size());

    std::vector<uint8_t> written;
    {
        MemoryCacheWriter sink(written);
        BinaryWriteTransfer transfer(0, 0);
        transfer.GetCachedWriter().InitWrite(sink);
        clip->SerializeWrite(transfer);
        transfer.GetCachedWriter().EndWrite();
    }
    EXPECT_EQ(stored, written);

    clip->AwakeAfterLoad(0);
    ASSERT_NE(nullptr, clip->GetSound()) << ClipLogText(scope);
    EXPECT_EQ(44100u, clip->GetSampleCount());
    // Awoken on the loading thread already: the sound is not made twice.
    AudioKit::Sound* made = clip->GetSound();
    clip->AwakeAfterLoad(2);
    EXPECT_EQ(made, clip->GetSound());
    DeleteObject(clip);
}
