// Mixing 3D channels: our kit on its manual output with the engine's rolloff callback, doppler
// and a routing tree of the manager's four branches and each source's dry and wet group, against
// OpenAL Soft's loopback device rendering the same sources (inverse distance, doppler). Both mix
// blocks of 1024 stereo float frames at 48 kHz; the rate counter is seconds of audio mixed per
// second. Then the spectrum of a tap: our FFT with a Hanning window against libfftw3's single
// precision real transform with the same window and magnitudes.
//
//   BenchAudioMix3D [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#if VARAV_BENCH_HAS_FFTW
#include <fftw3.h>
#endif

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitFft.h"
#include "Runtime/Audio/AudioRolloff.h"

namespace
{
// Times two 3D mixers on the same scene, and two spectrum routines on the same samples. Noise and
// Placements are deterministic, so both sides of each comparison get equal input, apart from the
// conversion to 16 bits for OpenAL. Each mixer benchmark builds its whole scene first, then
// renders one block per iteration into a reused buffer and tears the scene down after the loop.
// SetAudioRate turns the iteration count into the shared throughput counter. The spectrum pair
// shares the window weights, so the difference lies in the transforms and the loops around them.
constexpr int kRate = 48000;
constexpr unsigned kBlock = 1024;

// The fixed seed makes each call with the same length return the same samples, within -0.5 to 0.5.
std::vector<float> Noise(size_t frames)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-0.5f, 0.5f);
    std::vector<float> samples(frames);
    for (float& s : samples)
        s = spread(random);
    return samples;
}

struct Placement
{
    float x, y, z, vx, vy, vz;
};

// Spreads the sources on rings around the listener, with radius 2 to 18 and height -2 to 2. Source
// 20, for example, gets radius 5, height -2, vx 1 and vz 3. Every distance therefore lies between
// the minimum of 1 and the maximum of 500 that both mixers set, so neither limit comes into play.
std::vector<Placement> Placements(int count)
{
    std::vector<Placement> places;
    for (int i = 0; i < count; ++i)
    {
        const float angle = float(i) * 0.7f;
        const float radius = 2.0f + float(i % 17);
        places.push_back({radius * std::cos(angle), float(i % 5) - 2.0f, radius * std::sin(angle), float(i % 3) - 1.0f, 0.0f,
                          float(i % 7) - 3.0f});
    }
    return places;
}

AudioRolloffSettings gRolloff;

// Ignores the channel, so all sources share the one set of rolloff settings.
float BenchRolloff(AudioKit::Channel*, float distance)
{
    return CalculateRolloffGain(gRolloff, 1.0f, distance);
}

// One block is 1024 / 48000 s, about 21.3 ms of audio. 1000 iterations in 2 s of measured time
// give about 10.7, and a value above 1 means faster than real time.
void SetAudioRate(benchmark::State& state)
{
    state.counters["audio_s_per_s"] =
        benchmark::Counter(double(state.iterations()) * double(kBlock) / double(kRate), benchmark::Counter::kIsRate);
}

void BM_KitMix3D(benchmark::State& state)
{
    using namespace AudioKit;
    const int count = int(state.range(0));
    // The output is chosen before the system is created, and put back to auto-detect once the
    // system is released.
    SetDefaultOutput(kOutputManual);
    System* system = nullptr;
    System_Create(&system);
    system->setSoftwareFormat(kRate, kFormatPCMFloat, 2, 8, 1);
    system->init(count + 4, 0, nullptr);
    system->set3DRolloffCallback(&BenchRolloff);
    system->set3DSettings(1.0f, 1.0f, 1.0f);
    const Vector origin{}, still{}, forward{0, 0, 1}, up{0, 1, 0};
    system->set3DListenerAttributes(0, &origin, &still, &forward, &up);

    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    ChannelGroup* branches[4] = {};
    for (ChannelGroup*& branch : branches)
        system->createChannelGroup("branch", &branch);
    // Nests the branches in pairs, 1 under 0 and 3 under 2. The sources enter at branch 1, so
    // their sound passes through dry group, wet group, branch 1 and branch 0.
    branches[0]->addGroup(branches[1]);
    branches[2]->addGroup(branches[3]);

    const std::vector<float> noise = Noise(size_t(kRate));
    CreateSoundInfo info;
    // The length is in bytes: 48000 mono floats make 192000. Raw data has no header, so channels,
    // rate and format have to be given here too.
    info.length = unsigned(noise.size() * sizeof(float));
    info.channels = 1;
    info.defaultFrequency = kRate;
    info.format = kFormatPCMFloat;
    Sound* sound = nullptr;
    system->createSound(reinterpret_cast<const char*>(noise.data()), kModeOpenMemory | kModeOpenRaw | kModeLoopNormal | kMode3D, &info,
                        &sound);
    for (const Placement& p : Placements(count))
    {
        ChannelGroup* dry = nullptr;
        ChannelGroup* wet = nullptr;
        system->createChannelGroup("Dry Group", &dry);
        system->createChannelGroup("Wet Group", &wet);
        wet->addGroup(dry);
        branches[1]->addGroup(wet);
        Channel* channel = nullptr;
        // Starts paused, so that the channel is routed and has its position, velocity and
        // distances before it plays.
        system->playSound(-1, sound, true, &channel);
        channel->setChannelGroup(dry);
        const Vector position{p.x, p.y, p.z}, velocity{p.vx, p.vy, p.vz};
        channel->set3DAttributes(&position, &velocity);
        channel->set3DMinMaxDistance(1.0f, 500.0f);
        channel->setPaused(false);
    }
    // Two floats per frame, 2048 in all, while mix is given the count in frames.
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state)
    {
        system->mix(kBlock, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    SetAudioRate(state);
    // The noise vector is still alive here, so the sound's memory stays valid for as long as the
    // system exists.
    system->release();
    SetDefaultOutput(kOutputAutoDetect);
}

void BM_OpenALLoopback3D(benchmark::State& state)
{
    const int count = int(state.range(0));
    // The loopback functions belong to an OpenAL extension, so they are looked up at run time, and
    // the benchmark is skipped if either is missing.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || render == nullptr)
    {
        state.SkipWithError("no loopback device");
        return;
    }
    ALCdevice* device = openLoopback(nullptr);
    // A zero-terminated list of pairs. The stereo float format has to match the buffer that render
    // fills, since the device writes straight into it.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, kRate,
                                 ALC_MONO_SOURCES, count + 4, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(1.0f);
    alSpeedOfSound(340.0f);
    const std::vector<float> noise = Noise(size_t(kRate));
    std::vector<int16_t> pcm(noise.size());
    for (size_t i = 0; i < noise.size(); ++i)
        pcm[i] = int16_t(noise[i] * 32767.0f);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The buffer is mono because OpenAL positions only mono buffers in space; the size is in
    // bytes, two per sample.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), kRate);
    std::vector<ALuint> sources(static_cast<size_t>(count));
    alGenSources(ALsizei(count), sources.data());
    const std::vector<Placement> places = Placements(count);
    for (int i = 0; i < count; ++i)
    {
        const ALuint s = sources[size_t(i)];
        alSourcei(s, AL_BUFFER, ALint(buffer));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSource3f(s, AL_POSITION, places[size_t(i)].x, places[size_t(i)].y, places[size_t(i)].z);
        alSource3f(s, AL_VELOCITY, places[size_t(i)].vx, places[size_t(i)].vy, places[size_t(i)].vz);
        alSourcef(s, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(s, AL_MAX_DISTANCE, 500.0f);
        alSourcePlay(s);
    }
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state)
    {
        render(device, out.data(), ALCsizei(kBlock));
        benchmark::DoNotOptimize(out.data());
    }
    SetAudioRate(state);
    // Sources go before the buffer, because OpenAL refuses to delete a buffer still attached to a
    // source. The context is then released as current before it is destroyed, and destroyed before
    // its device closes.
    alDeleteSources(ALsizei(count), sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

void BM_SpectrumOurs(benchmark::State& state)
{
    // The argument counts output bins, and the transform needs twice as many samples: 1024 bins
    // take 2048.
    const unsigned n = unsigned(state.range(0)) * 2;
    const std::vector<float> samples = Noise(n);
    std::vector<float> magnitudes(n / 2);
    for (auto _ : state)
    {
        AudioKit::SpectrumOf(samples.data(), n, AudioKit::kWindowHanning, magnitudes.data());
        benchmark::DoNotOptimize(magnitudes.data());
    }
}

#if VARAV_BENCH_HAS_FFTW
void BM_SpectrumFFTW(benchmark::State& state)
{
    const unsigned n = unsigned(state.range(0)) * 2;
    const std::vector<float> samples = Noise(n);
    std::vector<float> weights(n);
    double weightSum = 0;
    for (unsigned i = 0; i < n; ++i)
    {
        weights[i] = AudioKit::SpectrumWindowWeight(AudioKit::kWindowHanning, i, n);
        weightSum += weights[i];
    }
    float* in = fftwf_alloc_real(n);
    fftwf_complex* bins = fftwf_alloc_complex(n / 2 + 1);
    // Planning with FFTW_MEASURE overwrites both arrays, so the input is filled only afterwards,
    // inside the loop.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(int(n), in, bins, FFTW_MEASURE);
    std::vector<float> magnitudes(n / 2);
    // Dividing by half the weights' sum makes a sine centred on a bin read as its amplitude. For
    // 2048 samples the Hanning weights add up to about 1024, so the scale is about 1/512.
    const float scale = float(2.0 / weightSum);
    for (auto _ : state)
    {
        for (unsigned i = 0; i < n; ++i)
            in[i] = samples[i] * weights[i];
        fftwf_execute(plan);
        // The transform yields n / 2 + 1 bins; the last one, at half the sample rate, is left out
        // to give n / 2 magnitudes.
        for (unsigned i = 0; i < n / 2; ++i)
            magnitudes[i] = std::sqrt(bins[i][0] * bins[i][0] + bins[i][1] * bins[i][1]) * scale;
        benchmark::DoNotOptimize(magnitudes.data());
    }
    fftwf_destroy_plan(plan);
    fftwf_free(bins);
    fftwf_free(in);
}
BENCHMARK(BM_SpectrumFFTW)->Arg(1024)->Arg(4096);
#endif
}

BENCHMARK(BM_KitMix3D)->Arg(32)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenALLoopback3D)->Arg(32)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumOurs)->Arg(1024)->Arg(4096);

BENCHMARK_MAIN();
