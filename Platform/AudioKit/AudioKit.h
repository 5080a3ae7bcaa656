#pragma once
// The audio kit: the sound system the audio module plays through. The module sees only these
// interfaces; behind them is our own mixer (AudioKitMixer*.cpp), or, in the tests, a recording
// stand-in. Numbers (result codes, mode bits, speaker modes, time units, output types) are plain
// integers, the values the module passes.
//
// The mixer sums interleaved float blocks through a tree of channel groups, each group with its
// volume and its chain of insert DSPs, and counts mixed samples on a 64-bit DSP clock; channel
// start and end delays are exact to the sample on that clock. Where the mixed blocks go is the
// output's choice: a manual output that mixes only when asked (mix), so that tests compare
// sample buffers; the no-sound output, which mixes in real time and drops the result; and device
// output through OpenAL Soft, a queue of buffers fed from the mixer thread. Encoded sounds are
// decoded by Debian's libraries (AudioKitDecoders.cpp); tracker modules are not taken.
//
// Every object method may be called from any thread; the mixer takes the system's lock around
// each block, and DSP read callbacks run inside it on the mixer thread (or on the thread that
// called mix), one at a time.

#include <cstdint>

namespace AudioKit
{
typedef int Result;

enum ResultCode
{
    kOK = 0,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    kErrFileBad = 24,
    kErrFormat = 25,
    kErrInitialized = 32,
    kErrInternal = 33,
    kErrInvalidFloat = 34,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrInvalidPosition = 38,
    kErrInvalidSpeaker = 39,
    kErrMemory = 43,
    kErrNeedsSoftware = 48,
    kErrNotReady = 54,
    kErrOutputAllocated = 56,
    kErrOutputCreateBuffer = 57,
    kErrOutputDriverCall = 58,
    kErrOutputFormat = 60,
    kErrOutputInit = 61,
    kErrTooManyChannels = 74,
    kErrUninitialized = 76,
    kErrUnsupported = 77,
    kErrChannelAlloc = 78,
    kResultCodeCount = 96
};

// The text of a result code; "Unknown error." for codes outside the table.
const char* ErrorText(Result result);

// Where the mixed blocks go.
enum OutputType
{
    kOutputAutoDetect = 0,
    // Mixes in real time on the mixer thread and drops the blocks.
    kOutputNoSound = 2,
    // Mixes only inside System::mix: the DSP clock moves by what the caller mixes.
    kOutputManual = 4,
    // The default OpenAL Soft playback device.
    kOutputDevice = 10,
    // OpenAL Soft's loopback device: its owner renders what the queue holds (getOutputHandle).
    kOutputDeviceLoopback = 11
};

enum SpeakerMode
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    // Surround folded into two channels: a stereo mix for any driver.
    kSpeakerModeMatrixStereo = 7,
    kSpeakerModeCount = 8
};

// Sample formats of sounds and of the software mixer's output.
enum SampleFormat
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5
};

// Sound types a file or creation record names.
enum SoundType
{
    kSoundTypeUnknown = 0,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeUser = 19,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypeAudioQueue = 24
};

// Mode bits of sounds and channels.
enum ModeBits : uint32_t
{
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kModeLoopBidi = 0x4,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeHardware = 0x20,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeOpenOnly = 0x2000,
    kModeAccurateTime = 0x4000,
    kModeMPEGSearch = 0x8000,
    kModeNonBlocking = 0x10000,
    kModeUnique = 0x20000,
    kModeUnicode = 0x1000000,
    kModeIgnoreTags = 0x2000000,
    kModeLowMemory = 0x4000000,
    kModeOpenMemoryPoint = 0x10000000
};

enum TimeUnit
{
    kTimeUnitMilliseconds = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
    kTimeUnitRawBytes = 8
};

// Delays on the DSP clock (setDelay).
enum DelayType
{
    kDelayStart = 1,
    kDelayEnd = 2
};

enum InitFlags : uint32_t
{
    // Asks for the profiler connection. The kit keeps the flag and opens no socket for it.
    kInitEnableProfile = 0x20
};

// The memory type bits the kit passes to the memory callbacks; the low 16 bits say what the
// block holds.
enum MemoryType : uint32_t
{
    kMemoryNormal = 0x0,
    kMemoryStreamFile = 0x1,
    kMemoryStreamDecode = 0x2,
    kMemorySampleData = 0x4,
    kMemoryDSPBuffer = 0x8,
    kMemoryPersistent = 0x200000,
    kMemoryAll = 0xFFFFFFFF
};

// System events (setCallback).
enum SystemEvent
{
    kSystemEventDeviceListChanged = 0
};

struct Vector
{
    float x = 0, y = 0, z = 0;
};

class System;
class ChannelGroup;
class Channel;
class Sound;
class DSP;
class Reverb;

typedef void* (*MemoryAllocCallback)(unsigned size, unsigned type, const char* source);
typedef void* (*MemoryReallocCallback)(void* block, unsigned size, unsigned type, const char* source);
typedef void (*MemoryFreeCallback)(void* block, unsigned type, const char* source);

typedef Result (*SystemCallback)(System* system, int event, void* data1, void* data2);
// The gain of a 3D channel at a distance.
typedef float (*RolloffCallback)(Channel* channel, float distance);

typedef Result (*FileOpenCallback)(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
typedef Result (*FileCloseCallback)(void* handle, void* userData);
typedef Result (*FileReadCallback)(void* handle, void* buffer, unsigned size, unsigned* bytesRead, void* userData);
typedef Result (*FileSeekCallback)(void* handle, unsigned position, void* userData);
typedef Result (*SoundPCMReadCallback)(Sound* sound, void* data, unsigned length);
typedef Result (*SoundPCMSetPositionCallback)(Sound* sound, int subsound, unsigned position, unsigned unit);

// What createSound needs beyond the name or data; every member starts empty. The kit reads the
// members it knows whatever the size member says.
struct CreateSoundInfo
{
    int size = 0;
    // Bytes of data at the name pointer for a sound from memory; bytes of PCM for a user sound.
    unsigned length = 0;
    unsigned fileOffset = 0;
    int channels = 0;
    int defaultFrequency = 0;
    int format = kFormatNone;
    unsigned decodeBufferSize = 0;
    SoundPCMReadCallback pcmReadCallback = nullptr;
    SoundPCMSetPositionCallback pcmSetPositionCallback = nullptr;
    void* userData = nullptr;
    int suggestedSoundType = kSoundTypeUnknown;
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    // 0: the platform's codec may decode this stream in hardware; 1: software only.
    int audioQueuePolicy = 0;
};

// What a DSP's read callback works on: the DSP and its description's user data.
struct DSPState
{
    DSP* instance = nullptr;
    void* userData = nullptr;
};

// Reads length frames of inChannels interleaved floats and writes length frames of outChannels.
// The output holds a copy of the input when the callback is called, so a callback that writes
// nothing passes its block on unchanged.
typedef Result (*DSPReadCallback)(DSPState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);

struct DSPDescription
{
    char name[32] = {};
    // Output channels; 0 keeps the channel count of the input.
    int channels = 0;
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
};

// The properties a reverb keeps; the twenty words of the record in call order.
struct ReverbProperties
{
    int instance = 0;
    int environment = -1;
    float environmentDiffusion = 1.0f;
    int room = -1000;
    int roomHF = -100;
    int roomLF = 0;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float decayLFRatio = 1.0f;
    int reflections = -2602;
    float reflectionsDelay = 0.007f;
    int reverb = 200;
    float reverbDelay = 0.011f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
    unsigned flags = 0x3F;
};

// How a channel feeds the reverbs: levels in millibels added to what the zones give, and the
// reverb instance it sends to. A room of -10000 keeps the channel out of every reverb.
struct ChannelReverbProperties
{
    int direct = 0;
    int room = 0;
    unsigned flags = 0;
    DSP* connectionPoint = nullptr;
};

// Windows the spectrum of a tap is taken through (getSpectrum).
enum SpectrumWindow
{
    kWindowRect = 0,
    kWindowTriangle = 1,
    kWindowHamming = 2,
    kWindowHanning = 3,
    kWindowBlackman = 4,
    kWindowBlackmanHarris = 5,
    kWindowCount = 6
};

class Sound
{
public:
    virtual Result release() = 0;
    virtual Result setMode(unsigned mode) = 0;
    virtual Result getMode(unsigned* mode) = 0;
    virtual Result getFormat(int* type, int* format, int* channels, int* bits) = 0;
    virtual Result getDefaults(float* frequency, float* volume, float* pan, int* priority) = 0;
    virtual Result getLength(unsigned* length, unsigned unit) = 0;
    virtual Result setUserData(void* userData) = 0;
    virtual Result getUserData(void** userData) = 0;
    // Hands out length bytes of the sound's samples, in its format, from offset: the first region,
    // and a second one where the first ends at the end of a ring (never for a sample). A range
    // that does not lie inside the sound locks nothing. Unlock with what lock gave; the mixer
    // plays the written bytes from then on.
    virtual Result lock(unsigned offset, unsigned length, void** first, void** second, unsigned* firstLength,
                        unsigned* secondLength) = 0;
    virtual Result unlock(void* first, void* second, unsigned firstLength, unsigned secondLength) = 0;

protected:
    virtual ~Sound() {}
};

// A playing sound. The handle stays valid while the channel plays or is paused; once it stops
// (asked, or at the end of a sound that does not loop) every call answers kErrInvalidHandle,
// also after playSound hands the same channel out again under a new handle.
class Channel
{
public:
    virtual Result stop() = 0;
    virtual Result setPaused(bool paused) = 0;
    virtual Result getPaused(bool* paused) = 0;
    virtual Result isPlaying(bool* playing) = 0;
    virtual Result setVolume(float volume) = 0;
    virtual Result getVolume(float* volume) = 0;
    // Playback rate in Hz; the sound's default frequency plays it at its own pitch.
    virtual Result setFrequency(float frequency) = 0;
    virtual Result getFrequency(float* frequency) = 0;
    // Only the loop bits (kModeLoopOff, kModeLoopNormal) and kMode2D / kMode3D change a playing
    // channel, each group only when the mode names one of its bits.
    virtual Result setMode(unsigned mode) = 0;
    virtual Result getMode(unsigned* mode) = 0;
    virtual Result setChannelGroup(ChannelGroup* group) = 0;
    virtual Result getChannelGroup(ChannelGroup** group) = 0;
    virtual Result setUserData(void* userData) = 0;
    virtual Result getUserData(void** userData) = 0;
    virtual Result getCurrentSound(Sound** sound) = 0;
    virtual Result setPosition(unsigned position, unsigned unit) = 0;
    virtual Result getPosition(unsigned* position, unsigned unit) = 0;
    // The clock value at which the channel starts sounding (kDelayStart) or stops (kDelayEnd);
    // 0 and 0 clears that delay.
    virtual Result setDelay(int type, unsigned clockHigh, unsigned clockLow) = 0;
    virtual Result getDelay(int type, unsigned* clockHigh, unsigned* clockLow) = 0;
    virtual Result getIndex(int* index) = 0;
    // -1 (left) .. 1 (right); the 2D part of the channel's placement.
    virtual Result setPan(float pan) = 0;
    virtual Result getPan(float* pan) = 0;
    virtual Result setPriority(int priority) = 0;
    virtual Result getPriority(int* priority) = 0;
    virtual Result setMute(bool mute) = 0;
    virtual Result getMute(bool* mute) = 0;

    // 3D placement, heard only while the channel's mode has kMode3D. Every mix block the gain of
    // the distance to listener 0 comes from the system's rolloff callback (set3DRolloffCallback),
    // or min distance / distance without one; the cone, the doppler shift of the relative speed,
    // the 3D pan level (0 plays the 2D placement, 1 the 3D one) and the spread (degrees: 0 a
    // point, 180 no direction, 360 heard from the opposite side) are applied on top.
    virtual Result set3DAttributes(const Vector* position, const Vector* velocity) = 0;
    virtual Result get3DAttributes(Vector* position, Vector* velocity) = 0;
    virtual Result set3DMinMaxDistance(float minDistance, float maxDistance) = 0;
    virtual Result get3DMinMaxDistance(float* minDistance, float* maxDistance) = 0;
    virtual Result set3DDopplerLevel(float level) = 0;
    virtual Result get3DDopplerLevel(float* level) = 0;
    virtual Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) = 0;
    virtual Result get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) = 0;
    virtual Result set3DConeOrientation(const Vector* orientation) = 0;
    virtual Result get3DConeOrientation(Vector* orientation) = 0;
    virtual Result set3DPanLevel(float level) = 0;
    virtual Result get3DPanLevel(float* level) = 0;
    virtual Result set3DSpread(float angle) = 0;
    virtual Result get3DSpread(float* angle) = 0;
    virtual Result setReverbProperties(const ChannelReverbProperties* properties) = 0;
    virtual Result getReverbProperties(ChannelReverbProperties* properties) = 0;
    // The last count samples the channel put into its group, of one output channel; see
    // ChannelGroup::getWaveData.
    virtual Result getWaveData(float* out, int count, int channelOffset) = 0;
    virtual Result getSpectrum(float* out, int count, int channelOffset, int window) = 0;

protected:
    virtual ~Channel() {}
};

// A mixing stage: its channels and child groups summed, run through its DSPs in the order added,
// scaled by its volume and handed to its parent. A group's volume multiplies with the volumes of
// the groups above it, so that child groups follow their parent.
class ChannelGroup
{
public:
    virtual Result addGroup(ChannelGroup* child) = 0;
    virtual Result getParentGroup(ChannelGroup** parent) = 0;
    virtual Result addDSP(DSP* dsp) = 0;
    virtual Result setVolume(float volume) = 0;
    virtual Result getVolume(float* volume) = 0;
    virtual Result getName(char* name, int length) = 0;
    virtual Result getNumChannels(int* count) = 0;
    // The master group cannot be released; a released group's channels and children move to its
    // parent.
    virtual Result release() = 0;
    // The last count samples of one output channel the group handed its parent, oldest first
    // (count 1..16384). A tap starts recording at its first call, which reads silence.
    virtual Result getWaveData(float* out, int count, int channelOffset) = 0;
    // The magnitudes of the first count bins of the spectrum of the last 2 x count samples (count
    // a power of two, 64..8192) through the window, 1 for a full-scale sine on a bin.
    virtual Result getSpectrum(float* out, int count, int channelOffset, int window) = 0;

protected:
    virtual ~ChannelGroup() {}
};

// A unit of an insert chain. A bypassed DSP hands its input on unchanged; an inactive one is left
// out of its chain. The two are separate switches: a DSP runs only when it is active and not
// bypassed. A new DSP is active and not bypassed.
class DSP
{
public:
    virtual Result setBypass(bool bypass) = 0;
    virtual Result getBypass(bool* bypass) = 0;
    virtual Result setActive(bool active) = 0;
    virtual Result getActive(bool* active) = 0;
    // Takes the DSP out of the chain it is in.
    virtual Result remove() = 0;
    virtual Result release() = 0;
    virtual Result setUserData(void* userData) = 0;
    virtual Result getUserData(void** userData) = 0;
    // The parameters of a unit made by type number; a DSP made from a description has none.
    virtual Result setParameter(int index, float value) = 0;
    virtual Result getParameter(int index, float* value) = 0;
    virtual Result getNumParameters(int* count) = 0;

protected:
    virtual ~DSP() {}
};

// A reverb zone: the 3D channels that do not keep out of it send to its room, heard as the
// listener nears it (fully inside the minimum distance, not at all beyond the maximum).
class Reverb
{
public:
    virtual Result set3DAttributes(const Vector* position, float minDistance, float maxDistance) = 0;
    virtual Result setProperties(const ReverbProperties* properties) = 0;
    virtual Result getProperties(ReverbProperties* properties) = 0;
    virtual Result setActive(bool active) = 0;
    virtual Result release() = 0;

protected:
    virtual ~Reverb() {}
};

// The sample formats a record driver can deliver (getRecordDriverCaps).
enum RecordCaps : uint32_t
{
    kRecordCapsPCM8 = 0x08,
    kRecordCapsPCM16 = 0x10,
    kRecordCapsPCM24 = 0x20,
    kRecordCapsPCM32 = 0x40,
    kRecordCapsPCMFloat = 0x80
};

// Where a recording's samples come from: one of OpenAL Soft's capture devices, or a driver a test
// installs (SetRecordDrivers). Mono floats; called under the system's lock, on the mixer thread
// or the thread that called mix.
class RecordDriver
{
public:
    virtual ~RecordDriver() {}
    virtual const char* name() = 0;
    virtual void caps(unsigned* caps, int* minFrequency, int* maxFrequency) = 0;
    virtual Result start(int frequency) = 0;
    // After each mixed block: at most count samples recorded since the last call. clockSamples is
    // how far the mixer's clock moved since then, in samples of the recording's frequency; a
    // driver that follows the clock delivers that many, a device what it has captured.
    virtual unsigned read(float* out, unsigned count, unsigned clockSamples) = 0;
    virtual void stop() = 0;
};

class System
{
public:
    // Before init.
    virtual Result setOutput(int output) = 0;
    virtual Result getOutput(int* output) = 0;
    virtual Result getNumDrivers(int* count) = 0;
    virtual Result getDriver(int* driver) = 0;
    virtual Result setDriver(int driver) = 0;
    virtual Result getDriverCaps(int driver, unsigned* caps, int* outputRate, int* speakerMode) = 0;
    virtual Result setSpeakerMode(int mode) = 0;
    virtual Result getSpeakerMode(int* mode) = 0;
    virtual Result setDSPBufferSize(unsigned length, int count) = 0;
    virtual Result getDSPBufferSize(unsigned* length, int* count) = 0;
    // Output channels 0 take the count of the speaker mode.
    virtual Result setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler) = 0;
    virtual Result getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler,
                                     int* bits) = 0;
    virtual Result setStreamBufferSize(unsigned size, unsigned unit) = 0;
    virtual Result init(int maxChannels, unsigned flags, void* extraDriverData) = 0;
    virtual Result getInitFlags(unsigned* flags) = 0;
    // Stops the output and frees every sound, channel, group and DSP of the system; the system
    // can be set up and initialised again.
    virtual Result close() = 0;
    virtual Result release() = 0;
    virtual Result update() = 0;
    virtual Result setCallback(SystemCallback callback) = 0;
    virtual Result set3DRolloffCallback(RolloffCallback callback) = 0;
    virtual Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) = 0;
    virtual Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                           const Vector* forward, const Vector* up) = 0;
    virtual Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) = 0;
    virtual Result getMasterChannelGroup(ChannelGroup** group) = 0;
    virtual Result createChannelGroup(const char* name, ChannelGroup** group) = 0;
    // From memory (kModeOpenMemory: raw PCM with kModeOpenRaw or the raw type, in the record's
    // format, channels and frequency; otherwise encoded bytes, the record's length of them), from
    // a file path (UTF-16 with kModeUnicode; from the record's file offset; through the record's
    // file callbacks when it has an open callback, read whole to the reader's end), or a user sound
    // (kModeOpenUser: the record's length of PCM, read whole through the record's PCM callback
    // when it has one; with kModeCreateStream read while it plays instead, a decode block at a
    // time, on one channel at a time, the position callback told of every seek). WAV, Ogg Vorbis
    // and MPEG decode whole into 16-bit samples, streams included, except an MPEG or WAV stream
    // (the record's suggested type) through file callbacks: that one is decoded while it plays
    // from what the reader has so far, waits in place while a read brings nothing new and answers
    // kErrNotReady, ends at any other read of nothing, cannot seek, and is kErrNotReady to make
    // while its header (an MPEG's first frame header, a WAV's chunks up to "data") has not
    // arrived. Other encodings answer kErrFormat.
    virtual Result createSound(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound) = 0;
    virtual Result createDSP(const DSPDescription* description, DSP** dsp) = 0;
    // One of the kit's own units (AudioKitEffects.h): 3 low-pass, 5 high-pass, 6 echo,
    // 8 distortion, 12 chorus, 17 reverb; kErrInvalidParam for another type.
    virtual Result createDSPByType(int type, DSP** dsp) = 0;
    virtual Result createReverb(Reverb** reverb) = 0;
    // Index -1 takes a free channel.
    virtual Result playSound(int index, Sound* sound, bool paused, Channel** channel) = 0;
    // A channel whose sound is what the DSP writes into silence each block; the DSP must be in
    // no chain. The channel mixes like a 2D sound of the output's channels at the output rate.
    virtual Result playDSP(int index, DSP* dsp, bool paused, Channel** channel) = 0;
    virtual Result getDSPClock(unsigned* high, unsigned* low) = 0;
    virtual Result getChannelsPlaying(int* count) = 0;
    // The OpenAL device (ALCdevice*) of a device output; null for the others.
    virtual Result getOutputHandle(void** handle) = 0;
    // Manual output only: mixes frames into out (frames x output channels floats; may be null) and
    // moves the DSP clock by frames.
    virtual Result mix(unsigned frames, float* out) = 0;

    // Recording into a sound: mono samples in the sound's format at its default frequency, written
    // from its start as the mixer's clock moves; once the sound is full a looping recording goes
    // on from its start and any other stops. One recording per driver; releasing the sound or
    // closing the system stops it.
    virtual Result getRecordNumDrivers(int* count) = 0;
    // The name cut to nameLength - 1 bytes and terminated.
    virtual Result getRecordDriverInfo(int driver, char* name, int nameLength) = 0;
    virtual Result getRecordDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency) = 0;
    virtual Result recordStart(int driver, Sound* sound, bool loop) = 0;
    virtual Result recordStop(int driver) = 0;
    virtual Result isRecording(int driver, bool* recording) = 0;
    // The sample the recording writes next.
    virtual Result getRecordPosition(int driver, unsigned* position) = 0;

protected:
    virtual ~System() {}
};

// The kit's entry points.
Result System_Create(System** system);
// Only while no system exists; null callbacks go back to the C heap.
Result Memory_Initialize(void* pool, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, unsigned typeMask);
Result Debug_SetLevel(int level);
int Debug_GetLevel();

// Sets what the sound libraries read from the environment (their log level, the backends they try)
// and ALSA's error handler, once a process. The kit does it before it first opens a device; a
// program that starts threads calls it first, since changing the environment while another
// thread reads it (a graphics driver starting on a worker) can crash that thread.
void PrepareSoundLibraries();

// Opens the machine's default output device on a worker while the process starts: finding the
// sound server and its backend takes tens of milliseconds that the start need not wait for. The
// first device output takes that device, or its failure, in place of opening one. Asked for once a
// process; a device never taken is closed at exit.
void OpenOutputDeviceAhead();
// Waits for that worker if it still runs. The libraries it loads register exit handlers that
// would run while it may still be inside them, so a process that ends on purpose calls this first.
void FinishOutputDeviceAhead();

// Lets the tests put a stand-in behind the entry points above; null entries go back to the mixer.
struct KitEntryPoints
{
    Result (*systemCreate)(System**) = nullptr;
    Result (*memoryInitialize)(void*, int, MemoryAllocCallback, MemoryReallocCallback, MemoryFreeCallback, unsigned) = nullptr;
    Result (*debugSetLevel)(int) = nullptr;
};
void SetKitEntryPoints(const KitEntryPoints& entryPoints);

// Systems list these record drivers (not owned; they must outlive every system that lists them)
// in place of OpenAL's capture devices; null or 0 gives the devices back.
void SetRecordDrivers(RecordDriver* const* drivers, int count);

// The output a new system of the mixer starts with (kOutputAutoDetect unless set); lets a test
// program run every system it makes on the manual output.
void SetDefaultOutput(int output);
}
