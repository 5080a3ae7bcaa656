#pragma once
// Inside the mixer: the classes behind the kit's interfaces (sounds, DSP units, groups, reverbs,
// channels over the voice pool, the system) and what their files share. Not part of the kit's
// interface.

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
#include "Runtime/Core/Threads/KeptStackThread.h"
#include "Platform/AudioKit/AudioKitEffects.h"
#include "Platform/AudioKit/AudioKitDecoders.h"
#include "Platform/AudioKit/AudioKitDevice.h"
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Platform/AudioKit/AudioKitFft.h"

namespace AudioKit
{
namespace Mixer
{
// The output a new system starts with, and the record drivers a test installed (-1: OpenAL's
// capture devices).
extern int gDefaultOutput;
const int kMaxInstalledRecordDrivers = 32;
extern RecordDriver* gRecordDrivers[kMaxInstalledRecordDrivers];
extern int gRecordDriverCount;

const unsigned kDefaultBlockFrames = 1024;
const int kDefaultBlockCount = 4;
const int kDefaultRate = 48000;
const int kMaxChannelsPerSound = 16;

inline int SpeakerModeChannels(int mode)
{
    static const int kChannels[kSpeakerModeCount] = {2, 1, 2, 4, 5, 6, 8, 2};
    return mode >= 0 && mode < kSpeakerModeCount ? kChannels[mode] : 0;
}

inline int FormatBytes(int format)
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
inline void WriteSample(float value, unsigned char* p, int format)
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

inline float ReadSample(const unsigned char* p, int format)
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

// A file read through the caller's callbacks while it plays (a download that is still arriving):
// the bytes that are there are decoded as the stream needs frames, and a read that finds nothing
// new and answers kErrNotReady leaves the stream waiting for more rather than ending it, whatever
// size the opening gave (a download that does not know its length gives what it had then). Any
// other read of nothing ends it, short of that size or not, as do the end of the sound and bytes
// that stop being its encoding.
struct StreamSource
{
    FileReadCallback read = nullptr;
    FileCloseCallback close = nullptr;
    void* handle = nullptr;
    void* userData = nullptr;
    unsigned expectedBytes = 0;
    uint64_t bytesRead = 0;
    bool ended = false;
    // MPEG or WAV; owned.
    StreamFeed* feed = nullptr;

    ~StreamSource()
    {
        if (close != nullptr)
            close(handle, userData);
        KitDelete(feed, kMemoryStreamDecode);
    }
    // Reads what has arrived since the last read into the decoder; false when nothing had.
    bool ReadMore();
    // Up to `size` bytes of whole 16-bit frames into out; the bytes written. None without `ended`
    // means the file has not brought them yet.
    size_t Fill(unsigned char* out, size_t size);
};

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
        // A file that plays while it is read, in place of a reader callback; owned.
        StreamSource* source = nullptr;
        ~Stream() { KitDelete(source, kMemoryStreamDecode); }
    };
    Stream* m_Stream = nullptr;
    ~MixerSound() override { KitDelete(m_Stream, kMemoryStreamDecode); }
    // Moves the stream to a frame, telling its reader.
    void SeekStream(unsigned frame);
    // The stream's next frame into out (its channels); refills the block when it is used up.
    // False when a file source has no frame for it: not arrived yet, or at its end (`ended`).
    bool NextStreamFrame(float* out);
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

inline Result ReadTap(OutputTap& tap, unsigned outputChannels, float* out, int count, int channelOffset)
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

inline Result ReadTapSpectrum(OutputTap& tap, unsigned outputChannels, float* out, int count, int channelOffset, int window)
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
    Vector position3D{}, velocity{};
    float minDistance = 1, maxDistance = 10000;
    float dopplerLevel = 1;
    float coneInside = 360, coneOutside = 360, coneOutsideVolume = 1;
    Vector coneOrientation{0, 0, 1};
    float panLevel = 1;
    float spread = 0;
    ChannelReverbProperties reverb{};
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
    // An MPEG or WAV stream over the caller's file callbacks, decoded while it plays from the bytes that
    // have arrived; kErrNotReady while too few have for its format.
    Result CreateFileStream(const char* name, unsigned mode, const CreateSoundInfo& info, Sound** sound);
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
    // A script filter or a script-fed clip attaches this thread to the scripting runtime. A stop
    // joins it and a start takes it (or another parked kept thread) again: the system thread
    // never ends.
    KeptStackThread m_Thread;
    std::mutex m_ThreadLock;
    std::condition_variable m_ThreadWake;
    bool m_StopThread = false;
};
} // namespace Mixer
} // namespace AudioKit

#define KIT_LOCK(system) std::lock_guard<std::recursive_mutex> kitLock((system).m_Lock)
