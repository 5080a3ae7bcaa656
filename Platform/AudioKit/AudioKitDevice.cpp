#include "Platform/AudioKit/AudioKitDevice.h"

// The extension entry points (loopback, thread contexts) are declared, not looked up.
#define AL_ALEXT_PROTOTYPES 1
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Platform/AudioKit/AudioKitMemory.h"

namespace AudioKit
{
struct DeviceOutput::State
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    KitVector<ALuint> buffers;
    KitVector<ALuint> idle;
    KitVector<float, kMemoryDSPBuffer> block;
    ALenum format = AL_NONE;
    int rate = 0;
    int channels = 0;
    unsigned blockFrames = 0;
    bool threadContextSet = false;
};

namespace
{
ALenum FloatFormat(int channels)
{
    const char* name = nullptr;
    switch (channels)
    {
    case 1: name = "AL_FORMAT_MONO_FLOAT32"; break;
    case 2: name = "AL_FORMAT_STEREO_FLOAT32"; break;
    case 4: name = "AL_FORMAT_QUAD32"; break;
    case 6: name = "AL_FORMAT_51CHN32"; break;
    case 8: name = "AL_FORMAT_71CHN32"; break;
    default: return AL_NONE;
    }
    const ALenum format = alGetEnumValue(name);
    return format == -1 ? AL_NONE : format;
}

ALCint LoopbackChannels(int channels)
{
    switch (channels)
    {
    case 1: return ALC_MONO_SOFT;
    case 2: return ALC_STEREO_SOFT;
    case 4: return ALC_QUAD_SOFT;
    case 6: return ALC_5POINT1_SOFT;
    case 8: return ALC_7POINT1_SOFT;
    default: return 0;
    }
}

// OpenAL objects live in the context; each thread that touches them makes it its own first.
void UseContext(ALCcontext* context)
{
    alcSetThreadContext(context);
}

// A machine without sound hardware is normal here (every headless run): the sound libraries' own
// lines about it (ALSA's nine of them, OpenAL's open failure) would fill stderr, where only
// failures belong. The mixer says in one line of its own that it runs silent. A log level the user
// set for OpenAL is kept.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...)
{
}

bool IsSocket(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Where the sound server's clients look for it: a server named in the environment, or its socket
// in the runtime folder.
bool PulseServerReachable()
{
    if (std::getenv("PULSE_SERVER") != nullptr)
        return true;
    const char* runtime = std::getenv("PULSE_RUNTIME_PATH");
    if (runtime != nullptr && *runtime != '\0' && IsSocket(std::string(runtime) + "/native"))
        return true;
    const char* user = std::getenv("XDG_RUNTIME_DIR");
    if (user != nullptr && *user != '\0' && IsSocket(std::string(user) + "/pulse/native"))
        return true;
    return IsSocket("/run/user/" + std::to_string(getuid()) + "/pulse/native");
}

void QuietSoundLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // Without a sound server to talk to, OpenAL's probe of it only leaves an empty folder of
        // the server's client library in the temporary folder at every run: it is skipped then,
        // the other backends tried as before. A driver list the user set is kept.
        if (!PulseServerReachable())
            setenv("ALSOFT_DRIVERS", "-pulse,", 0);
        // OpenAL loads ALSA itself when it probes for devices; loaded first, the same library takes
        // the handler. Never closed, so the handler stays.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
        {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(&IgnoreAlsaMessage);
        }
    });
}

// The worker of OpenOutputDeviceAhead and what it opened, until a device output takes it.
struct DeviceOpener
{
    std::mutex lock;
    std::thread worker;
    ALCdevice* device = nullptr;
    bool asked = false;
    bool waiting = false;
};
DeviceOpener gOpener;

void JoinOpener()
{
    if (gOpener.worker.joinable())
        gOpener.worker.join();
}

// True when a device was opened ahead and not yet taken; device is then its result, null when
// the open failed.
bool TakeDeviceOpenedAhead(ALCdevice*& device)
{
    std::lock_guard<std::mutex> guard(gOpener.lock);
    if (!gOpener.waiting)
        return false;
    JoinOpener();
    gOpener.waiting = false;
    device = gOpener.device;
    gOpener.device = nullptr;
    return true;
}

void CloseDeviceOpenedAhead()
{
    ALCdevice* device = nullptr;
    if (TakeDeviceOpenedAhead(device) && device != nullptr)
        alcCloseDevice(device);
}
}

void PrepareSoundLibraries()
{
    QuietSoundLibraries();
}

void OpenOutputDeviceAhead()
{
    std::lock_guard<std::mutex> guard(gOpener.lock);
    if (gOpener.asked)
        return;
    gOpener.asked = gOpener.waiting = true;
    QuietSoundLibraries();
    gOpener.worker = std::thread([] { gOpener.device = alcOpenDevice(nullptr); });
    std::atexit(&CloseDeviceOpenedAhead);
}

void FinishOutputDeviceAhead()
{
    std::lock_guard<std::mutex> guard(gOpener.lock);
    JoinOpener();
}

int DeviceOutput::CountDevices()
{
    QuietSoundLibraries();
    const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    int count = 0;
    while (names != nullptr && *names != '\0')
    {
        ++count;
        names += std::strlen(names) + 1;
    }
    return count;
}

DeviceOutput* DeviceOutput::Open(bool loopback, int rate, int channels, unsigned blockFrames, int bufferCount, Result* result)
{
    *result = kOK;
    const ALCint loopbackChannels = LoopbackChannels(channels);
    if (loopbackChannels == 0 || bufferCount < 2 || blockFrames == 0)
    {
        *result = kErrOutputFormat;
        return nullptr;
    }
    State* state = KitNew<State>(kMemoryNormal);
    if (state == nullptr)
    {
        *result = kErrMemory;
        return nullptr;
    }
    state->rate = rate;
    state->channels = channels;
    state->blockFrames = blockFrames;
    QuietSoundLibraries();
    if (loopback)
    {
        state->device = alcLoopbackOpenDeviceSOFT(nullptr);
    }
    else if (!TakeDeviceOpenedAhead(state->device))
        state->device = alcOpenDevice(nullptr);
    if (state->device == nullptr)
    {
        KitDelete(state, kMemoryNormal);
        *result = kErrOutputInit;
        return nullptr;
    }
    // The mix is final: OpenAL must neither limit, virtualise nor resample it.
    const ALCint loopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, loopbackChannels, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                         ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    const ALCint deviceAttributes[] = {ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    state->context = alcCreateContext(state->device, loopback ? loopbackAttributes : deviceAttributes);
    DeviceOutput* output = new (KitAllocate(sizeof(DeviceOutput), kMemoryNormal)) DeviceOutput();
    output->m_State = state;
    if (state->context == nullptr)
    {
        *result = kErrOutputInit;
        output->~DeviceOutput();
        KitFree(output, kMemoryNormal);
        return nullptr;
    }
    UseContext(state->context);
    state->format = FloatFormat(channels);
    if (state->format != AL_NONE)
    {
        alGenSources(1, &state->source);
        state->buffers.resize(size_t(bufferCount));
        alGenBuffers(bufferCount, state->buffers.data());
        alSourcei(state->source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(state->source, AL_POSITION, 0, 0, 0);
        alSourcef(state->source, AL_ROLLOFF_FACTOR, 0);
        alSourcei(state->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    const bool ready = state->format != AL_NONE && alGetError() == AL_NO_ERROR;
    UseContext(nullptr);
    if (!ready)
    {
        *result = state->format == AL_NONE ? kErrOutputFormat : kErrOutputCreateBuffer;
        output->~DeviceOutput();
        KitFree(output, kMemoryNormal);
        return nullptr;
    }
    state->idle = state->buffers;
    state->block.assign(size_t(blockFrames) * size_t(channels), 0.0f);
    return output;
}

DeviceOutput::~DeviceOutput()
{
    if (m_State == nullptr)
        return;
    State& state = *m_State;
    if (state.context != nullptr)
    {
        UseContext(state.context);
        if (state.source != 0)
        {
            alSourceStop(state.source);
            alSourcei(state.source, AL_BUFFER, 0);
            alDeleteSources(1, &state.source);
        }
        if (!state.buffers.empty())
            alDeleteBuffers(ALsizei(state.buffers.size()), state.buffers.data());
        UseContext(nullptr);
        alcDestroyContext(state.context);
    }
    if (state.device != nullptr)
        alcCloseDevice(state.device);
    KitDelete(m_State, kMemoryNormal);
}

void* DeviceOutput::GetHandle() const
{
    return m_State->device;
}

void DeviceOutput::Feed(DeviceMixFunction mix, void* context)
{
    State& state = *m_State;
    if (!state.threadContextSet)
    {
        UseContext(state.context);
        state.threadContextSet = true;
    }
    // A source that ran dry has played its whole queue; one that still plays has played the
    // buffers it reports processed.
    ALint playing = 0;
    alGetSourcei(state.source, AL_SOURCE_STATE, &playing);
    ALint played = 0;
    alGetSourcei(state.source, playing == AL_STOPPED ? AL_BUFFERS_QUEUED : AL_BUFFERS_PROCESSED, &played);
    while (played-- > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(state.source, 1, &buffer);
        state.idle.push_back(buffer);
    }
    // A source that was not playing is started on its first fresh block, before the next is
    // mixed: the system's clock then never runs more than the block being mixed ahead of what the
    // source plays, and one rendering the device by hand can pace itself by that clock. Only a
    // source that was not playing is started: its queue holds fresh blocks alone, while one that
    // stops during the turn would play its old ones again, so it waits for the next turn, which
    // drops them.
    bool start = playing != AL_PLAYING;
    while (!state.idle.empty())
    {
        const ALuint buffer = state.idle.back();
        state.idle.pop_back();
        mix(context, state.blockFrames, state.block.data());
        alBufferData(buffer, state.format, state.block.data(), ALsizei(state.block.size() * sizeof(float)), state.rate);
        alSourceQueueBuffers(state.source, 1, &buffer);
        if (start)
        {
            alSourcePlay(state.source);
            start = false;
        }
    }
}

void DeviceOutput::LeaveThread()
{
    if (m_State->threadContextSet)
        UseContext(nullptr);
    m_State->threadContextSet = false;
}

namespace
{
const char* CaptureDeviceName(int index)
{
    const ALCchar* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    for (int i = 0; names != nullptr && *names != '\0'; ++i)
    {
        if (i == index)
            return names;
        names += std::strlen(names) + 1;
    }
    return nullptr;
}
}

struct CaptureDrivers::Driver final : RecordDriver
{
    char deviceName[256] = {};
    ALCdevice* device = nullptr;
    KitVector<int16_t, kMemoryNormal> samples;

    const char* name() override { return deviceName; }
    void caps(unsigned* caps, int* minFrequency, int* maxFrequency) override
    {
        if (caps != nullptr)
            *caps = kRecordCapsPCM16;
        if (minFrequency != nullptr)
            *minFrequency = 8000;
        if (maxFrequency != nullptr)
            *maxFrequency = 48000;
    }
    Result start(int frequency) override
    {
        stop();
        if (frequency < 8000 || frequency > 48000)
            return kErrInvalidParam;
        device = alcCaptureOpenDevice(deviceName, ALCuint(frequency), AL_FORMAT_MONO16, ALCsizei(frequency));
        if (device == nullptr)
            return kErrOutputInit;
        alcCaptureStart(device);
        return kOK;
    }
    unsigned read(float* out, unsigned count, unsigned) override
    {
        if (device == nullptr || count == 0)
            return 0;
        ALCint available = 0;
        alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available);
        const unsigned frames = std::min(count, unsigned(std::max(available, 0)));
        if (frames == 0)
            return 0;
        samples.resize(frames);
        alcCaptureSamples(device, samples.data(), ALCsizei(frames));
        for (unsigned i = 0; i < frames; ++i)
            out[i] = float(samples[i]) / 32768.0f;
        return frames;
    }
    void stop() override
    {
        if (device == nullptr)
            return;
        alcCaptureStop(device);
        alcCaptureCloseDevice(device);
        device = nullptr;
    }
    ~Driver() override { stop(); }
};

int CaptureDrivers::Count()
{
    int count = 0;
    while (CaptureDeviceName(count) != nullptr)
        ++count;
    return count;
}

RecordDriver* CaptureDrivers::Get(int index)
{
    const char* deviceName = index >= 0 ? CaptureDeviceName(index) : nullptr;
    if (deviceName == nullptr)
        return nullptr;
    if (index >= m_Count)
    {
        Driver** grown = static_cast<Driver**>(KitAllocate(sizeof(Driver*) * size_t(index + 1), kMemoryNormal));
        if (grown == nullptr)
            return nullptr;
        for (int i = 0; i <= index; ++i)
            grown[i] = i < m_Count ? m_Drivers[i] : nullptr;
        KitFree(m_Drivers, kMemoryNormal);
        m_Drivers = grown;
        m_Count = index + 1;
    }
    if (m_Drivers[index] == nullptr)
    {
        m_Drivers[index] = KitNew<Driver>(kMemoryNormal);
        if (m_Drivers[index] == nullptr)
            return nullptr;
    }
    // A device list that changed renames the slot; a running capture keeps its device.
    std::strncpy(m_Drivers[index]->deviceName, deviceName, sizeof(m_Drivers[index]->deviceName) - 1);
    return m_Drivers[index];
}

CaptureDrivers::~CaptureDrivers()
{
    for (int i = 0; i < m_Count; ++i)
        KitDelete(m_Drivers[i], kMemoryNormal);
    KitFree(m_Drivers, kMemoryNormal);
}
}
