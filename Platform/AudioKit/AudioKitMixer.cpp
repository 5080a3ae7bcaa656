#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitEffects.h"
#include "Platform/AudioKit/AudioKitDecoders.h"
#include "Platform/AudioKit/AudioKitDevice.h"
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Platform/AudioKit/AudioKitFft.h"

namespace AudioKit
{
namespace
{
MemoryAllocCallback gAlloc = nullptr;
MemoryReallocCallback gRealloc = nullptr;
MemoryFreeCallback gFree = nullptr;
unsigned gTypeMask = kMemoryAll;
std::atomic<int> gSystems{0};
std::atomic<int> gDebugLevel{0};
int gDefaultOutput = kOutputAutoDetect;
KitEntryPoints gEntryPoints;
// Record drivers a test installed; -1 lists OpenAL's capture devices.
const int kMaxInstalledRecordDrivers = 32;
RecordDriver* gRecordDrivers[kMaxInstalledRecordDrivers] = {};
int gRecordDriverCount = -1;

const unsigned kDefaultBlockFrames = 1024;
const int kDefaultBlockCount = 4;
const int kDefaultRate = 48000;
const int kMaxChannelsPerSound = 16;

int SpeakerModeChannels(int mode)
{
    static const int kChannels[kSpeakerModeCount] = {2, 1, 2, 4, 5, 6, 8, 2};
    return mode >= 0 && mode < kSpeakerModeCount ? kChannels[mode] : 0;
}

int FormatBytes(int format)
{
    switch (format)
    {
    case kFormatPCM8: return 1;
    case kFormatPCM16: return 2;
    case kFormatPCM24: return 3;
    case kFormatPCM32: return 4;
    case kFormatPCMFloat: return 4;
    default: return 0;
    }
}

// The nearest value of the format, full scale clamped.
void WriteSample(float value, unsigned char* p, int format)
{
    const double v = std::isnan(value) ? 0.0 : std::clamp(double(value), -1.0, 1.0);
    switch (format)
    {
    case kFormatPCM8: p[0] = uint8_t(int8_t(std::clamp(std::lround(v * 128.0), -128L, 127L))); return;
    case kFormatPCM16:
    {
        const int16_t s = int16_t(std::clamp(std::lround(v * 32768.0), -32768L, 32767L));
        std::memcpy(p, &s, 2);
        return;
    }
    case kFormatPCM24:
    {
        const int32_t s = int32_t(std::clamp(std::lround(v * 8388608.0), -8388608L, 8388607L));
        p[0] = uint8_t(s & 0xFF);
        p[1] = uint8_t((s >> 8) & 0xFF);
        p[2] = uint8_t((s >> 16) & 0xFF);
        return;
    }
    case kFormatPCM32:
    {
        const int32_t s = int32_t(std::clamp(std::llround(v * 2147483648.0), -2147483648LL, 2147483647LL));
        std::memcpy(p, &s, 4);
        return;
    }
    default:
    {
        const float f = float(v);
        std::memcpy(p, &f, 4);
        return;
    }
    }
}

float ReadSample(const unsigned char* p, int format)
{
    switch (format)
    {
    case kFormatPCM8: return float(int8_t(p[0])) / 128.0f;
    case kFormatPCM16:
    {
        int16_t v;
        std::memcpy(&v, p, 2);
        return float(v) / 32768.0f;
    }
    case kFormatPCM24:
    {
        int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        return float(v) / 8388608.0f;
    }
    case kFormatPCM32:
    {
        int32_t v;
        std::memcpy(&v, p, 4);
        return float(double(v) / 2147483648.0);
    }
    default:
    {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

class MixerSystem;
class MixerGroup;
struct Voice;

class MixerSound final : public Sound
{
public:
    explicit MixerSound(MixerSystem& system) : m_System(system) {}

    Result release() override;
    Result setMode(unsigned mode) override;
    Result getMode(unsigned* mode) override;
    Result getFormat(int* type, int* format, int* channels, int* bits) override;
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority) override;
    Result getLength(unsigned* length, unsigned unit) override;
    Result setUserData(void* userData) override;
    Result getUserData(void** userData) override;
    Result lock(unsigned offset, unsigned length, void** first, void** second, unsigned* firstLength, unsigned* secondLength) override;
    Result unlock(void* first, void* second, unsigned firstLength, unsigned secondLength) override;

    // Fills the mixer's samples of the native bytes from begin to end.
    void Convert(size_t begin, size_t end);

    MixerSystem& m_System;
    unsigned m_Mode = 0;
    int m_Type = kSoundTypeRaw;
    int m_Format = kFormatPCM16;
    int m_Channels = 1;
    float m_Frequency = float(kDefaultRate);
    unsigned m_Frames = 0;
    unsigned m_SourceBytes = 0;
    void* m_UserData = nullptr;
    // The samples as stored, in the sound's format, which lock hands out; and as the mixer reads
    // them.
    KitVector<unsigned char, kMemorySampleData> m_Native;
    KitVector<float, kMemorySampleData> m_Data;
    bool m_Locked = false;
    // A user stream: its reader fills one decode block at a time while it plays, on the mixer
    // thread, and it plays on one channel at a time.
    struct Stream
    {
        SoundPCMReadCallback read = nullptr;
        SoundPCMSetPositionCallback setPosition = nullptr;
        unsigned blockFrames = 0;
        KitVector<unsigned char, kMemoryStreamDecode> block;
        KitVector<float, kMemoryStreamDecode> decoded;
        unsigned available = 0;
        unsigned next = 0;
        // Frames read since the last seek, counted from the frame sought.
        uint64_t consumed = 0;
        // The frame read last, which sounds until the position passes it.
        float last[kMaxChannelsPerSound] = {};
        bool started = false;
        int voice = -1;
        uint32_t generation = 0;
    };
    Stream* m_Stream = nullptr;
    ~MixerSound() override { KitDelete(m_Stream, kMemoryStreamDecode); }
    // Moves the stream to a frame, telling its reader.
    void SeekStream(unsigned frame);
    // The stream's next frame into out (its channels); refills the block when it is used up.
    void NextStreamFrame(float* out);
    unsigned m_LockOffset = 0, m_LockLength = 0;
};

// The last samples a channel or group put out, one ring per output channel, made at the first
// question so that untapped stages cost nothing.
struct OutputTap
{
    static const unsigned kFrames = 16384;
    KitVector<float, kMemoryDSPBuffer> ring;
    unsigned channels = 0;
    unsigned write = 0;

    bool Recording() const { return !ring.empty(); }
    void Start(unsigned outputChannels)
    {
        if (Recording())
            return;
        channels = outputChannels;
        ring.assign(size_t(kFrames) * channels, 0.0f);
        write = 0;
    }
    void Record(const float* block, unsigned frames)
    {
        for (unsigned i = 0; i < frames; ++i)
        {
            std::copy(block + size_t(i) * channels, block + size_t(i + 1) * channels, &ring[size_t(write) * channels]);
            write = (write + 1) % kFrames;
        }
    }
    // The last count samples of one channel, oldest first.
    void Read(float* out, unsigned count, unsigned channel) const
    {
        unsigned from = (write + kFrames - count) % kFrames;
        for (unsigned i = 0; i < count; ++i, from = (from + 1) % kFrames)
            out[i] = ring[size_t(from) * channels + channel];
    }
};

Result ReadTap(OutputTap& tap, unsigned outputChannels, float* out, int count, int channelOffset)
{
    if (out == nullptr || count <= 0 || unsigned(count) > OutputTap::kFrames || channelOffset < 0 ||
        unsigned(channelOffset) >= outputChannels)
        return kErrInvalidParam;
    if (!tap.Recording())
    {
        tap.Start(outputChannels);
        std::fill(out, out + count, 0.0f);
        return kOK;
    }
    tap.Read(out, unsigned(count), unsigned(channelOffset));
    return kOK;
}

Result ReadTapSpectrum(OutputTap& tap, unsigned outputChannels, float* out, int count, int channelOffset, int window)
{
    if (out == nullptr || count < 64 || count > 8192 || (count & (count - 1)) != 0 || window < 0 || window >= kWindowCount ||
        channelOffset < 0 || unsigned(channelOffset) >= outputChannels)
        return kErrInvalidParam;
    KitVector<float, kMemoryDSPBuffer> samples(size_t(count) * 2);
    const Result read = ReadTap(tap, outputChannels, samples.data(), count * 2, channelOffset);
    if (read != kOK)
        return read;
    SpectrumOf(samples.data(), unsigned(count) * 2, window, out);
    return kOK;
}

class MixerDSP final : public DSP
{
public:
    MixerDSP(MixerSystem& system, const DSPDescription& description) : m_System(system), m_Description(description)
    {
        m_State.instance = this;
        m_State.userData = description.userData;
    }
    ~MixerDSP() override { DeleteEffect(m_Effect); }

    Result setBypass(bool bypass) override;
    Result getBypass(bool* bypass) override;
    Result setActive(bool active) override;
    Result getActive(bool* active) override;
    Result remove() override;
    Result release() override;
    Result setUserData(void* userData) override;
    Result getUserData(void** userData) override;
    Result setParameter(int index, float value) override;
    Result getParameter(int index, float* value) override;
    Result getNumParameters(int* count) override;

    bool Runs() const { return m_Active && !m_Bypass && (m_Description.read != nullptr || m_Effect != nullptr); }

    MixerSystem& m_System;
    // A unit of the kit's own, made by type number; it processes in place of a read callback.
    Effect* m_Effect = nullptr;
    DSPDescription m_Description;
    DSPState m_State;
    bool m_Bypass = false;
    bool m_Active = true;
    MixerGroup* m_Group = nullptr;
};

class MixerGroup final : public ChannelGroup
{
public:
    MixerGroup(MixerSystem& system, const char* name, bool master) : m_System(system), m_Master(master)
    {
        std::strncpy(m_Name, name != nullptr ? name : "", sizeof m_Name - 1);
    }
    ~MixerGroup() override = default;

    Result addGroup(ChannelGroup* child) override;
    Result getParentGroup(ChannelGroup** parent) override;
    Result addDSP(DSP* dsp) override;
    Result setVolume(float volume) override;
    Result getVolume(float* volume) override;
    Result getName(char* name, int length) override;
    Result getNumChannels(int* count) override;
    Result release() override;
    Result getWaveData(float* out, int count, int channelOffset) override;
    Result getSpectrum(float* out, int count, int channelOffset, int window) override;

    bool IsAbove(const MixerGroup* group) const
    {
        for (const MixerGroup* g = group; g != nullptr; g = g->m_Parent)
            if (g == this)
                return true;
        return false;
    }

    MixerSystem& m_System;
    char m_Name[64] = {};
    bool m_Master;
    float m_Volume = 1.0f;
    MixerGroup* m_Parent = nullptr;
    KitVector<MixerGroup*> m_Children;
    KitVector<MixerDSP*> m_DSPs;
    // The group's sum and the block its DSPs write, a mix block each.
    KitVector<float, kMemoryDSPBuffer> m_Buffer;
    KitVector<float, kMemoryDSPBuffer> m_ChainBuffer;
    OutputTap m_Tap;
    // The voices playing into the group, gathered at the start of each mix block.
    KitVector<Voice*> m_BlockVoices;
};

class MixerReverb final : public Reverb
{
public:
    explicit MixerReverb(MixerSystem& system) : m_System(system) {}
    ~MixerReverb() override { DeleteEffect(m_Effect); }

    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance) override;
    Result setProperties(const ReverbProperties* properties) override;
    Result getProperties(ReverbProperties* properties) override;
    Result setActive(bool active) override;
    Result release() override;

    MixerSystem& m_System;
    Vector m_Position;
    float m_MinDistance = 0, m_MaxDistance = 0;
    ReverbProperties m_Properties;
    bool m_Active = true;
    // The room the zone's sends are heard through: the kit's reverb unit, wet only.
    Effect* m_Effect = nullptr;
    // How much of the sends the listener hears this block: 1 inside the minimum distance, 0
    // beyond the maximum.
    float m_Weight = 0;

    void ApplyProperties()
    {
        if (m_Effect == nullptr)
            return;
        const ReverbProperties& p = m_Properties;
        const float values[14] = {-10000.0f,     float(p.room),        float(p.roomHF),      p.decayTime,  p.decayHFRatio,
                                  float(p.reflections), p.reflectionsDelay, float(p.reverb), p.reverbDelay, p.diffusion,
                                  p.density,     p.hfReference,        float(p.roomLF),      p.lfReference};
        for (int i = 0; i < 14 && i < m_Effect->ParameterCount(); ++i)
            m_Effect->SetParameter(i, values[i]);
    }
};

// One slot of the channel pool. The generation moves on whenever the slot stops, so that handles
// of earlier playbacks no longer match it.
struct Voice
{
    uint32_t generation = 0;
    bool inUse = false;
    MixerSound* sound = nullptr;
    MixerGroup* group = nullptr;
    double position = 0;
    float volume = 1.0f;
    float frequency = 0;
    unsigned mode = 0;
    bool paused = false;
    bool hasStart = false, hasEnd = false;
    uint64_t start = 0, end = 0;
    void* userData = nullptr;
    // The handle playSound gave out, for the rolloff callback.
    Channel* handle = nullptr;
    // A channel of playDSP: the DSP writes its sound.
    MixerDSP* dsp = nullptr;
    float pan = 0;
    int priority = 128;
    bool mute = false;
    Vector position3D, velocity;
    float minDistance = 1, maxDistance = 10000;
    float dopplerLevel = 1;
    float coneInside = 360, coneOutside = 360, coneOutsideVolume = 1;
    Vector coneOrientation{0, 0, 1};
    float panLevel = 1;
    float spread = 0;
    ChannelReverbProperties reverb;
    OutputTap* tap = nullptr;
};

class MixerChannel final : public Channel
{
public:
    MixerChannel(MixerSystem& system, int index, uint32_t generation) : m_System(system), m_Index(index), m_Generation(generation) {}
    ~MixerChannel() override = default;

    Result stop() override;
    Result setPaused(bool paused) override;
    Result getPaused(bool* paused) override;
    Result isPlaying(bool* playing) override;
    Result setVolume(float volume) override;
    Result getVolume(float* volume) override;
    Result setFrequency(float frequency) override;
    Result getFrequency(float* frequency) override;
    Result setMode(unsigned mode) override;
    Result getMode(unsigned* mode) override;
    Result setChannelGroup(ChannelGroup* group) override;
    Result getChannelGroup(ChannelGroup** group) override;
    Result setUserData(void* userData) override;
    Result getUserData(void** userData) override;
    Result getCurrentSound(Sound** sound) override;
    Result setPosition(unsigned position, unsigned unit) override;
    Result getPosition(unsigned* position, unsigned unit) override;
    Result setDelay(int type, unsigned clockHigh, unsigned clockLow) override;
    Result getDelay(int type, unsigned* clockHigh, unsigned* clockLow) override;
    Result getIndex(int* index) override;
    Result setPan(float pan) override;
    Result getPan(float* pan) override;
    Result setPriority(int priority) override;
    Result getPriority(int* priority) override;
    Result setMute(bool mute) override;
    Result getMute(bool* mute) override;
    Result set3DAttributes(const Vector* position, const Vector* velocity) override;
    Result get3DAttributes(Vector* position, Vector* velocity) override;
    Result set3DMinMaxDistance(float minDistance, float maxDistance) override;
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance) override;
    Result set3DDopplerLevel(float level) override;
    Result get3DDopplerLevel(float* level) override;
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) override;
    Result get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) override;
    Result set3DConeOrientation(const Vector* orientation) override;
    Result get3DConeOrientation(Vector* orientation) override;
    Result set3DPanLevel(float level) override;
    Result get3DPanLevel(float* level) override;
    Result set3DSpread(float angle) override;
    Result get3DSpread(float* angle) override;
    Result setReverbProperties(const ChannelReverbProperties* properties) override;
    Result getReverbProperties(ChannelReverbProperties* properties) override;
    Result getWaveData(float* out, int count, int channelOffset) override;
    Result getSpectrum(float* out, int count, int channelOffset, int window) override;

    MixerSystem& m_System;
    int m_Index;
    uint32_t m_Generation;
};

class MixerSystem final : public System
{
public:
    MixerSystem() : m_Output(gDefaultOutput) {}
    ~MixerSystem() override = default;

    Result setOutput(int output) override;
    Result getOutput(int* output) override;
    Result getNumDrivers(int* count) override;
    Result getDriver(int* driver) override;
    Result setDriver(int driver) override;
    Result getDriverCaps(int driver, unsigned* caps, int* outputRate, int* speakerMode) override;
    Result setSpeakerMode(int mode) override;
    Result getSpeakerMode(int* mode) override;
    Result setDSPBufferSize(unsigned length, int count) override;
    Result getDSPBufferSize(unsigned* length, int* count) override;
    Result setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler) override;
    Result getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits) override;
    Result setStreamBufferSize(unsigned size, unsigned unit) override;
    Result init(int maxChannels, unsigned flags, void* extraDriverData) override;
    Result getInitFlags(unsigned* flags) override;
    Result close() override;
    Result release() override;
    Result update() override;
    Result setCallback(SystemCallback callback) override;
    Result set3DRolloffCallback(RolloffCallback callback) override;
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) override;
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                   const Vector* up) override;
    Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) override;
    Result getMasterChannelGroup(ChannelGroup** group) override;
    Result createChannelGroup(const char* name, ChannelGroup** group) override;
    Result createSound(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound) override;
    Result createDSP(const DSPDescription* description, DSP** dsp) override;
    Result createDSPByType(int type, DSP** dsp) override;
    Result createReverb(Reverb** reverb) override;
    Result playSound(int index, Sound* sound, bool paused, Channel** channel) override;
    Result playDSP(int index, DSP* dsp, bool paused, Channel** channel) override;
    Result getDSPClock(unsigned* high, unsigned* low) override;
    Result getChannelsPlaying(int* count) override;
    Result getOutputHandle(void** handle) override;
    Result mix(unsigned frames, float* out) override;
    Result getRecordNumDrivers(int* count) override;
    Result getRecordDriverInfo(int driver, char* name, int nameLength) override;
    Result getRecordDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency) override;
    Result recordStart(int driver, Sound* sound, bool loop) override;
    Result recordStop(int driver) override;
    Result isRecording(int driver, bool* recording) override;
    Result getRecordPosition(int driver, unsigned* position) override;

    // Everything below runs under m_Lock.
    Voice* LiveVoice(int index, uint32_t generation)
    {
        if (index < 0 || size_t(index) >= m_Voices.size())
            return nullptr;
        Voice& voice = m_Voices[size_t(index)];
        return voice.inUse && voice.generation == generation ? &voice : nullptr;
    }
    void StopVoice(Voice& voice)
    {
        if (voice.tap != nullptr)
            KitDelete(voice.tap, kMemoryDSPBuffer);
        voice = Voice{voice.generation + 1};
    }
    // The slot a new playback takes, stopping what played there; m_Voices.size() when none.
    size_t TakeSlot(int index, Result& result);
    // A new handle on a fresh slot.
    MixerChannel* NewHandle(size_t slot);
    bool OwnsGroup(const ChannelGroup* group) const
    {
        return std::find(m_Groups.begin(), m_Groups.end(), group) != m_Groups.end();
    }
    bool OwnsDSP(const DSP* dsp) const { return std::find(m_DSPs.begin(), m_DSPs.end(), dsp) != m_DSPs.end(); }
    void DetachDSP(MixerDSP& dsp)
    {
        if (dsp.m_Group != nullptr)
        {
            auto& chain = dsp.m_Group->m_DSPs;
            chain.erase(std::remove(chain.begin(), chain.end(), &dsp), chain.end());
            dsp.m_Group = nullptr;
        }
    }
    void ReleaseSound(MixerSound& sound);
    Result CreateDecodedSound(const char* nameOrData, unsigned mode, const CreateSoundInfo* info, Sound** sound);
    Result ReadThroughCallbacks(const char* name, unsigned mode, const CreateSoundInfo& info,
                                KitVector<unsigned char, kMemoryStreamFile>& out);
    MixerSound* NewSound(unsigned mode, int type, int format, int channels, int frequency, unsigned frames, unsigned sourceBytes,
                         void* userData);
    void ReleaseGroup(MixerGroup& group);
    void ReleaseDSP(MixerDSP& dsp);
    void ReleaseReverb(MixerReverb& reverb);
    int OutputChannels() const { return m_OutputChannels; }
    uint64_t Clock() const { return m_Clock; }

    // Mixes one chunk of at most a block; the lock is taken here.
    void MixChunk(unsigned frames, float* out);
    static void MixForDevice(void* context, unsigned frames, float* out);

    std::recursive_mutex m_Lock;

private:
    void MixGroup(MixerGroup& group, unsigned frames, float parentGain, float* into);
    void RenderVoice(Voice& voice, unsigned frames, float gain, float* into);
    void RenderStreamVoice(Voice& voice, unsigned frames, float gain, float* into);
    void RenderDSPVoice(Voice& voice, unsigned frames, float gain, float* into);
    // The per-output-channel gains of a voice for this block and its playback-rate factor.
    void PlaceVoice(Voice& voice, float gain, float* levels, double& rate);
    Result StartOutput();
    void StopOutput();
    void RunOutputThread();
    void FreeEverything();
    // Recording. A driver's recording is kept, by driver index, until it stops.
    struct Recording
    {
        RecordDriver* driver = nullptr;
        MixerSound* sound = nullptr;
        bool loop = false;
        unsigned position = 0;
        // What the clock moved by short of a whole sample of the recording's frequency, in
        // output frames times that frequency: counted whole, so no drift builds up.
        uint64_t carry = 0;
    };
    int RecordDriverCount();
    RecordDriver* RecordDriverAt(int index);
    Recording* FindRecording(int driver);
    void EndRecording(Recording& recording);
    void PumpRecordings(unsigned frames);

    int m_Output;
    int m_Driver = 0;
    int m_SpeakerMode = kSpeakerModeStereo;
    unsigned m_BlockFrames = kDefaultBlockFrames;
    int m_BlockCount = kDefaultBlockCount;
    int m_Rate = kDefaultRate;
    int m_Format = kFormatPCM16;
    int m_RequestedOutputChannels = 0;
    int m_MaxInputChannels = 6;
    int m_Resampler = 1;
    unsigned m_StreamBufferSize = 16384;
    unsigned m_StreamBufferUnit = kTimeUnitRawBytes;
    unsigned m_InitFlags = 0;
    bool m_Initialised = false;
    int m_ActiveOutput = kOutputNoSound;
    int m_OutputChannels = 2;
    uint64_t m_Clock = 0;
    SystemCallback m_Callback = nullptr;
    RolloffCallback m_Rolloff = nullptr;
    float m_DopplerScale = 1, m_DistanceFactor = 1, m_RolloffScale = 1;
    // Position, velocity, forward and up of listener 0.
    Vector m_Listener[4] = {{}, {}, {0, 0, 1}, {0, 1, 0}};

    MixerGroup* m_Master = nullptr;
    KitVector<MixerGroup*> m_Groups;
    KitVector<MixerSound*> m_Sounds;
    KitVector<MixerDSP*> m_DSPs;
    KitVector<MixerReverb*> m_Reverbs;
    KitVector<Voice> m_Voices;
    // Every handle playSound gave out, kept until the system closes so that stale ones still
    // answer; a handle is two words.
    KitVector<MixerChannel*> m_Handles;
    KitVector<float, kMemoryDSPBuffer> m_Scratch;
    // A voice's own block, when its channel is tapped, and a playDSP voice's input and output.
    KitVector<float, kMemoryDSPBuffer> m_VoiceBuffer;
    KitVector<float, kMemoryDSPBuffer> m_DSPVoiceIn;
    KitVector<float, kMemoryDSPBuffer> m_DSPVoiceOut;
    // What 3D channels send to the reverb zones this block, and a zone's answer to it.
    KitVector<float, kMemoryDSPBuffer> m_ReverbSend;
    KitVector<float, kMemoryDSPBuffer> m_ReverbOut;
    bool m_ReverbHeard = false;

    KitVector<Recording> m_Recordings;
    KitVector<float, kMemoryDSPBuffer> m_RecordBuffer;
    CaptureDrivers m_CaptureDrivers;

    DeviceOutput* m_Device = nullptr;
    std::thread m_Thread;
    std::mutex m_ThreadLock;
    std::condition_variable m_ThreadWake;
    bool m_StopThread = false;
};

#define KIT_LOCK(system) std::lock_guard<std::recursive_mutex> kitLock((system).m_Lock)

// ---- sound

Result MixerSound::release()
{
    KIT_LOCK(m_System);
    m_System.ReleaseSound(*this);
    return kOK;
}

// Only the loop and the 2D/3D bits change after creation: the bits that said how the sound was
// made (stream, memory, user...) stay what they were, so that a caller can still ask for them.
Result MixerSound::setMode(unsigned mode)
{
    KIT_LOCK(m_System);
    const unsigned loopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    const unsigned spaceBits = kMode2D | kMode3D;
    if ((mode & loopBits) != 0)
        m_Mode = (m_Mode & ~loopBits) | (mode & loopBits);
    if ((mode & spaceBits) != 0)
        m_Mode = (m_Mode & ~spaceBits) | (mode & spaceBits);
    return kOK;
}

Result MixerSound::getMode(unsigned* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *mode = m_Mode;
    return kOK;
}

Result MixerSound::getFormat(int* type, int* format, int* channels, int* bits)
{
    KIT_LOCK(m_System);
    if (type != nullptr)
        *type = m_Type;
    if (format != nullptr)
        *format = m_Format;
    if (channels != nullptr)
        *channels = m_Channels;
    if (bits != nullptr)
        *bits = FormatBytes(m_Format) * 8;
    return kOK;
}

Result MixerSound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    KIT_LOCK(m_System);
    if (frequency != nullptr)
        *frequency = m_Frequency;
    if (volume != nullptr)
        *volume = 1.0f;
    if (pan != nullptr)
        *pan = 0.0f;
    if (priority != nullptr)
        *priority = 128;
    return kOK;
}

Result MixerSound::getLength(unsigned* length, unsigned unit)
{
    if (length == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    switch (unit)
    {
    case kTimeUnitMilliseconds: *length = unsigned(uint64_t(m_Frames) * 1000u / uint64_t(m_Frequency)); return kOK;
    case kTimeUnitPCM: *length = m_Frames; return kOK;
    case kTimeUnitPCMBytes: *length = m_Frames * unsigned(m_Channels * FormatBytes(m_Format)); return kOK;
    case kTimeUnitRawBytes: *length = m_SourceBytes; return kOK;
    default: return kErrInvalidParam;
    }
}

Result MixerSound::setUserData(void* userData)
{
    KIT_LOCK(m_System);
    m_UserData = userData;
    return kOK;
}

Result MixerSound::getUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *userData = m_UserData;
    return kOK;
}

void MixerSound::Convert(size_t begin, size_t end)
{
    const size_t bytes = size_t(FormatBytes(m_Format));
    for (size_t i = begin / bytes; i < end / bytes && i < m_Data.size(); ++i)
        m_Data[i] = ReadSample(m_Native.data() + i * bytes, m_Format);
}

void MixerSound::SeekStream(unsigned frame)
{
    m_Stream->available = m_Stream->next = 0;
    m_Stream->consumed = frame;
    if (m_Stream->setPosition != nullptr)
        m_Stream->setPosition(this, 0, frame, kTimeUnitPCM);
}

void MixerSound::NextStreamFrame(float* out)
{
    Stream& stream = *m_Stream;
    if (stream.next >= stream.available)
    {
        std::fill(stream.block.begin(), stream.block.end(), 0);
        if (stream.read != nullptr)
            stream.read(this, stream.block.data(), unsigned(stream.block.size()));
        const size_t bytes = size_t(FormatBytes(m_Format));
        for (size_t i = 0; i < stream.decoded.size(); ++i)
            stream.decoded[i] = ReadSample(stream.block.data() + i * bytes, m_Format);
        stream.available = stream.blockFrames;
        stream.next = 0;
    }
    std::copy_n(&stream.decoded[size_t(stream.next) * size_t(m_Channels)], m_Channels, out);
    ++stream.next;
}

// A sample is one region; a lock that would reach past its end locks nothing.
Result MixerSound::lock(unsigned offset, unsigned length, void** first, void** second, unsigned* firstLength,
                        unsigned* secondLength)
{
    if (first == nullptr || second == nullptr || firstLength == nullptr || secondLength == nullptr)
        return kErrInvalidParam;
    *first = *second = nullptr;
    *firstLength = *secondLength = 0;
    KIT_LOCK(m_System);
    if (m_Stream != nullptr)
        return kErrUnsupported;
    if (m_Locked)
        return kErrInvalidParam;
    if (length == 0 || uint64_t(offset) + length > m_Native.size())
        return kErrInvalidParam;
    m_Locked = true;
    m_LockOffset = offset;
    m_LockLength = length;
    *first = m_Native.data() + offset;
    *firstLength = length;
    return kOK;
}

Result MixerSound::unlock(void* first, void* second, unsigned firstLength, unsigned secondLength)
{
    KIT_LOCK(m_System);
    if (!m_Locked || first != m_Native.data() + m_LockOffset || firstLength != m_LockLength || second != nullptr ||
        secondLength != 0)
        return kErrInvalidParam;
    m_Locked = false;
    Convert(m_LockOffset, size_t(m_LockOffset) + m_LockLength);
    return kOK;
}

// ---- DSP

Result MixerDSP::setBypass(bool bypass)
{
    KIT_LOCK(m_System);
    m_Bypass = bypass;
    return kOK;
}

Result MixerDSP::getBypass(bool* bypass)
{
    if (bypass == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *bypass = m_Bypass;
    return kOK;
}

Result MixerDSP::setActive(bool active)
{
    KIT_LOCK(m_System);
    m_Active = active;
    return kOK;
}

Result MixerDSP::getActive(bool* active)
{
    if (active == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *active = m_Active;
    return kOK;
}

Result MixerDSP::remove()
{
    KIT_LOCK(m_System);
    m_System.DetachDSP(*this);
    return kOK;
}

Result MixerDSP::release()
{
    KIT_LOCK(m_System);
    m_System.ReleaseDSP(*this);
    return kOK;
}

Result MixerDSP::setUserData(void* userData)
{
    KIT_LOCK(m_System);
    m_State.userData = userData;
    return kOK;
}

Result MixerDSP::getUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *userData = m_State.userData;
    return kOK;
}

Result MixerDSP::setParameter(int index, float value)
{
    KIT_LOCK(m_System);
    if (m_Effect == nullptr || index < 0 || index >= m_Effect->ParameterCount())
        return kErrInvalidParam;
    m_Effect->SetParameter(index, value);
    return kOK;
}

Result MixerDSP::getParameter(int index, float* value)
{
    if (value == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    if (m_Effect == nullptr || index < 0 || index >= m_Effect->ParameterCount())
        return kErrInvalidParam;
    *value = m_Effect->Parameter(index);
    return kOK;
}

Result MixerDSP::getNumParameters(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *count = m_Effect != nullptr ? m_Effect->ParameterCount() : 0;
    return kOK;
}

// ---- groups

Result MixerGroup::addGroup(ChannelGroup* child)
{
    KIT_LOCK(m_System);
    if (child == nullptr || !m_System.OwnsGroup(child))
        return kErrInvalidParam;
    MixerGroup* group = static_cast<MixerGroup*>(child);
    // A group under itself would mix forever.
    if (group->m_Master || group->IsAbove(this))
        return kErrInvalidParam;
    if (group->m_Parent != nullptr)
    {
        auto& siblings = group->m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
    }
    group->m_Parent = this;
    m_Children.push_back(group);
    return kOK;
}

Result MixerGroup::getParentGroup(ChannelGroup** parent)
{
    if (parent == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *parent = m_Parent;
    return kOK;
}

Result MixerGroup::addDSP(DSP* dsp)
{
    KIT_LOCK(m_System);
    if (dsp == nullptr || !m_System.OwnsDSP(dsp))
        return kErrInvalidParam;
    MixerDSP* unit = static_cast<MixerDSP*>(dsp);
    m_System.DetachDSP(*unit);
    unit->m_Group = this;
    m_DSPs.push_back(unit);
    return kOK;
}

Result MixerGroup::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    KIT_LOCK(m_System);
    m_Volume = volume;
    return kOK;
}

Result MixerGroup::getVolume(float* volume)
{
    if (volume == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *volume = m_Volume;
    return kOK;
}

Result MixerGroup::getName(char* name, int length)
{
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    std::strncpy(name, m_Name, size_t(length) - 1);
    name[length - 1] = '\0';
    return kOK;
}

Result MixerGroup::getNumChannels(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    *count = 0;
    return kOK;
}

Result MixerGroup::release()
{
    KIT_LOCK(m_System);
    if (m_Master)
        return kErrInvalidParam;
    m_System.ReleaseGroup(*this);
    return kOK;
}

Result MixerGroup::getWaveData(float* out, int count, int channelOffset)
{
    KIT_LOCK(m_System);
    return ReadTap(m_Tap, unsigned(m_System.OutputChannels()), out, count, channelOffset);
}

Result MixerGroup::getSpectrum(float* out, int count, int channelOffset, int window)
{
    KIT_LOCK(m_System);
    return ReadTapSpectrum(m_Tap, unsigned(m_System.OutputChannels()), out, count, channelOffset, window);
}

// ---- reverb

Result MixerReverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    KIT_LOCK(m_System);
    if (position != nullptr)
        m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOK;
}

Result MixerReverb::setProperties(const ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    m_Properties = *properties;
    ApplyProperties();
    return kOK;
}

Result MixerReverb::getProperties(ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *properties = m_Properties;
    return kOK;
}

Result MixerReverb::setActive(bool active)
{
    KIT_LOCK(m_System);
    m_Active = active;
    return kOK;
}

Result MixerReverb::release()
{
    KIT_LOCK(m_System);
    m_System.ReleaseReverb(*this);
    return kOK;
}

// ---- channels

#define LIVE_VOICE()                                              \
    KIT_LOCK(m_System);                                           \
    Voice* voice = m_System.LiveVoice(m_Index, m_Generation);     \
    if (voice == nullptr)                                         \
        return kErrInvalidHandle

Result MixerChannel::stop()
{
    LIVE_VOICE();
    m_System.StopVoice(*voice);
    return kOK;
}

Result MixerChannel::setPaused(bool paused)
{
    LIVE_VOICE();
    voice->paused = paused;
    return kOK;
}

Result MixerChannel::getPaused(bool* paused)
{
    if (paused == nullptr)
        return kErrInvalidParam;
    *paused = false;
    LIVE_VOICE();
    *paused = voice->paused;
    return kOK;
}

Result MixerChannel::isPlaying(bool* playing)
{
    if (playing == nullptr)
        return kErrInvalidParam;
    *playing = false;
    LIVE_VOICE();
    *playing = true;
    return kOK;
}

Result MixerChannel::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->volume = std::max(0.0f, volume);
    return kOK;
}

Result MixerChannel::getVolume(float* volume)
{
    if (volume == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *volume = voice->volume;
    return kOK;
}

Result MixerChannel::setFrequency(float frequency)
{
    if (!std::isfinite(frequency))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->frequency = std::max(0.0f, frequency);
    return kOK;
}

Result MixerChannel::getFrequency(float* frequency)
{
    if (frequency == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *frequency = voice->frequency;
    return kOK;
}

Result MixerChannel::setMode(unsigned mode)
{
    LIVE_VOICE();
    // Each group of bits changes only when the call names one of it.
    const unsigned loopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    const unsigned spaceBits = kMode2D | kMode3D;
    unsigned changed = voice->mode;
    if ((mode & loopBits) != 0)
        changed = (changed & ~loopBits) | (mode & loopBits);
    if ((mode & spaceBits) != 0)
        changed = (changed & ~spaceBits) | (mode & spaceBits);
    voice->mode = changed;
    return kOK;
}

Result MixerChannel::getMode(unsigned* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *mode = voice->mode;
    return kOK;
}

Result MixerChannel::setChannelGroup(ChannelGroup* group)
{
    LIVE_VOICE();
    if (group == nullptr || !m_System.OwnsGroup(group))
        return kErrInvalidParam;
    voice->group = static_cast<MixerGroup*>(group);
    return kOK;
}

Result MixerChannel::getChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *group = voice->group;
    return kOK;
}

Result MixerChannel::setUserData(void* userData)
{
    LIVE_VOICE();
    voice->userData = userData;
    return kOK;
}

Result MixerChannel::getUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *userData = voice->userData;
    return kOK;
}

Result MixerChannel::getCurrentSound(Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    LIVE_VOICE();
    *sound = voice->sound;
    return kOK;
}

Result MixerChannel::setPosition(unsigned position, unsigned unit)
{
    LIVE_VOICE();
    // A DSP's channel has no length: its position only counts what it played.
    if (voice->sound == nullptr)
        return unit == kTimeUnitPCM || unit == kTimeUnitMilliseconds ? kOK : kErrInvalidParam;
    double frame;
    if (unit == kTimeUnitPCM)
        frame = double(position);
    else if (unit == kTimeUnitMilliseconds)
        frame = double(position) * double(voice->sound->m_Frequency) / 1000.0;
    else
        return kErrInvalidParam;
    if (frame >= double(voice->sound->m_Frames))
        return kErrInvalidPosition;
    voice->position = std::floor(frame);
    if (voice->sound->m_Stream != nullptr)
        voice->sound->SeekStream(unsigned(voice->position));
    return kOK;
}

Result MixerChannel::getPosition(unsigned* position, unsigned unit)
{
    if (position == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    const double frequency = voice->sound != nullptr ? double(voice->sound->m_Frequency) : double(voice->frequency);
    if (unit == kTimeUnitPCM)
        *position = unsigned(voice->position);
    else if (unit == kTimeUnitMilliseconds)
        *position = unsigned(voice->position * 1000.0 / frequency);
    else
        return kErrInvalidParam;
    return kOK;
}

Result MixerChannel::setDelay(int type, unsigned clockHigh, unsigned clockLow)
{
    LIVE_VOICE();
    const uint64_t clock = uint64_t(clockHigh) << 32 | clockLow;
    if (type == kDelayStart)
    {
        voice->hasStart = clock != 0;
        voice->start = clock;
    }
    else if (type == kDelayEnd)
    {
        voice->hasEnd = clock != 0;
        voice->end = clock;
    }
    else
        return kErrInvalidParam;
    return kOK;
}

Result MixerChannel::getDelay(int type, unsigned* clockHigh, unsigned* clockLow)
{
    if (clockHigh == nullptr || clockLow == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    uint64_t clock;
    if (type == kDelayStart)
        clock = voice->hasStart ? voice->start : 0;
    else if (type == kDelayEnd)
        clock = voice->hasEnd ? voice->end : 0;
    else
        return kErrInvalidParam;
    *clockHigh = unsigned(clock >> 32);
    *clockLow = unsigned(clock & 0xFFFFFFFFu);
    return kOK;
}

Result MixerChannel::getIndex(int* index)
{
    if (index == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *index = m_Index;
    return kOK;
}

Result MixerChannel::setPan(float pan)
{
    if (!std::isfinite(pan))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->pan = std::clamp(pan, -1.0f, 1.0f);
    return kOK;
}

Result MixerChannel::getPan(float* pan)
{
    if (pan == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *pan = voice->pan;
    return kOK;
}

Result MixerChannel::setPriority(int priority)
{
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->priority = priority;
    return kOK;
}

Result MixerChannel::getPriority(int* priority)
{
    if (priority == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *priority = voice->priority;
    return kOK;
}

Result MixerChannel::setMute(bool mute)
{
    LIVE_VOICE();
    voice->mute = mute;
    return kOK;
}

Result MixerChannel::getMute(bool* mute)
{
    if (mute == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *mute = voice->mute;
    return kOK;
}

namespace
{
bool FiniteVector(const Vector* v)
{
    return v == nullptr || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}
}

Result MixerChannel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    if (!FiniteVector(position) || !FiniteVector(velocity))
        return kErrInvalidFloat;
    LIVE_VOICE();
    if (position != nullptr)
        voice->position3D = *position;
    if (velocity != nullptr)
        voice->velocity = *velocity;
    return kOK;
}

Result MixerChannel::get3DAttributes(Vector* position, Vector* velocity)
{
    LIVE_VOICE();
    if (position != nullptr)
        *position = voice->position3D;
    if (velocity != nullptr)
        *velocity = voice->velocity;
    return kOK;
}

Result MixerChannel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance))
        return kErrInvalidFloat;
    if (minDistance < 0 || maxDistance < minDistance)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->minDistance = minDistance;
    voice->maxDistance = maxDistance;
    return kOK;
}

Result MixerChannel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    LIVE_VOICE();
    if (minDistance != nullptr)
        *minDistance = voice->minDistance;
    if (maxDistance != nullptr)
        *maxDistance = voice->maxDistance;
    return kOK;
}

Result MixerChannel::set3DDopplerLevel(float level)
{
    if (!std::isfinite(level))
        return kErrInvalidFloat;
    if (level < 0 || level > 5)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->dopplerLevel = level;
    return kOK;
}

Result MixerChannel::get3DDopplerLevel(float* level)
{
    if (level == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *level = voice->dopplerLevel;
    return kOK;
}

Result MixerChannel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    if (!std::isfinite(insideAngle) || !std::isfinite(outsideAngle) || !std::isfinite(outsideVolume))
        return kErrInvalidFloat;
    if (insideAngle < 0 || outsideAngle < insideAngle || outsideAngle > 360 || outsideVolume < 0 || outsideVolume > 1)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->coneInside = insideAngle;
    voice->coneOutside = outsideAngle;
    voice->coneOutsideVolume = outsideVolume;
    return kOK;
}

Result MixerChannel::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume)
{
    LIVE_VOICE();
    if (insideAngle != nullptr)
        *insideAngle = voice->coneInside;
    if (outsideAngle != nullptr)
        *outsideAngle = voice->coneOutside;
    if (outsideVolume != nullptr)
        *outsideVolume = voice->coneOutsideVolume;
    return kOK;
}

Result MixerChannel::set3DConeOrientation(const Vector* orientation)
{
    if (orientation == nullptr)
        return kErrInvalidParam;
    if (!FiniteVector(orientation))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->coneOrientation = *orientation;
    return kOK;
}

Result MixerChannel::get3DConeOrientation(Vector* orientation)
{
    if (orientation == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *orientation = voice->coneOrientation;
    return kOK;
}

Result MixerChannel::set3DPanLevel(float level)
{
    if (!std::isfinite(level))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->panLevel = std::clamp(level, 0.0f, 1.0f);
    return kOK;
}

Result MixerChannel::get3DPanLevel(float* level)
{
    if (level == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *level = voice->panLevel;
    return kOK;
}

Result MixerChannel::set3DSpread(float angle)
{
    if (!std::isfinite(angle))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->spread = std::clamp(angle, 0.0f, 360.0f);
    return kOK;
}

Result MixerChannel::get3DSpread(float* angle)
{
    if (angle == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *angle = voice->spread;
    return kOK;
}

Result MixerChannel::setReverbProperties(const ChannelReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->reverb = *properties;
    return kOK;
}

Result MixerChannel::getReverbProperties(ChannelReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *properties = voice->reverb;
    return kOK;
}

namespace
{
OutputTap* VoiceTap(Voice& voice)
{
    if (voice.tap == nullptr)
        voice.tap = KitNew<OutputTap>(kMemoryDSPBuffer);
    return voice.tap;
}
}

Result MixerChannel::getWaveData(float* out, int count, int channelOffset)
{
    LIVE_VOICE();
    OutputTap* tap = VoiceTap(*voice);
    return tap != nullptr ? ReadTap(*tap, unsigned(m_System.OutputChannels()), out, count, channelOffset) : kErrMemory;
}

Result MixerChannel::getSpectrum(float* out, int count, int channelOffset, int window)
{
    LIVE_VOICE();
    OutputTap* tap = VoiceTap(*voice);
    return tap != nullptr ? ReadTapSpectrum(*tap, unsigned(m_System.OutputChannels()), out, count, channelOffset, window) : kErrMemory;
}

// ---- system

Result MixerSystem::setOutput(int output)
{
    KIT_LOCK(*this);
    if (m_Initialised)
        return kErrInitialized;
    if (output != kOutputAutoDetect && output != kOutputNoSound && output != kOutputManual && output != kOutputDevice &&
        output != kOutputDeviceLoopback)
        return kErrInvalidParam;
    m_Output = output;
    return kOK;
}

Result MixerSystem::getOutput(int* output)
{
    if (output == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *output = m_Initialised ? m_ActiveOutput : m_Output;
    return kOK;
}

Result MixerSystem::getNumDrivers(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *count = m_Output == kOutputAutoDetect || m_Output == kOutputDevice ? DeviceOutput::CountDevices() : 1;
    return kOK;
}

Result MixerSystem::getDriver(int* driver)
{
    if (driver == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *driver = m_Driver;
    return kOK;
}

Result MixerSystem::setDriver(int driver)
{
    int count = 0;
    getNumDrivers(&count);
    KIT_LOCK(*this);
    if (driver < 0 || driver >= std::max(count, 1))
        return kErrInvalidParam;
    m_Driver = driver;
    return kOK;
}

Result MixerSystem::getDriverCaps(int driver, unsigned* caps, int* outputRate, int* speakerMode)
{
    if (driver < 0)
        return kErrInvalidParam;
    if (caps != nullptr)
        *caps = 0;
    if (outputRate != nullptr)
        *outputRate = kDefaultRate;
    if (speakerMode != nullptr)
        *speakerMode = kSpeakerModeStereo;
    return kOK;
}

Result MixerSystem::setSpeakerMode(int mode)
{
    KIT_LOCK(*this);
    if (m_Initialised)
        return kErrInitialized;
    if (SpeakerModeChannels(mode) == 0)
        return kErrInvalidParam;
    m_SpeakerMode = mode;
    return kOK;
}

Result MixerSystem::getSpeakerMode(int* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *mode = m_SpeakerMode;
    return kOK;
}

Result MixerSystem::setDSPBufferSize(unsigned length, int count)
{
    KIT_LOCK(*this);
    if (m_Initialised)
        return kErrInitialized;
    if (length == 0 || length > 65536 || count < 2)
        return kErrInvalidParam;
    m_BlockFrames = length;
    m_BlockCount = count;
    return kOK;
}

Result MixerSystem::getDSPBufferSize(unsigned* length, int* count)
{
    KIT_LOCK(*this);
    if (length != nullptr)
        *length = m_BlockFrames;
    if (count != nullptr)
        *count = m_BlockCount;
    return kOK;
}

Result MixerSystem::setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler)
{
    KIT_LOCK(*this);
    if (m_Initialised)
        return kErrInitialized;
    if (rate < 8000 || rate > 192000 || FormatBytes(format) == 0 || outputChannels < 0 || outputChannels > 8 ||
        maxInputChannels < 1 || maxInputChannels > kMaxChannelsPerSound)
        return kErrInvalidParam;
    m_Rate = rate;
    m_Format = format;
    m_RequestedOutputChannels = outputChannels;
    m_MaxInputChannels = maxInputChannels;
    m_Resampler = resampler;
    return kOK;
}

Result MixerSystem::getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits)
{
    KIT_LOCK(*this);
    if (rate != nullptr)
        *rate = m_Rate;
    if (format != nullptr)
        *format = m_Format;
    if (outputChannels != nullptr)
        *outputChannels = m_Initialised ? m_OutputChannels : m_RequestedOutputChannels;
    if (maxInputChannels != nullptr)
        *maxInputChannels = m_MaxInputChannels;
    if (resampler != nullptr)
        *resampler = m_Resampler;
    if (bits != nullptr)
        *bits = FormatBytes(m_Format) * 8;
    return kOK;
}

Result MixerSystem::setStreamBufferSize(unsigned size, unsigned unit)
{
    if (size == 0 || (unit != kTimeUnitMilliseconds && unit != kTimeUnitPCM && unit != kTimeUnitPCMBytes &&
                      unit != kTimeUnitRawBytes))
        return kErrInvalidParam;
    KIT_LOCK(*this);
    m_StreamBufferSize = size;
    m_StreamBufferUnit = unit;
    return kOK;
}

Result MixerSystem::init(int maxChannels, unsigned flags, void*)
{
    {
        KIT_LOCK(*this);
        if (m_Initialised)
            return kErrInitialized;
        if (maxChannels <= 0 || maxChannels > 4093)
            return kErrInvalidParam;
        m_InitFlags = flags;
        m_OutputChannels = m_RequestedOutputChannels != 0 ? m_RequestedOutputChannels : SpeakerModeChannels(m_SpeakerMode);
        m_Voices.assign(size_t(maxChannels), Voice{});
        m_Scratch.assign(size_t(m_BlockFrames) * size_t(m_OutputChannels), 0.0f);
        m_VoiceBuffer.assign(m_Scratch.size(), 0.0f);
        m_DSPVoiceIn.assign(m_Scratch.size(), 0.0f);
        m_DSPVoiceOut.assign(m_Scratch.size(), 0.0f);
        m_ReverbSend.assign(m_Scratch.size(), 0.0f);
        m_ReverbOut.assign(m_Scratch.size(), 0.0f);
        m_Master = KitNew<MixerGroup>(kMemoryNormal, *this, "master", true);
        if (m_Master == nullptr)
            return kErrMemory;
        m_Groups.push_back(m_Master);
        m_Master->m_Buffer.assign(m_Scratch.size(), 0.0f);
        m_Master->m_ChainBuffer.assign(m_Scratch.size(), 0.0f);
    }
    const Result started = StartOutput();
    KIT_LOCK(*this);
    if (started != kOK)
    {
        FreeEverything();
        return started;
    }
    m_Initialised = true;
    return kOK;
}

Result MixerSystem::getInitFlags(unsigned* flags)
{
    if (flags == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *flags = m_InitFlags;
    return kOK;
}

Result MixerSystem::StartOutput()
{
    int output = m_Output;
    if (output == kOutputNoSound || output == kOutputManual)
    {
        m_ActiveOutput = output;
        if (output == kOutputNoSound)
            m_Thread = std::thread(&MixerSystem::RunOutputThread, this);
        return kOK;
    }
    Result result = kOK;
    m_Device = DeviceOutput::Open(output == kOutputDeviceLoopback, m_Rate, m_OutputChannels, m_BlockFrames, m_BlockCount, &result);
    if (m_Device == nullptr)
    {
        // Detection settles for silence where there is no device to be had.
        if (output != kOutputAutoDetect)
            return result;
        output = kOutputNoSound;
    }
    else if (output == kOutputAutoDetect)
        output = kOutputDevice;
    m_ActiveOutput = output;
    m_StopThread = false;
    m_Thread = std::thread(&MixerSystem::RunOutputThread, this);
    return kOK;
}

void MixerSystem::StopOutput()
{
    if (m_Thread.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_ThreadLock);
            m_StopThread = true;
        }
        m_ThreadWake.notify_all();
        m_Thread.join();
    }
    m_StopThread = false;
    if (m_Device != nullptr)
    {
        m_Device->~DeviceOutput();
        KitFree(m_Device, kMemoryNormal);
        m_Device = nullptr;
    }
}

void MixerSystem::MixForDevice(void* context, unsigned frames, float* out)
{
    static_cast<MixerSystem*>(context)->MixChunk(frames, out);
}

// The no-sound output keeps the clock at the pace of real time; the device output keeps the
// source's queue full. Neither depends on how late the thread wakes: each turn catches up.
void MixerSystem::RunOutputThread()
{
    const auto blockTime = std::chrono::microseconds(int64_t(m_BlockFrames) * 1000000 / m_Rate);
    const auto begin = std::chrono::steady_clock::now();
    uint64_t mixed = 0;
    std::unique_lock<std::mutex> lock(m_ThreadLock);
    while (!m_StopThread)
    {
        lock.unlock();
        if (m_Device != nullptr)
            m_Device->Feed(&MixerSystem::MixForDevice, this);
        else
        {
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
            const uint64_t due = uint64_t(elapsed.count()) * uint64_t(m_Rate) / 1000000u;
            while (mixed + m_BlockFrames <= due)
            {
                MixChunk(m_BlockFrames, nullptr);
                mixed += m_BlockFrames;
            }
        }
        lock.lock();
        m_ThreadWake.wait_for(lock, m_Device != nullptr ? blockTime / 2 : blockTime, [this] { return m_StopThread; });
    }
    lock.unlock();
    if (m_Device != nullptr)
        m_Device->LeaveThread();
}

void MixerSystem::FreeEverything()
{
    for (Recording& recording : m_Recordings)
        EndRecording(recording);
    for (MixerChannel* handle : m_Handles)
        KitDelete(handle, kMemoryNormal);
    m_Handles.clear();
    for (MixerSound* sound : m_Sounds)
        KitDelete(sound, kMemoryNormal);
    m_Sounds.clear();
    for (MixerDSP* dsp : m_DSPs)
        KitDelete(dsp, kMemoryNormal);
    m_DSPs.clear();
    for (MixerReverb* reverb : m_Reverbs)
        KitDelete(reverb, kMemoryNormal);
    m_Reverbs.clear();
    for (MixerGroup* group : m_Groups)
        KitDelete(group, kMemoryNormal);
    m_Groups.clear();
    m_Master = nullptr;
    for (Voice& voice : m_Voices)
        StopVoice(voice);
    m_Voices.clear();
    m_Voices.shrink_to_fit();
    m_Scratch.clear();
    m_Scratch.shrink_to_fit();
}

// The clock keeps counting across close and init, so that times taken before a restart stay in
// the past.
Result MixerSystem::close()
{
    StopOutput();
    KIT_LOCK(*this);
    FreeEverything();
    m_Initialised = false;
    return kOK;
}

Result MixerSystem::release()
{
    close();
    KitDelete(this, kMemoryNormal);
    KitSystemReleased();
    return kOK;
}

Result MixerSystem::update()
{
    KIT_LOCK(*this);
    return m_Initialised ? kOK : kErrUninitialized;
}

Result MixerSystem::setCallback(SystemCallback callback)
{
    KIT_LOCK(*this);
    m_Callback = callback;
    return kOK;
}

Result MixerSystem::set3DRolloffCallback(RolloffCallback callback)
{
    KIT_LOCK(*this);
    m_Rolloff = callback;
    return kOK;
}

Result MixerSystem::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (distanceFactor <= 0 || dopplerScale < 0 || rolloffScale < 0)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    m_DopplerScale = dopplerScale;
    m_DistanceFactor = distanceFactor;
    m_RolloffScale = rolloffScale;
    return kOK;
}

Result MixerSystem::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                            const Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    const Vector* values[4] = {position, velocity, forward, up};
    for (int i = 0; i < 4; ++i)
        if (values[i] != nullptr)
            m_Listener[i] = *values[i];
    return kOK;
}

Result MixerSystem::get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    Vector* values[4] = {position, velocity, forward, up};
    for (int i = 0; i < 4; ++i)
        if (values[i] != nullptr)
            *values[i] = m_Listener[i];
    return kOK;
}

Result MixerSystem::getMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *group = m_Master;
    return m_Master != nullptr ? kOK : kErrUninitialized;
}

Result MixerSystem::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    *group = nullptr;
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    MixerGroup* made = KitNew<MixerGroup>(kMemoryNormal, *this, name, false);
    if (made == nullptr)
        return kErrMemory;
    made->m_Buffer.assign(m_Scratch.size(), 0.0f);
    made->m_ChainBuffer.assign(m_Scratch.size(), 0.0f);
    made->m_Parent = m_Master;
    m_Master->m_Children.push_back(made);
    m_Groups.push_back(made);
    *group = made;
    return kOK;
}

Result MixerSystem::createSound(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    const bool memory = (mode & (kModeOpenMemory | kModeOpenMemoryPoint)) != 0;
    const bool user = (mode & kModeOpenUser) != 0;
    const bool raw = (mode & kModeOpenRaw) != 0 || (info != nullptr && info->suggestedSoundType == kSoundTypeRaw);
    if ((memory || user) && info == nullptr)
        return kErrInvalidParam;
    if (!user && !(memory && raw))
        return CreateDecodedSound(nameOrData, mode, info, sound);
    const int bytes = FormatBytes(info->format);
    if (bytes == 0 || info->channels < 1 || info->defaultFrequency <= 0)
        return kErrInvalidParam;
    if (info->channels > m_MaxInputChannels)
        return kErrTooManyChannels;
    if (memory && nameOrData == nullptr)
        return kErrInvalidParam;
    const unsigned frameBytes = unsigned(bytes * info->channels);
    const unsigned frames = info->length / frameBytes;
    if (frames == 0)
        return kErrInvalidParam;

    MixerSound* made = NewSound(mode, user ? kSoundTypeUser : kSoundTypeRaw, info->format, info->channels, info->defaultFrequency,
                                frames, info->length, info->userData);
    if (made == nullptr)
        return kErrMemory;
    if (user && (mode & kModeCreateStream) != 0)
    {
        made->m_Data.clear();
        made->m_Stream = KitNew<MixerSound::Stream>(kMemoryStreamDecode);
        if (made->m_Stream == nullptr)
        {
            ReleaseSound(*made);
            return kErrMemory;
        }
        MixerSound::Stream& stream = *made->m_Stream;
        stream.read = info->pcmReadCallback;
        stream.setPosition = info->pcmSetPositionCallback;
        // The decode block in bytes of PCM; a whole number of frames, at least one.
        const unsigned blockBytes = info->decodeBufferSize != 0 ? info->decodeBufferSize : 16384;
        stream.blockFrames = std::max(1u, std::min(blockBytes / frameBytes, frames));
        stream.block.assign(size_t(stream.blockFrames) * frameBytes, 0);
        stream.decoded.assign(size_t(stream.blockFrames) * size_t(info->channels), 0.0f);
        *sound = made;
        return kOK;
    }
    KitVector<unsigned char, kMemorySampleData> pcm;
    const unsigned char* source = reinterpret_cast<const unsigned char*>(nameOrData);
    if (user)
    {
        pcm.assign(size_t(frames) * frameBytes, 0);
        // A user sample is read whole, once, while it is made.
        if (info->pcmReadCallback != nullptr)
            info->pcmReadCallback(made, pcm.data(), unsigned(pcm.size()));
        source = pcm.data();
    }
    made->m_Native.assign(source, source + made->m_Data.size() * size_t(bytes));
    made->Convert(0, made->m_Native.size());
    *sound = made;
    return kOK;
}

Result MixerSystem::CreateDecodedSound(const char* nameOrData, unsigned mode, const CreateSoundInfo* info, Sound** sound)
{
    const bool memory = (mode & (kModeOpenMemory | kModeOpenMemoryPoint)) != 0;
    KitVector<unsigned char, kMemoryStreamFile> file;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(nameOrData);
    size_t size = memory ? info->length : 0;
    if (!memory && info != nullptr && info->fileOpen != nullptr)
    {
        const Result read = ReadThroughCallbacks(nameOrData, mode, *info, file);
        if (read != kOK)
            return read;
        bytes = file.data();
        size = file.size();
    }
    else if (!memory)
    {
        const Result read = ReadSoundFile(nameOrData, (mode & kModeUnicode) != 0, file);
        if (read != kOK)
            return read;
        const size_t offset = info != nullptr ? info->fileOffset : 0;
        if (offset > file.size())
            return kErrFileEOF;
        bytes = file.data() + offset;
        size = file.size() - offset;
        if (info != nullptr && info->length != 0)
            size = std::min<size_t>(size, info->length);
    }
    if (bytes == nullptr)
        return kErrInvalidParam;
    DecodedSound decoded;
    const Result result = DecodeSound(bytes, size, info != nullptr ? info->suggestedSoundType : kSoundTypeUnknown, decoded);
    if (result != kOK)
        return result;
    if (decoded.channels > m_MaxInputChannels)
        return kErrTooManyChannels;
    const unsigned frames = unsigned(decoded.samples.size() / size_t(decoded.channels));
    MixerSound* made = NewSound(mode, decoded.type, kFormatPCM16, decoded.channels, decoded.frequency, frames, unsigned(size),
                                info != nullptr ? info->userData : nullptr);
    if (made == nullptr)
        return kErrMemory;
    const unsigned char* samples = reinterpret_cast<const unsigned char*>(decoded.samples.data());
    made->m_Native.assign(samples, samples + decoded.samples.size() * sizeof(int16_t));
    made->Convert(0, made->m_Native.size());
    *sound = made;
    return kOK;
}

// The caller's file, through its callbacks: opened, read to its end and closed. The end of the
// file is the reader's kErrFileEOF (or a read of nothing); any other failure is the sound's.
Result MixerSystem::ReadThroughCallbacks(const char* name, unsigned mode, const CreateSoundInfo& info,
                                         KitVector<unsigned char, kMemoryStreamFile>& out)
{
    unsigned expected = 0;
    void* handle = nullptr;
    void* userData = info.userData;
    Result result = info.fileOpen(name, (mode & kModeUnicode) != 0 ? 1 : 0, &expected, &handle, &userData);
    if (result != kOK)
        return result;
    if (info.fileRead == nullptr)
        result = kErrInvalidParam;
    out.reserve(expected);
    unsigned char chunk[16384];
    while (result == kOK)
    {
        unsigned read = 0;
        result = info.fileRead(handle, chunk, sizeof chunk, &read, userData);
        out.insert(out.end(), chunk, chunk + std::min<size_t>(read, sizeof chunk));
        if (result == kErrFileEOF || (result == kOK && read == 0))
        {
            result = kOK;
            break;
        }
    }
    if (info.fileClose != nullptr)
        info.fileClose(handle, userData);
    if (result == kOK && info.fileOffset != 0)
    {
        if (info.fileOffset > out.size())
            return kErrFileEOF;
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(info.fileOffset));
    }
    return result;
}

MixerSound* MixerSystem::NewSound(unsigned mode, int type, int format, int channels, int frequency, unsigned frames,
                                  unsigned sourceBytes, void* userData)
{
    MixerSound* made = KitNew<MixerSound>(kMemoryNormal, *this);
    if (made == nullptr)
        return nullptr;
    made->m_Mode = mode;
    made->m_Type = type;
    made->m_Format = format;
    made->m_Channels = channels;
    made->m_Frequency = float(frequency);
    made->m_Frames = frames;
    made->m_SourceBytes = sourceBytes;
    made->m_UserData = userData;
    made->m_Data.resize(size_t(frames) * size_t(channels));
    m_Sounds.push_back(made);
    return made;
}

Result MixerSystem::createDSP(const DSPDescription* description, DSP** dsp)
{
    if (description == nullptr || dsp == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    MixerDSP* made = KitNew<MixerDSP>(kMemoryNormal, *this, *description);
    if (made == nullptr)
        return kErrMemory;
    m_DSPs.push_back(made);
    *dsp = made;
    return kOK;
}

Result MixerSystem::createDSPByType(int type, DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    Effect* effect = NewEffect(type, m_Rate, m_OutputChannels);
    if (effect == nullptr)
        return kErrInvalidParam;
    MixerDSP* made = KitNew<MixerDSP>(kMemoryNormal, *this, DSPDescription());
    if (made == nullptr)
    {
        DeleteEffect(effect);
        return kErrMemory;
    }
    made->m_Effect = effect;
    m_DSPs.push_back(made);
    *dsp = made;
    return kOK;
}

Result MixerSystem::createReverb(Reverb** reverb)
{
    if (reverb == nullptr)
        return kErrInvalidParam;
    *reverb = nullptr;
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    MixerReverb* made = KitNew<MixerReverb>(kMemoryNormal, *this);
    if (made == nullptr)
        return kErrMemory;
    made->m_Effect = NewEffect(17, m_Rate, m_OutputChannels);
    made->ApplyProperties();
    m_Reverbs.push_back(made);
    *reverb = made;
    return kOK;
}

size_t MixerSystem::TakeSlot(int index, Result& result)
{
    result = kOK;
    if (index == -1)
    {
        for (size_t i = 0; i < m_Voices.size(); ++i)
            if (!m_Voices[i].inUse)
                return i;
        result = kErrChannelAlloc;
        return m_Voices.size();
    }
    if (index >= 0 && size_t(index) < m_Voices.size())
    {
        if (m_Voices[size_t(index)].inUse)
            StopVoice(m_Voices[size_t(index)]);
        return size_t(index);
    }
    result = kErrInvalidParam;
    return m_Voices.size();
}

MixerChannel* MixerSystem::NewHandle(size_t slot)
{
    MixerChannel* handle = KitNew<MixerChannel>(kMemoryNormal, *this, int(slot), m_Voices[slot].generation);
    if (handle != nullptr)
        m_Handles.push_back(handle);
    return handle;
}

Result MixerSystem::playSound(int index, Sound* sound, bool paused, Channel** channel)
{
    if (channel == nullptr)
        return kErrInvalidParam;
    *channel = nullptr;
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    if (sound == nullptr || std::find(m_Sounds.begin(), m_Sounds.end(), sound) == m_Sounds.end())
        return kErrInvalidParam;
    Result taken = kOK;
    const size_t slot = TakeSlot(index, taken);
    if (taken != kOK)
        return taken;
    MixerChannel* handle = NewHandle(slot);
    if (handle == nullptr)
        return kErrMemory;
    MixerSound* mixerSound = static_cast<MixerSound*>(sound);
    if (MixerSound::Stream* stream = mixerSound->m_Stream)
    {
        // A stream plays once at a time: a new playback takes it over from the start.
        if (Voice* previous = LiveVoice(stream->voice, stream->generation))
            StopVoice(*previous);
        if (stream->started)
            mixerSound->SeekStream(0);
        stream->started = true;
        stream->voice = int(slot);
        stream->generation = m_Voices[slot].generation;
    }
    Voice& voice = m_Voices[slot];
    voice.inUse = true;
    voice.sound = mixerSound;
    voice.group = m_Master;
    voice.position = 0;
    voice.volume = 1.0f;
    voice.frequency = mixerSound->m_Frequency;
    voice.mode = mixerSound->m_Mode;
    voice.paused = paused;
    voice.handle = handle;
    *channel = handle;
    return kOK;
}

Result MixerSystem::playDSP(int index, DSP* dsp, bool paused, Channel** channel)
{
    if (channel == nullptr)
        return kErrInvalidParam;
    *channel = nullptr;
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    if (dsp == nullptr || !OwnsDSP(dsp))
        return kErrInvalidParam;
    MixerDSP* unit = static_cast<MixerDSP*>(dsp);
    if (unit->m_Group != nullptr)
        return kErrInvalidParam;
    Result taken = kOK;
    const size_t slot = TakeSlot(index, taken);
    if (taken != kOK)
        return taken;
    MixerChannel* handle = NewHandle(slot);
    if (handle == nullptr)
        return kErrMemory;
    // A unit plays on one channel at a time.
    for (Voice& other : m_Voices)
        if (other.inUse && other.dsp == unit)
            StopVoice(other);
    Voice& voice = m_Voices[slot];
    voice.inUse = true;
    voice.dsp = unit;
    voice.group = m_Master;
    voice.frequency = float(m_Rate);
    voice.mode = kMode2D | kModeLoopNormal;
    voice.paused = paused;
    voice.handle = handle;
    *channel = handle;
    return kOK;
}

Result MixerSystem::getDSPClock(unsigned* high, unsigned* low)
{
    if (high == nullptr || low == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *high = unsigned(m_Clock >> 32);
    *low = unsigned(m_Clock & 0xFFFFFFFFu);
    return kOK;
}

Result MixerSystem::getChannelsPlaying(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *count = int(std::count_if(m_Voices.begin(), m_Voices.end(), [](const Voice& v) { return v.inUse; }));
    return kOK;
}

Result MixerSystem::getOutputHandle(void** handle)
{
    if (handle == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *handle = m_Device != nullptr ? m_Device->GetHandle() : nullptr;
    return kOK;
}

Result MixerSystem::mix(unsigned frames, float* out)
{
    {
        KIT_LOCK(*this);
        if (!m_Initialised)
            return kErrUninitialized;
        if (m_ActiveOutput != kOutputManual)
            return kErrUnsupported;
    }
    const size_t channels = size_t(m_OutputChannels);
    while (frames > 0)
    {
        const unsigned chunk = std::min(frames, m_BlockFrames);
        MixChunk(chunk, out);
        if (out != nullptr)
            out += size_t(chunk) * channels;
        frames -= chunk;
    }
    return kOK;
}

void MixerSystem::MixChunk(unsigned frames, float* out)
{
    KIT_LOCK(*this);
    const size_t samples = size_t(frames) * size_t(m_OutputChannels);
    if (m_Master == nullptr)
    {
        if (out != nullptr)
            std::fill(out, out + samples, 0.0f);
        m_Clock += frames;
        PumpRecordings(frames);
        return;
    }
    std::fill(m_Scratch.begin(), m_Scratch.begin() + std::ptrdiff_t(samples), 0.0f);
    // Zones are heard by where the listener stands.
    m_ReverbHeard = false;
    for (MixerReverb* reverb : m_Reverbs)
    {
        reverb->m_Weight = 0.0f;
        if (!reverb->m_Active || reverb->m_Effect == nullptr)
            continue;
        const float dx = m_Listener[0].x - reverb->m_Position.x, dy = m_Listener[0].y - reverb->m_Position.y,
                    dz = m_Listener[0].z - reverb->m_Position.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance <= reverb->m_MinDistance)
            reverb->m_Weight = 1.0f;
        else if (distance < reverb->m_MaxDistance)
            reverb->m_Weight = (reverb->m_MaxDistance - distance) / (reverb->m_MaxDistance - reverb->m_MinDistance);
        m_ReverbHeard = m_ReverbHeard || reverb->m_Weight > 0.0f;
    }
    if (m_ReverbHeard)
        std::fill(m_ReverbSend.begin(), m_ReverbSend.begin() + std::ptrdiff_t(samples), 0.0f);
    // Each group mixes only its own voices: gathered once rather than searched for by every group.
    for (MixerGroup* group : m_Groups)
        group->m_BlockVoices.clear();
    for (Voice& voice : m_Voices)
        if (voice.inUse && voice.group != nullptr)
            voice.group->m_BlockVoices.push_back(&voice);
    MixGroup(*m_Master, frames, 1.0f, m_Scratch.data());
    if (m_ReverbHeard)
        for (MixerReverb* reverb : m_Reverbs)
        {
            if (reverb->m_Weight <= 0.0f)
                continue;
            reverb->m_Effect->Process(m_ReverbSend.data(), m_ReverbOut.data(), frames, m_OutputChannels);
            for (size_t i = 0; i < samples; ++i)
                m_Scratch[i] += m_ReverbOut[i] * reverb->m_Weight;
        }
    if (out != nullptr)
        std::copy(m_Scratch.begin(), m_Scratch.begin() + std::ptrdiff_t(samples), out);
    m_Clock += frames;
    PumpRecordings(frames);
}

// ---- recording

int MixerSystem::RecordDriverCount()
{
    return gRecordDriverCount >= 0 ? gRecordDriverCount : CaptureDrivers::Count();
}

RecordDriver* MixerSystem::RecordDriverAt(int index)
{
    if (index < 0)
        return nullptr;
    if (gRecordDriverCount >= 0)
        return index < gRecordDriverCount ? gRecordDrivers[index] : nullptr;
    return m_CaptureDrivers.Get(index);
}

MixerSystem::Recording* MixerSystem::FindRecording(int driver)
{
    RecordDriver* found = RecordDriverAt(driver);
    for (Recording& recording : m_Recordings)
        if (recording.sound != nullptr && recording.driver == found)
            return &recording;
    return nullptr;
}

void MixerSystem::EndRecording(Recording& recording)
{
    if (recording.sound == nullptr)
        return;
    recording.driver->stop();
    recording = Recording{};
}

void MixerSystem::PumpRecordings(unsigned frames)
{
    for (Recording& recording : m_Recordings)
    {
        if (recording.sound == nullptr)
            continue;
        MixerSound& sound = *recording.sound;
        recording.carry += uint64_t(frames) * uint64_t(std::max(0.0f, sound.m_Frequency));
        uint64_t owed = recording.carry / uint64_t(m_Rate);
        recording.carry %= uint64_t(m_Rate);
        const size_t bytes = size_t(FormatBytes(sound.m_Format));
        while (recording.sound != nullptr)
        {
            const unsigned room = std::min(sound.m_Frames - recording.position, unsigned(m_RecordBuffer.size()));
            const unsigned clockSamples = unsigned(std::min(owed, uint64_t(room)));
            const unsigned got = std::min(recording.driver->read(m_RecordBuffer.data(), room, clockSamples), room);
            if (got == 0)
                break;
            owed -= std::min(owed, uint64_t(got));
            for (unsigned i = 0; i < got; ++i)
            {
                const size_t at = size_t(recording.position) + i;
                WriteSample(m_RecordBuffer[i], sound.m_Native.data() + at * bytes, sound.m_Format);
                sound.m_Data[at] = ReadSample(sound.m_Native.data() + at * bytes, sound.m_Format);
            }
            recording.position += got;
            if (recording.position >= sound.m_Frames)
            {
                if (recording.loop)
                    recording.position = 0;
                else
                    EndRecording(recording);
            }
        }
    }
}

Result MixerSystem::getRecordNumDrivers(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *count = RecordDriverCount();
    return kOK;
}

Result MixerSystem::getRecordDriverInfo(int driver, char* name, int nameLength)
{
    KIT_LOCK(*this);
    RecordDriver* found = RecordDriverAt(driver);
    if (found == nullptr)
        return kErrInvalidParam;
    if (name != nullptr && nameLength > 0)
    {
        const char* text = found->name() != nullptr ? found->name() : "";
        const size_t length = std::min(std::strlen(text), size_t(nameLength - 1));
        std::memcpy(name, text, length);
        name[length] = '\0';
    }
    return kOK;
}

Result MixerSystem::getRecordDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency)
{
    KIT_LOCK(*this);
    RecordDriver* found = RecordDriverAt(driver);
    if (found == nullptr)
        return kErrInvalidParam;
    unsigned c = 0;
    int low = 0, high = 0;
    found->caps(&c, &low, &high);
    if (caps != nullptr)
        *caps = c;
    if (minFrequency != nullptr)
        *minFrequency = low;
    if (maxFrequency != nullptr)
        *maxFrequency = high;
    return kOK;
}

Result MixerSystem::recordStart(int driver, Sound* sound, bool loop)
{
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    RecordDriver* found = RecordDriverAt(driver);
    MixerSound* target = static_cast<MixerSound*>(sound);
    if (found == nullptr || sound == nullptr || std::find(m_Sounds.begin(), m_Sounds.end(), target) == m_Sounds.end())
        return kErrInvalidParam;
    // Only a mono sample in memory can be written as it records.
    if (target->m_Stream != nullptr || target->m_Channels != 1 || target->m_Native.size() < size_t(target->m_Frames) * size_t(FormatBytes(target->m_Format)))
        return kErrFormat;
    if (Recording* running = FindRecording(driver))
        EndRecording(*running);
    const Result started = found->start(int(target->m_Frequency));
    if (started != kOK)
        return started;
    if (m_RecordBuffer.empty())
        m_RecordBuffer.assign(4096, 0.0f);
    Recording* slot = nullptr;
    for (Recording& recording : m_Recordings)
        if (recording.sound == nullptr)
            slot = &recording;
    if (slot == nullptr)
    {
        m_Recordings.emplace_back();
        slot = &m_Recordings.back();
    }
    slot->driver = found;
    slot->sound = target;
    slot->loop = loop;
    slot->position = 0;
    slot->carry = 0;
    return kOK;
}

Result MixerSystem::recordStop(int driver)
{
    KIT_LOCK(*this);
    if (RecordDriverAt(driver) == nullptr)
        return kErrInvalidParam;
    if (Recording* running = FindRecording(driver))
        EndRecording(*running);
    return kOK;
}

Result MixerSystem::isRecording(int driver, bool* recording)
{
    if (recording == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *recording = false;
    if (RecordDriverAt(driver) == nullptr)
        return kErrInvalidParam;
    *recording = FindRecording(driver) != nullptr;
    return kOK;
}

Result MixerSystem::getRecordPosition(int driver, unsigned* position)
{
    if (position == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *position = 0;
    if (RecordDriverAt(driver) == nullptr)
        return kErrInvalidParam;
    if (Recording* running = FindRecording(driver))
        *position = running->position;
    return kOK;
}

void MixerSystem::MixGroup(MixerGroup& group, unsigned frames, float parentGain, float* into)
{
    const size_t samples = size_t(frames) * size_t(m_OutputChannels);
    float* sum = group.m_Buffer.data();
    std::fill(sum, sum + samples, 0.0f);
    const float gain = parentGain * group.m_Volume;
    for (MixerGroup* child : group.m_Children)
        MixGroup(*child, frames, gain, sum);
    for (Voice* playing : group.m_BlockVoices)
    {
        Voice& voice = *playing;
        if (!voice.inUse || voice.group != &group)
            continue;
        const bool tapped = voice.tap != nullptr && voice.tap->Recording();
        // A room of -10000 millibels keeps the channel out of the zones.
        const bool sends = m_ReverbHeard && (voice.mode & kMode3D) != 0 && voice.reverb.room > -10000;
        if (!tapped && !sends)
        {
            RenderVoice(voice, frames, gain, sum);
            continue;
        }
        float* own = m_VoiceBuffer.data();
        std::fill(own, own + samples, 0.0f);
        const float send = sends ? std::pow(10.0f, float(std::min(0, voice.reverb.room)) / 2000.0f) : 0.0f;
        RenderVoice(voice, frames, gain, own);
        for (size_t i = 0; i < samples; ++i)
            sum[i] += own[i];
        if (sends)
            for (size_t i = 0; i < samples; ++i)
                m_ReverbSend[i] += own[i] * send;
        // A voice that ended in this block took its tap with it.
        if (voice.tap != nullptr)
            voice.tap->Record(own, frames);
    }
    float* processed = group.m_ChainBuffer.data();
    for (MixerDSP* dsp : group.m_DSPs)
    {
        if (!dsp->Runs())
            continue;
        // The output starts as the input: a read that writes nothing hands its block on unchanged.
        std::copy(sum, sum + samples, processed);
        if (dsp->m_Effect != nullptr)
            dsp->m_Effect->Process(sum, processed, frames, m_OutputChannels);
        else
            dsp->m_Description.read(&dsp->m_State, sum, processed, frames, m_OutputChannels, m_OutputChannels);
        std::copy(processed, processed + samples, sum);
    }
    if (group.m_Tap.Recording())
        group.m_Tap.Record(sum, frames);
    for (size_t i = 0; i < samples; ++i)
        into[i] += sum[i];
}

namespace
{
const float kSpeedOfSound = 340.0f;

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const Vector& v)
{
    return std::sqrt(Dot(v, v));
}

// Gains of a pan position for the left and right channel: the centre plays both at full level.
void PanGains(float pan, float& left, float& right)
{
    left = std::min(1.0f, 1.0f - pan);
    right = std::min(1.0f, 1.0f + pan);
}

float ConeGain(const Voice& voice, const Vector& toListener, float distance)
{
    if (voice.coneInside >= 360.0f && voice.coneOutside >= 360.0f)
        return 1.0f;
    const float orientationLength = Length(voice.coneOrientation);
    if (orientationLength <= 0.0f || distance <= 0.0f)
        return 1.0f;
    const float cosine = std::clamp(Dot(voice.coneOrientation, toListener) / (orientationLength * distance), -1.0f, 1.0f);
    // The cone angles are whole openings; the listener's angle is measured from the axis.
    const float angle = 2.0f * std::acos(cosine) * 57.29578f;
    if (angle <= voice.coneInside)
        return 1.0f;
    if (angle >= voice.coneOutside)
        return voice.coneOutsideVolume;
    const float t = (angle - voice.coneInside) / (voice.coneOutside - voice.coneInside);
    return 1.0f + t * (voice.coneOutsideVolume - 1.0f);
}
}

void MixerSystem::PlaceVoice(Voice& voice, float gain, float* levels, double& rate)
{
    const float base = voice.mute ? 0.0f : voice.volume * gain;
    float left2D = 1.0f, right2D = 1.0f;
    PanGains(voice.pan, left2D, right2D);
    rate = 1.0;
    if ((voice.mode & kMode3D) == 0)
    {
        for (int c = 0; c < m_OutputChannels; ++c)
            levels[c] = base;
        if (m_OutputChannels >= 2)
        {
            levels[0] = base * left2D;
            levels[1] = base * right2D;
        }
        return;
    }
    const Vector& listener = m_Listener[0];
    const Vector offset{voice.position3D.x - listener.x, voice.position3D.y - listener.y, voice.position3D.z - listener.z};
    const float distance = Length(offset);
    float rolloff;
    if (m_Rolloff != nullptr)
        rolloff = m_Rolloff(voice.handle, distance);
    else
        rolloff = distance <= voice.minDistance ? 1.0f : voice.minDistance / distance;
    if (!(rolloff >= 0.0f))
        rolloff = 0.0f;
    rolloff = std::min(1.0f, rolloff);
    const Vector toListener{-offset.x, -offset.y, -offset.z};
    const float gain3D = rolloff * ConeGain(voice, toListener, distance);

    float pan3D = 0.0f;
    if (distance > 0.0f)
    {
        const Vector& forward = m_Listener[2];
        const Vector& up = m_Listener[3];
        const Vector right{up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z, up.x * forward.y - up.y * forward.x};
        const float rightLength = Length(right);
        if (rightLength > 0.0f)
            pan3D = Dot(offset, right) / (rightLength * distance);
        pan3D = std::clamp(pan3D * (1.0f - voice.spread / 180.0f), -1.0f, 1.0f);

        const float doppler = m_DopplerScale * voice.dopplerLevel;
        if (doppler > 0.0f)
        {
            const float c = kSpeedOfSound * m_DistanceFactor;
            const float listenerSpeed = Dot(m_Listener[1], offset) / distance * doppler;
            const float sourceSpeed = Dot(voice.velocity, offset) / distance * doppler;
            // Sources faster than sound are held at a tenfold shift rather than turning round.
            rate = std::clamp(double(c + listenerSpeed) / std::max(double(c) * 0.1, double(c + sourceSpeed)), 0.1, 10.0);
        }
    }
    float left3D = 1.0f, right3D = 1.0f;
    PanGains(pan3D, left3D, right3D);
    const float level3D = voice.panLevel;
    for (int c = 0; c < m_OutputChannels; ++c)
        levels[c] = base * ((1.0f - level3D) + level3D * gain3D);
    if (m_OutputChannels >= 2)
    {
        levels[0] = base * ((1.0f - level3D) * left2D + level3D * gain3D * left3D);
        levels[1] = base * ((1.0f - level3D) * right2D + level3D * gain3D * right3D);
    }
}

void MixerSystem::RenderVoice(Voice& voice, unsigned frames, float gain, float* into)
{
    if (voice.dsp != nullptr)
    {
        RenderDSPVoice(voice, frames, gain, into);
        return;
    }
    if (voice.sound->m_Stream != nullptr)
    {
        RenderStreamVoice(voice, frames, gain, into);
        return;
    }
    const MixerSound& sound = *voice.sound;
    const int outChannels = m_OutputChannels;
    const int soundChannels = sound.m_Channels;
    float levels[kMaxChannelsPerSound];
    double rate = 1.0;
    PlaceVoice(voice, gain, levels, rate);
    const double step = double(voice.frequency) / double(m_Rate) * rate;
    const bool loop = (voice.mode & kModeLoopNormal) != 0 || (voice.mode & kModeLoopBidi) != 0;
    const double length = double(sound.m_Frames);
    if (voice.paused)
        return;
    // The common case, a mono sound into stereo with no delay in this block, without the
    // per-frame checks of the general loop below; the samples come out the same.
    const bool delayed = (voice.hasEnd && voice.end < m_Clock + frames) || (voice.hasStart && voice.start > m_Clock);
    if (!delayed && soundChannels == 1 && outChannels == 2)
    {
        const float* data = sound.m_Data.data();
        const size_t last = sound.m_Frames;
        const float left = levels[0], right = levels[1];
        double position = voice.position;
        for (unsigned i = 0; i < frames; ++i)
        {
            const size_t frame = size_t(position);
            const double fraction = position - double(frame);
            size_t next = frame + 1;
            if (next >= last)
                next = loop ? 0 : frame;
            const float a = data[frame];
            const float value = fraction == 0.0 ? a : float(a + (data[next] - a) * fraction);
            into[2 * size_t(i)] += value * left;
            into[2 * size_t(i) + 1] += value * right;
            position += step;
            if (position >= length)
            {
                if (!loop)
                {
                    StopVoice(voice);
                    return;
                }
                position = std::fmod(position, length);
            }
        }
        voice.position = position;
        return;
    }
    for (unsigned i = 0; i < frames; ++i)
    {
        const uint64_t clock = m_Clock + i;
        if (voice.hasEnd && clock >= voice.end)
        {
            StopVoice(voice);
            return;
        }
        if (voice.paused)
            return;
        if (voice.hasStart && clock < voice.start)
            continue;
        const size_t frame = size_t(voice.position);
        const double fraction = voice.position - double(frame);
        size_t next = frame + 1;
        if (next >= sound.m_Frames)
            next = loop ? 0 : frame;
        const float* a = &sound.m_Data[frame * size_t(soundChannels)];
        const float* b = &sound.m_Data[next * size_t(soundChannels)];
        float* target = into + size_t(i) * size_t(outChannels);
        for (int c = 0; c < outChannels; ++c)
        {
            const int from = soundChannels == 1 ? 0 : c;
            if (from >= soundChannels)
                break;
            const float value = fraction == 0.0 ? a[from] : float(a[from] + (b[from] - a[from]) * fraction);
            target[c] += value * levels[c];
        }
        voice.position += step;
        if (voice.position >= length)
        {
            if (!loop)
            {
                StopVoice(voice);
                return;
            }
            voice.position = std::fmod(voice.position, length);
        }
    }
}

void MixerSystem::RenderDSPVoice(Voice& voice, unsigned frames, float gain, float* into)
{
    const int outChannels = m_OutputChannels;
    const size_t samples = size_t(frames) * size_t(outChannels);
    if (voice.paused)
        return;
    if (voice.hasEnd && m_Clock >= voice.end)
    {
        StopVoice(voice);
        return;
    }
    if (voice.hasStart && m_Clock + frames <= voice.start)
        return;
    float levels[kMaxChannelsPerSound];
    double rate = 1.0;
    PlaceVoice(voice, gain, levels, rate);
    float* in = m_DSPVoiceIn.data();
    std::fill(in, in + samples, 0.0f);
    // The unit writes a block of its own; it is added to the group's sum below.
    KitVector<float, kMemoryDSPBuffer>& out = m_DSPVoiceOut;
    std::fill(out.begin(), out.begin() + std::ptrdiff_t(samples), 0.0f);
    MixerDSP& dsp = *voice.dsp;
    if (dsp.Runs())
    {
        if (dsp.m_Effect != nullptr)
            dsp.m_Effect->Process(in, out.data(), frames, outChannels);
        else
            dsp.m_Description.read(&dsp.m_State, in, out.data(), frames, outChannels, outChannels);
    }
    // The read may have stopped this very voice.
    if (!voice.inUse || voice.dsp != &dsp)
        return;
    for (unsigned i = 0; i < frames; ++i)
    {
        const uint64_t clock = m_Clock + i;
        if (voice.hasEnd && clock >= voice.end)
        {
            StopVoice(voice);
            return;
        }
        if (voice.hasStart && clock < voice.start)
            continue;
        for (int c = 0; c < outChannels; ++c)
            into[size_t(i) * size_t(outChannels) + size_t(c)] += out[size_t(i) * size_t(outChannels) + size_t(c)] * levels[c];
        voice.position += 1.0;
    }
}

// A stream is read in order and played at the channel's rate without interpolation: each output
// frame sounds the stream frame its position falls on.
void MixerSystem::RenderStreamVoice(Voice& voice, unsigned frames, float gain, float* into)
{
    MixerSound& sound = *voice.sound;
    const int outChannels = m_OutputChannels;
    const int soundChannels = sound.m_Channels;
    float levels[kMaxChannelsPerSound];
    double rate = 1.0;
    PlaceVoice(voice, gain, levels, rate);
    const double step = double(voice.frequency) / double(m_Rate) * rate;
    const bool loop = (voice.mode & kModeLoopNormal) != 0 || (voice.mode & kModeLoopBidi) != 0;
    const float* frame = sound.m_Stream->last;
    for (unsigned i = 0; i < frames; ++i)
    {
        const uint64_t clock = m_Clock + i;
        if (voice.hasEnd && clock >= voice.end)
        {
            StopVoice(voice);
            return;
        }
        if (voice.paused)
            return;
        if (voice.hasStart && clock < voice.start)
            continue;
        // Frames the rate skips are read and dropped; the reader sees every frame in order.
        const uint64_t wanted = uint64_t(voice.position);
        while (sound.m_Stream->consumed <= wanted)
        {
            sound.NextStreamFrame(sound.m_Stream->last);
            ++sound.m_Stream->consumed;
        }
        voice.position += step;
        float* target = into + size_t(i) * size_t(outChannels);
        for (int c = 0; c < outChannels; ++c)
        {
            const int from = soundChannels == 1 ? 0 : c;
            if (from >= soundChannels)
                break;
            target[c] += frame[from] * levels[c];
        }
        if (voice.position >= double(sound.m_Frames))
        {
            if (!loop)
            {
                StopVoice(voice);
                return;
            }
            voice.position = std::fmod(voice.position, double(sound.m_Frames));
            sound.SeekStream(unsigned(voice.position));
        }
    }
}

void MixerSystem::ReleaseSound(MixerSound& sound)
{
    for (Recording& recording : m_Recordings)
        if (recording.sound == &sound)
            EndRecording(recording);
    for (Voice& voice : m_Voices)
        if (voice.inUse && voice.sound == &sound)
            StopVoice(voice);
    m_Sounds.erase(std::remove(m_Sounds.begin(), m_Sounds.end(), &sound), m_Sounds.end());
    KitDelete(&sound, kMemoryNormal);
}

void MixerSystem::ReleaseGroup(MixerGroup& group)
{
    MixerGroup* parent = group.m_Parent != nullptr ? group.m_Parent : m_Master;
    for (Voice& voice : m_Voices)
        if (voice.inUse && voice.group == &group)
            voice.group = parent;
    for (MixerGroup* child : group.m_Children)
    {
        child->m_Parent = parent;
        parent->m_Children.push_back(child);
    }
    for (MixerDSP* dsp : group.m_DSPs)
        dsp->m_Group = nullptr;
    auto& siblings = parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &group), siblings.end());
    m_Groups.erase(std::remove(m_Groups.begin(), m_Groups.end(), &group), m_Groups.end());
    KitDelete(&group, kMemoryNormal);
}

void MixerSystem::ReleaseDSP(MixerDSP& dsp)
{
    for (Voice& voice : m_Voices)
        if (voice.inUse && voice.dsp == &dsp)
            StopVoice(voice);
    DetachDSP(dsp);
    m_DSPs.erase(std::remove(m_DSPs.begin(), m_DSPs.end(), &dsp), m_DSPs.end());
    KitDelete(&dsp, kMemoryNormal);
}

void MixerSystem::ReleaseReverb(MixerReverb& reverb)
{
    m_Reverbs.erase(std::remove(m_Reverbs.begin(), m_Reverbs.end(), &reverb), m_Reverbs.end());
    KitDelete(&reverb, kMemoryNormal);
}

Result MixerSystemCreate(System** system)
{
    if (system == nullptr)
        return kErrInvalidParam;
    KitSystemMade();
    *system = KitNew<MixerSystem>(kMemoryNormal);
    if (*system == nullptr)
    {
        KitSystemReleased();
        return kErrMemory;
    }
    return kOK;
}

Result MixerMemoryInitialize(void* pool, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                             MemoryFreeCallback free, unsigned typeMask)
{
    if (gSystems.load() != 0)
        return kErrInitialized;
    // A fixed pool is not offered: the kit's memory always comes from the callbacks or the heap.
    if (pool != nullptr || poolLength != 0)
        return kErrUnsupported;
    if ((alloc == nullptr) != (free == nullptr))
        return kErrInvalidParam;
    gAlloc = alloc;
    gRealloc = realloc;
    gFree = free;
    gTypeMask = typeMask;
    return kOK;
}

Result MixerDebugSetLevel(int level)
{
    gDebugLevel = level;
    return kOK;
}
}

void* KitAllocate(size_t size, unsigned type)
{
    if (gAlloc != nullptr && (type & gTypeMask) == type && size <= 0xFFFFFFFFu)
        return gAlloc(unsigned(size), type, "AudioKit");
    return std::malloc(size != 0 ? size : 1);
}

void KitFree(void* block, unsigned type)
{
    if (block == nullptr)
        return;
    if (gFree != nullptr && (type & gTypeMask) == type)
        gFree(block, type, "AudioKit");
    else
        std::free(block);
}

void KitSystemMade()
{
    ++gSystems;
}

void KitSystemReleased()
{
    --gSystems;
}

Result System_Create(System** system)
{
    return (gEntryPoints.systemCreate != nullptr ? gEntryPoints.systemCreate : &MixerSystemCreate)(system);
}

Result Memory_Initialize(void* pool, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, unsigned typeMask)
{
    return (gEntryPoints.memoryInitialize != nullptr ? gEntryPoints.memoryInitialize
                                                     : &MixerMemoryInitialize)(pool, poolLength, alloc, realloc, free, typeMask);
}

Result Debug_SetLevel(int level)
{
    return (gEntryPoints.debugSetLevel != nullptr ? gEntryPoints.debugSetLevel : &MixerDebugSetLevel)(level);
}

int Debug_GetLevel()
{
    return gDebugLevel.load();
}

void SetKitEntryPoints(const KitEntryPoints& entryPoints)
{
    gEntryPoints = entryPoints;
}

void SetRecordDrivers(RecordDriver* const* drivers, int count)
{
    gRecordDriverCount = -1;
    if (drivers == nullptr || count <= 0)
        return;
    gRecordDriverCount = std::min(count, kMaxInstalledRecordDrivers);
    for (int i = 0; i < gRecordDriverCount; ++i)
        gRecordDrivers[i] = drivers[i];
}

void SetDefaultOutput(int output)
{
    gDefaultOutput = output;
}
}
