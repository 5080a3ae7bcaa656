// Reading a clip's samples as floats: AudioClip::GetData of a 10 s 16-bit mono clip decoded on
// load, against libsndfile's sf_read_float of the same WAV held in memory.

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// Builds a 440 Hz tone as a WAV image in memory and gives the same bytes to both readers. The
// virtual I/O callbacks let libsndfile write, and later read, a byte vector as if it were a file.
// ToneClip takes its data from ToneWAV, and both are function-local statics, so the setup runs
// once, on first use and outside the timed loops. The clip benchmark then reads from a finished
// clip, while the libsndfile one converts the 16-bit samples in each pass.
const int kRate = 44100;
const int kFrames = kRate * 10;

// A WAV file in memory, for libsndfile's virtual I/O.
struct MemoryFile
{
    std::vector<unsigned char> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* data) { return sf_count_t(static_cast<MemoryFile*>(data)->bytes.size()); }
// The position is not clamped to the file's size: past the end, Read returns 0 bytes and Write
// grows the vector.
sf_count_t Seek(sf_count_t offset, int whence, void* data)
{
    MemoryFile& file = *static_cast<MemoryFile*>(data);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : sf_count_t(file.bytes.size());
    file.position = base + offset;
    return file.position;
}
sf_count_t Read(void* out, sf_count_t count, void* data)
{
    MemoryFile& file = *static_cast<MemoryFile*>(data);
    // A position past the end gives a negative remainder, which becomes 0. With 100 bytes and
    // position 96, a request for 16 returns 4.
    const sf_count_t left = std::max<sf_count_t>(0, sf_count_t(file.bytes.size()) - file.position);
    const sf_count_t n = std::min(count, left);
    std::memcpy(out, file.bytes.data() + file.position, size_t(n));
    file.position += n;
    return n;
}
sf_count_t Write(const void* in, sf_count_t count, void* data)
{
    MemoryFile& file = *static_cast<MemoryFile*>(data);
    // Grows only when the write passes the end, so going back to rewrite the header leaves the
    // samples after it in place.
    if (size_t(file.position + count) > file.bytes.size())
        file.bytes.resize(size_t(file.position + count));
    std::memcpy(file.bytes.data() + file.position, in, size_t(count));
    file.position += count;
    return count;
}
sf_count_t Tell(void* data) { return static_cast<MemoryFile*>(data)->position; }
SF_VIRTUAL_IO gIO = {&Length, &Seek, &Read, &Write, &Tell};

MemoryFile& ToneWAV()
{
    static MemoryFile file = [] {
        MemoryFile made;
        SF_INFO info = {};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* out = sf_open_virtual(&gIO, SFM_WRITE, &info, &made);
        std::vector<short> samples(kFrames);
        // The peak of 16383 is about half the 16-bit range. Ten seconds at 440 Hz hold 4400 whole
        // periods.
        for (int i = 0; i < kFrames; ++i)
            samples[size_t(i)] = short(std::lround(16383.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate)));
        sf_write_short(out, samples.data(), kFrames);
        // Closing completes the WAV header through the callbacks, so it must happen while made,
        // whose address libsndfile holds, still exists.
        sf_close(out);
        made.position = 0;
        return made;
    }();
    return file;
}

// The audio classes and a manager over the mixer's manual output, kept for the whole run.
AudioClip& ToneClip()
{
    static AudioClip* clip = [] {
        AudioKit::SetDefaultOutput(AudioKit::kOutputManual);
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        AudioManager::RegisterClass();
        AudioBehaviour::RegisterClass();
        AudioSource::RegisterClass();
        AudioClip::RegisterClass();
        PlayerSettings::RegisterClass();
        Object::InitializeClasses();
        AudioManager* manager = ProduceObject<AudioManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(manager);
        SetManagerAtIndex(kAudioManager, manager);
        manager->AwakeAfterLoad(0);
        AudioClip* made = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
        // Refers to the static file, so the bytes stay alive whether or not the clip keeps the
        // pointer.
        const MemoryFile& wav = ToneWAV();
        made->InitFromMemory(wav.bytes.data(), wav.bytes.size(), false, false, AudioClip::kDecompressOnLoad, false,
                             AudioKit::kSoundTypeWAV, 0);
        return made;
    }();
    return *clip;
}

void BM_AudioClipGetData(benchmark::State& state)
{
    AudioClip& clip = ToneClip();
    if (clip.GetSampleCount() != unsigned(kFrames))
    {
        state.SkipWithError("the clip did not decode");
        return;
    }
    std::vector<float> out(kFrames);
    for (auto _ : state)
    {
        clip.GetData(out.data(), kFrames, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_AudioClipGetData)->Unit(benchmark::kMicrosecond);

void BM_SndfileReadFloat(benchmark::State& state)
{
    // A copy with its own position, so reading does not move the shared file's.
    MemoryFile wav = ToneWAV();
    SF_INFO info = {};
    SNDFILE* in = sf_open_virtual(&gIO, SFM_READ, &info, &wav);
    std::vector<float> out(kFrames);
    for (auto _ : state)
    {
        // Without the rewind, each pass after the first would start at the end and read 0 frames.
        sf_seek(in, 0, SEEK_SET);
        benchmark::DoNotOptimize(sf_read_float(in, out.data(), kFrames));
    }
    sf_close(in);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_SndfileReadFloat)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
