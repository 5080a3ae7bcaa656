// The mixer behind the audio kit's interfaces: the system (its settings, output device and thread,
// sounds made, channels played and blocks mixed), and the kit's entry points. Sounds, DSP units,
// groups, reverbs, channels, recordings and the mixing of a block have files of their own.

#include "Platform/AudioKit/AudioKitMixerParts.h"

namespace AudioKit
{
namespace Mixer
{
// Null callbacks mean the C heap. KitAllocate and KitFree both consult these, so they may change
// only while no block from the earlier choice is still to be freed.
MemoryAllocCallback gAlloc = nullptr;
MemoryReallocCallback gRealloc = nullptr;
MemoryFreeCallback gFree = nullptr;
// The memory types the callbacks serve; a type with a bit outside this mask goes to the heap even
// when callbacks are installed.
unsigned gTypeMask = kMemoryAll;
// Counts systems from just before their allocation until just after their release;
// MixerMemoryInitialize refuses to run unless it is zero.
std::atomic<int> gSystems{0};
std::atomic<int> gDebugLevel{0};
int gDefaultOutput = kOutputAutoDetect;
// A null member leaves the mixer's own function in charge of that entry point.
KitEntryPoints gEntryPoints;
RecordDriver* gRecordDrivers[kMaxInstalledRecordDrivers] = {};
// -1 means that no list of drivers has been installed, which is also the state SetRecordDrivers
// returns to when given null or an empty list.
int gRecordDriverCount = -1;

// ---- system

Result MixerSystem::setOutput(int output)
{
    KIT_LOCK(*this);
    // The output is chosen once, in StartOutput, so a change while running is refused rather than
    // stored without effect.
    if (m_Initialised)
        return kErrInitialized;
    if (output != kOutputAutoDetect && output != kOutputNoSound && output != kOutputManual && output != kOutputDevice &&
        output != kOutputDeviceLoopback)
        return kErrInvalidParam;
    m_Output = output;
    return kOK;
}

// Before init this is the requested output. Afterwards it is the one in use, so a request for
// kOutputAutoDetect then reads as kOutputDevice or kOutputNoSound.
Result MixerSystem::getOutput(int* output)
{
    if (output == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *output = m_Initialised ? m_ActiveOutput : m_Output;
    return kOK;
}

// Devices are counted only for the outputs that may open one by default; the others report a
// single driver.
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
    // With no devices the count is 0, and std::max still lets driver 0 be chosen, so selecting the
    // default succeeds on a machine without sound hardware.
    if (driver < 0 || driver >= std::max(count, 1))
        return kErrInvalidParam;
    m_Driver = driver;
    return kOK;
}

// The answers are constants and no device is queried. Each out pointer may be null when the caller
// does not need that value.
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
    // A mode for which SpeakerModeChannels gives 0 is refused, because init may take the output
    // channel count from the mode and size its buffers by it.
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
    // init sizes the mixing buffers from the block length, so it must not change until the system
    // is closed.
    if (m_Initialised)
        return kErrInitialized;
    // Length is in frames, not bytes or samples: 1024 frames of stereo make 2048 floats. At least
    // two blocks are required.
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
    // Zero output channels is allowed and leaves the count to the speaker mode at init. The input
    // limit is what createSound later holds each sound's channel count against.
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
    // Before init this can be 0, meaning that the speaker mode decides; once running it is the
    // count the buffers were sized for.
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

// Works in two locked steps with StartOutput between them. The first builds all that a mix needs,
// the second either publishes the system as initialised or takes everything down again.
Result MixerSystem::init(int maxChannels, unsigned flags, void*)
{
    {
        KIT_LOCK(*this);
        if (m_Initialised)
            return kErrInitialized;
        if (maxChannels <= 0 || maxChannels > 4093)
            return kErrInvalidParam;
        m_InitFlags = flags;
        // An explicit channel count from setSoftwareFormat wins over the speaker mode.
        m_OutputChannels = m_RequestedOutputChannels != 0 ? m_RequestedOutputChannels : SpeakerModeChannels(m_SpeakerMode);
        // One voice for each playable channel. The table keeps this size until FreeEverything, so
        // a slot number stays a valid index while the system runs.
        m_Voices.assign(size_t(maxChannels), Voice{});
        // Room for one block of interleaved output, for example 1024 frames by 2 channels, 2048
        // floats. The other buffers copy this size, and it is why MixChunk must never be given
        // more than m_BlockFrames.
        m_Scratch.assign(size_t(m_BlockFrames) * size_t(m_OutputChannels), 0.0f);
        m_VoiceBuffer.assign(m_Scratch.size(), 0.0f);
        m_DSPVoiceIn.assign(m_Scratch.size(), 0.0f);
        m_DSPVoiceOut.assign(m_Scratch.size(), 0.0f);
        m_ReverbSend.assign(m_Scratch.size(), 0.0f);
        m_ReverbOut.assign(m_Scratch.size(), 0.0f);
        m_Master = KitNew<MixerGroup>(kMemoryNormal, *this, "master", true);
        if (m_Master == nullptr)
            return kErrMemory;
        // The master is listed with the other groups, so FreeEverything deletes it in the same
        // loop and MixChunk gathers voices for it like any group.
        m_Groups.push_back(m_Master);
        m_Master->m_Buffer.assign(m_Scratch.size(), 0.0f);
        m_Master->m_ChainBuffer.assign(m_Scratch.size(), 0.0f);
    }
    // The thread started here may call MixChunk at once, before m_Initialised is set. That works
    // because the master group and buffers already exist, and MixChunk looks at m_Master and not
    // at the flag.
    const Result started = StartOutput();
    KIT_LOCK(*this);
    if (started != kOK)
    {
        // Since m_Initialised is still false, clearing the half-built state lets the caller try
        // init again, perhaps with another output.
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

// Picks the way blocks get mixed: a timed thread for no sound, a feeding thread for a device, and
// no thread for manual output, where the caller's mix() does the work. Detection changes only the
// local value, so m_Output keeps the request and a later init detects afresh.
Result MixerSystem::StartOutput()
{
    int output = m_Output;
    if (output == kOutputNoSound || output == kOutputManual)
    {
        m_ActiveOutput = output;
        if (output == kOutputNoSound)
            m_Thread = KeptStackThread([this] { RunOutputThread(); });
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
    m_Thread = KeptStackThread([this] { RunOutputThread(); });
    return kOK;
}

// Does nothing for parts that were never started, so it suits manual output and repeated closes
// alike. The thread is joined before the device goes, because the thread feeds that device.
void MixerSystem::StopOutput()
{
    if (m_Thread.joinable())
    {
        {
            // The flag is set under the lock the thread waits with. Otherwise the change could
            // fall between the thread's test and its sleep, and the wake would be missed until the
            // wait timed out.
            std::lock_guard<std::mutex> lock(m_ThreadLock);
            m_StopThread = true;
        }
        m_ThreadWake.notify_all();
        m_Thread.join();
    }
    // Cleared so that a thread started by a later init does not end on its first test.
    m_StopThread = false;
    if (m_Device != nullptr)
    {
        // Destroyed by hand and returned through KitFree, so the block goes back by way of the
        // kit's own allocator choice.
        m_Device->~DeviceOutput();
        KitFree(m_Device, kMemoryNormal);
        m_Device = nullptr;
    }
}

// A plain function for the device's callback; the context is the system that RunOutputThread
// passed to Feed.
void MixerSystem::MixForDevice(void* context, unsigned frames, float* out)
{
    static_cast<MixerSystem*>(context)->MixChunk(frames, out);
}

// The no-sound output keeps the clock at the pace of real time; the device output keeps the
// source's queue full. Neither depends on how late the thread wakes: each turn catches up.
void MixerSystem::RunOutputThread()
{
    // At 48000 Hz a block of 1024 frames lasts 21333 microseconds. The rounding does no harm to
    // the pace, since the frames due are worked out from the total time elapsed.
    const auto blockTime = std::chrono::microseconds(int64_t(m_BlockFrames) * 1000000 / m_Rate);
    const auto begin = std::chrono::steady_clock::now();
    uint64_t mixed = 0;
    std::unique_lock<std::mutex> lock(m_ThreadLock);
    while (!m_StopThread)
    {
        // The thread lock is dropped while mixing so that StopOutput can set the flag without
        // waiting for a block to finish.
        lock.unlock();
        if (m_Device != nullptr)
            m_Device->Feed(&MixerSystem::MixForDevice, this);
        else
        {
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
            const uint64_t due = uint64_t(elapsed.count()) * uint64_t(m_Rate) / 1000000u;
            // Only whole blocks are mixed and the rest stays owed. At 48000 Hz after 50 ms, 2400
            // frames are due: two blocks of 1024 make 2048, and the other 352 count towards the
            // next turn.
            while (mixed + m_BlockFrames <= due)
            {
                MixChunk(m_BlockFrames, nullptr);
                mixed += m_BlockFrames;
            }
        }
        lock.lock();
        // A device is visited twice in each block's time, so its queue is topped up before a whole
        // block has run out. The predicate ends the wait early when a stop is asked for.
        m_ThreadWake.wait_for(lock, m_Device != nullptr ? blockTime / 2 : blockTime, [this] { return m_StopThread; });
    }
    lock.unlock();
    // Called on this thread, as its last act and before StopOutput's join returns, while the
    // device still exists.
    if (m_Device != nullptr)
        m_Device->LeaveThread();
}

// Expects the lock to be held and the output stopped or never started. Every object the system
// made is deleted here, so pointers callers still hold to its sounds, groups, units, reverbs and
// channels are dead afterwards.
void MixerSystem::FreeEverything()
{
    // Recordings end first because each may refer to a sound that is deleted further down.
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
    // Already deleted in the loop above, as it is one of m_Groups. The null tells MixChunk that
    // there is nothing to mix.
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
    // Must come before the lock is taken: the output thread locks the system in MixChunk, and
    // joining it while holding that lock would never finish.
    StopOutput();
    KIT_LOCK(*this);
    FreeEverything();
    m_Initialised = false;
    return kOK;
}

Result MixerSystem::release()
{
    // Closing an uninitialised system is harmless, so release may be called whether or not init
    // succeeded.
    close();
    KitDelete(this, kMemoryNormal);
    // The count falls only after the memory is back, so the allocator cannot be exchanged while
    // this system's block still has to be freed. No member may be touched from here on.
    KitSystemReleased();
    return kOK;
}

// Mixing is driven by the output thread or by mix(), so there is no work to do here beyond
// reporting whether the system is running.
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
    // The distance factor must be above zero, while a Doppler or rolloff scale of zero is
    // accepted.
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
    // There is one listener, number 0.
    if (listener != 0)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    // This order is the layout of m_Listener: position, velocity, forward, up. MixChunk reads
    // index 0 as the position. A null pointer leaves that part as it was, so a caller can move the
    // listener without restating the rest.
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
    // Before init the caller receives a null group together with the error.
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
    // Sized like the system's own block, so a group made at any time can hold a full block without
    // allocating during a mix.
    made->m_Buffer.assign(m_Scratch.size(), 0.0f);
    made->m_ChainBuffer.assign(m_Scratch.size(), 0.0f);
    // New groups hang under the master. Both links are needed: ReleaseGroup uses the parent to
    // find a new home for voices and children, and the child list to unhook the group.
    made->m_Parent = m_Master;
    m_Master->m_Children.push_back(made);
    m_Groups.push_back(made);
    *group = made;
    return kOK;
}

// User sounds and raw samples in memory are built here, as their format comes from info.
// Everything else, raw data in files included, goes to CreateDecodedSound.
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
    // Neither memory nor a user callback says how long the data is, so info must supply it.
    // CreateDecodedSound relies on this test when it reads info->length.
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
    // A trailing part of a frame is dropped. For 16-bit stereo a frame is 4 bytes, so 176402 bytes
    // give 44100 frames and leave 2 bytes unused; fewer than 4 bytes give none and are refused.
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
            // NewSound has already put the sound in m_Sounds, so it must leave through
            // ReleaseSound and not by a bare delete.
            ReleaseSound(*made);
            return kErrMemory;
        }
        MixerSound::Stream& stream = *made->m_Stream;
        stream.read = info->pcmReadCallback;
        stream.setPosition = info->pcmSetPositionCallback;
        // The decode block in bytes of PCM; a whole number of frames, at least one.
        const unsigned blockBytes = info->decodeBufferSize != 0 ? info->decodeBufferSize : 16384;
        // The default 16384 bytes hold 4096 frames of 16-bit stereo. A sound of 1000 frames gets a
        // block of 1000 instead, and a block size smaller than one frame is raised to one.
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
        // Zeroed first, so bytes the callback does not write, or a missing callback, leave zeros.
        // The callback runs with the system locked and receives the sound before createSound has
        // returned it.
        pcm.assign(size_t(frames) * frameBytes, 0);
        // A user sample is read whole, once, while it is made.
        if (info->pcmReadCallback != nullptr)
            info->pcmReadCallback(made, pcm.data(), unsigned(pcm.size()));
        source = pcm.data();
    }
    // The samples are copied even for kModeOpenMemoryPoint, so the sound keeps no pointer into the
    // caller's block. m_Data counts samples over all channels, and so the product covers whole
    // frames only.
    made->m_Native.assign(source, source + made->m_Data.size() * size_t(bytes));
    made->Convert(0, made->m_Native.size());
    *sound = made;
    return kOK;
}

// Gathers the whole encoded source into one range of bytes, from memory, callbacks or disk, then
// decodes it to 16-bit samples. Streams of MPEG or WAV through callbacks branch off to
// CreateFileStream. Called with the lock held.
Result MixerSystem::CreateDecodedSound(const char* nameOrData, unsigned mode, const CreateSoundInfo* info, Sound** sound)
{
    const bool memory = (mode & (kModeOpenMemory | kModeOpenMemoryPoint)) != 0;
    KitVector<unsigned char, kMemoryStreamFile> file;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(nameOrData);
    size_t size = memory ? info->length : 0;
    // A stream of a file that is still arriving plays what is there and waits for the rest.
    if (!memory && info != nullptr && info->fileOpen != nullptr && (mode & kModeCreateStream) != 0 &&
        (info->suggestedSoundType == kSoundTypeMPEG || info->suggestedSoundType == kSoundTypeWAV))
        return CreateFileStream(nameOrData, mode, *info, sound);
    if (!memory && info != nullptr && info->fileOpen != nullptr)
    {
        // The file offset is applied inside this call, so it must not be added again here as it is
        // for a file from disk.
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
        // An offset equal to the size passes and leaves no bytes for the decoder. With a file of
        // 800 bytes, offset 100 and length 1000, the range is the 700 bytes that exist.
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
    // Samples are interleaved, so 88200 of them in stereo are 44100 frames.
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

// Opens the caller's file and reads only until the format is known. Until the source is handed to
// the sound's stream, this function owns it, and each early return has to delete it.
Result MixerSystem::CreateFileStream(const char* name, unsigned mode, const CreateSoundInfo& info, Sound** sound)
{
    if (info.fileRead == nullptr)
        return kErrInvalidParam;
    StreamSource* source = KitNew<StreamSource>(kMemoryStreamDecode);
    if (source == nullptr)
        return kErrMemory;
    source->userData = info.userData;
    // The callback may replace userData, and the source keeps the replacement. The sound itself is
    // given the original from info.
    Result result = info.fileOpen(name, (mode & kModeUnicode) != 0 ? 1 : 0, &source->expectedBytes, &source->handle, &source->userData);
    if (result != kOK)
    {
        KitDelete(source, kMemoryStreamDecode);
        return result;
    }
    // Filled in once the open has succeeded; a failed open deletes the source without them.
    source->read = info.fileRead;
    source->close = info.fileClose;
    const int type = info.suggestedSoundType;
    if (type == kSoundTypeWAV)
        source->feed = KitNew<WAVFeed>(kMemoryStreamDecode);
    else
        source->feed = KitNew<MPEGFeed>(kMemoryStreamDecode);
    if (source->feed == nullptr || !source->feed->Valid())
    {
        KitDelete(source, kMemoryStreamDecode);
        return kErrInternal;
    }
    // The format comes with the first frame's header (a WAV's with its data chunk's); until it
    // has arrived there is no sound. No frame is decoded before the format is announced, so the
    // scratch block loses nothing.
    unsigned char scratch[64];
    StreamFeed::Step step = StreamFeed::kNeedMore;
    size_t written = 0;
    // ReadMore is called only while the feed wants more, so reading stops at the header. A false
    // result ends the loop, whether the file is over or the rest has not arrived yet.
    while (step == StreamFeed::kNeedMore && source->ReadMore())
        step = source->feed->Decode(scratch, sizeof scratch, written);
    if (step != StreamFeed::kFormat)
    {
        // Bytes that may still become a header wait for more; anything else is not the encoding.
        const Result why = step == StreamFeed::kNeedMore && !source->ended ? kErrNotReady : kErrFormat;
        // Nothing is kept for a later attempt: a caller that retries after kErrNotReady has its
        // file opened again from the start.
        KitDelete(source, kMemoryStreamDecode);
        return why;
    }
    const int channels = source->feed->Channels();
    if (channels > m_MaxInputChannels)
    {
        KitDelete(source, kMemoryStreamDecode);
        return kErrTooManyChannels;
    }
    // The length, until the end is met, from the file's size and what the header says: a caller
    // asking for it while the file arrives gets an estimate.
    const uint64_t estimate = source->feed->EstimateFrames(source->expectedBytes);
    // The frame count is held to what 32 bits can carry, since the estimate is 64 bits wide.
    MixerSound* made = NewSound(mode, type == kSoundTypeWAV ? kSoundTypeWAV : kSoundTypeMPEG, kFormatPCM16, channels,
                                source->feed->Frequency(),
                                unsigned(std::min<uint64_t>(estimate, 0xFFFFFFFFu)), source->expectedBytes, info.userData);
    if (made == nullptr)
    {
        KitDelete(source, kMemoryStreamDecode);
        return kErrMemory;
    }
    made->m_Data.clear();
    made->m_Stream = KitNew<MixerSound::Stream>(kMemoryStreamDecode);
    if (made->m_Stream == nullptr)
    {
        KitDelete(source, kMemoryStreamDecode);
        // The source is deleted separately because the sound has no stream yet to hold it.
        ReleaseSound(*made);
        return kErrMemory;
    }
    MixerSound::Stream& stream = *made->m_Stream;
    stream.source = source;
    // Decoded samples are 16 bits, so a stereo frame is 4 bytes and the default block holds 4096
    // frames. The sound's length does not cap the block as it does for user streams, because here
    // it is only an estimate.
    const unsigned frameBytes = unsigned(channels) * 2u;
    const unsigned blockBytes = info.decodeBufferSize != 0 ? info.decodeBufferSize : 16384;
    stream.blockFrames = std::max(1u, blockBytes / frameBytes);
    stream.block.assign(size_t(stream.blockFrames) * frameBytes, 0);
    stream.decoded.assign(size_t(stream.blockFrames) * size_t(channels), 0.0f);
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
    // Recorded as a result and not returned at once, so that the file just opened still reaches
    // fileClose below.
    if (info.fileRead == nullptr)
        result = kErrInvalidParam;
    // The size is only a hint to save regrowth; what the reads deliver decides the length.
    out.reserve(expected);
    unsigned char chunk[16384];
    while (result == kOK)
    {
        unsigned read = 0;
        result = info.fileRead(handle, chunk, sizeof chunk, &read, userData);
        // Bytes are kept before the result is looked at, because the last read may deliver data
        // along with kErrFileEOF. A file of 20000 bytes may come as 16384 and then 3616 with the
        // end reported. The minimum stops a reported count from running past the chunk.
        out.insert(out.end(), chunk, chunk + std::min<size_t>(read, sizeof chunk));
        if (result == kErrFileEOF || (result == kOK && read == 0))
        {
            result = kOK;
            break;
        }
    }
    // Runs after a failed read as well, since the open succeeded.
    if (info.fileClose != nullptr)
        info.fileClose(handle, userData);
    // The offset is cut off after the whole file has been read, so the callbacks need no way to
    // seek.
    if (result == kOK && info.fileOffset != 0)
    {
        if (info.fileOffset > out.size())
            return kErrFileEOF;
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(info.fileOffset));
    }
    return result;
}

// The new sound joins m_Sounds before it is filled, so a caller that fails later must undo it with
// ReleaseSound. The frame count must already be free of partial frames, as m_Data gets one element
// for each frame and channel.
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
    // Made first, so a type that NewEffect does not know fails before any unit is listed. The
    // effect is built for the running rate and channel count.
    Effect* effect = NewEffect(type, m_Rate, m_OutputChannels);
    if (effect == nullptr)
        return kErrInvalidParam;
    MixerDSP* made = KitNew<MixerDSP>(kMemoryNormal, *this, DSPDescription());
    if (made == nullptr)
    {
        // No unit took the effect over, so it has to be deleted here.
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
    // MixChunk passes over a reverb whose effect is null.
    made->m_Effect = NewEffect(17, m_Rate, m_OutputChannels);
    made->ApplyProperties();
    m_Reverbs.push_back(made);
    *reverb = made;
    return kOK;
}

// With -1 the first idle voice is taken and nothing is interrupted; any other index claims that
// voice and stops what it plays. Given 32 voices with 0 to 2 busy, -1 yields 3, 1 stops voice 1
// and yields it, and 32 is refused. On failure the return value is no valid slot, so the result
// must be checked first.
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

// The handle stores the slot together with its present generation, the kind of pair LiveVoice
// takes to find a playback. It stays in m_Handles after its sound has stopped, until
// FreeEverything deletes it.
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
    // The pointer is only compared, never followed, so a sound that was released or belongs to
    // another system is refused. This also makes the cast to MixerSound below valid.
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
    // MixChunk takes the same lock, so the voice is complete when the mixer first sees it. It can
    // be mixed before the caller gets the handle; starting paused gives time to set volume or
    // group.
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
    // A unit that belongs to a group is already processed there and cannot also be a channel's
    // source.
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
    // A unit has no rate or length of its own, so the voice runs at the mixer's rate, as a looping
    // 2D sound.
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

// The clock counts frames in 64 bits and is returned in halves under one lock, so they belong
// together. A clock of 4294967301 gives high 1 and low 5.
Result MixerSystem::getDSPClock(unsigned* high, unsigned* low)
{
    if (high == nullptr || low == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *high = unsigned(m_Clock >> 32);
    *low = unsigned(m_Clock & 0xFFFFFFFFu);
    return kOK;
}

// Paused voices are counted too, because the test is whether a voice is taken and not whether it
// is heard.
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

// Lets the caller drive the mixer, for the manual output alone, since with the others the thread
// advances the clock. A null out still mixes and moves time on, but discards the samples.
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
        // Requests are cut to the size of the block buffers: with blocks of 1024, 2500 frames
        // become 1024, 1024 and 452. The lock is taken anew for each chunk, so other calls can get
        // in between.
        const unsigned chunk = std::min(frames, m_BlockFrames);
        MixChunk(chunk, out);
        if (out != nullptr)
            out += size_t(chunk) * channels;
        frames -= chunk;
    }
    return kOK;
}

// Mixes one block of at most m_BlockFrames frames. Reverb weights are settled first, then voices
// are sorted to their groups, then the group tree is mixed from the master, and the reverbs are
// added last. The lock is held throughout, so nothing is released in mid-block.
void MixerSystem::MixChunk(unsigned frames, float* out)
{
    KIT_LOCK(*this);
    const size_t samples = size_t(frames) * size_t(m_OutputChannels);
    // Without a master there is silence, yet the clock and recordings still advance by the frames
    // asked for.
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
        // Full weight up to the inner distance, falling evenly to nothing at the outer. With
        // distances 10 and 30 and the listener at 15, the weight is 15 / 20 = 0.75. The division
        // is reached only when the distance lies strictly between the two, so the divisor is above
        // zero.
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
    // These pointers hold for this block only; the lists are cleared and rebuilt on the next one.
    for (Voice& voice : m_Voices)
        if (voice.inUse && voice.group != nullptr)
            voice.group->m_BlockVoices.push_back(&voice);
    MixGroup(*m_Master, frames, 1.0f, m_Scratch.data());
    if (m_ReverbHeard)
        for (MixerReverb* reverb : m_Reverbs)
        {
            if (reverb->m_Weight <= 0.0f)
                continue;
            // Every audible reverb takes the same send as input, and their outputs add up, each by
            // its own weight. The send must therefore be complete, which is why this follows
            // MixGroup.
            reverb->m_Effect->Process(m_ReverbSend.data(), m_ReverbOut.data(), frames, m_OutputChannels);
            for (size_t i = 0; i < samples; ++i)
                m_Scratch[i] += m_ReverbOut[i] * reverb->m_Weight;
        }
    if (out != nullptr)
        std::copy(m_Scratch.begin(), m_Scratch.begin() + std::ptrdiff_t(samples), out);
    // Moved on only after the block is mixed, so while mixing the clock stands at the block's
    // first frame.
    m_Clock += frames;
    PumpRecordings(frames);
}

// Recordings and voices that refer to the sound are ended before it is deleted, so neither the mix
// nor a recording meets a dead pointer. It takes no lock itself; createSound calls it with the
// lock held.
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

// Releasing a group does not silence it: its voices and child groups move up to the parent. The
// group must not be the master, whose parent would come out as itself.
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
    // The units outlive the group. Clearing the link lets playDSP accept them again.
    for (MixerDSP* dsp : group.m_DSPs)
        dsp->m_Group = nullptr;
    auto& siblings = parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &group), siblings.end());
    m_Groups.erase(std::remove(m_Groups.begin(), m_Groups.end(), &group), m_Groups.end());
    KitDelete(&group, kMemoryNormal);
}

// A unit can be the source of a channel or part of a group, so both uses are ended before it is
// deleted.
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
    // Taken off the list first, as MixChunk walks it for each block.
    m_Reverbs.erase(std::remove(m_Reverbs.begin(), m_Reverbs.end(), &reverb), m_Reverbs.end());
    KitDelete(&reverb, kMemoryNormal);
}

Result MixerSystemCreate(System** system)
{
    if (system == nullptr)
        return kErrInvalidParam;
    // Counted before the allocation, so the allocator is already fixed when the system's memory is
    // taken; a failed allocation gives the count back.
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
    // A block must return to the allocator it came from, so the choice is closed while any system
    // exists.
    if (gSystems.load() != 0)
        return kErrInitialized;
    // A fixed pool is not offered: the kit's memory always comes from the callbacks or the heap.
    if (pool != nullptr || poolLength != 0)
        return kErrUnsupported;
    // Allocation and freeing come as a pair or not at all, as a block from one side could not be
    // returned through the other. Two nulls bring back the heap.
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
} // namespace Mixer
} // namespace AudioKit

namespace AudioKit
{
void* KitAllocate(size_t size, unsigned type)
{
    // All bits of the type must be in the mask. With mask 0x3, type 0x1 goes to the callback,
    // while type 0x6 goes to the heap because 0x4 is not covered.
    if (Mixer::gAlloc != nullptr && (type & Mixer::gTypeMask) == type && size <= 0xFFFFFFFFu)
        return Mixer::gAlloc(unsigned(size), type, "AudioKit");
    // At least one byte is asked for, since malloc(0) may return null, which callers would take
    // for a failed allocation.
    return std::malloc(size != 0 ? size : 1);
}

void KitFree(void* block, unsigned type)
{
    if (block == nullptr)
        return;
    // The type must be the one given at allocation, because the same mask test decides here
    // whether the callback or the heap gets the block back.
    if (Mixer::gFree != nullptr && (type & Mixer::gTypeMask) == type)
        Mixer::gFree(block, type, "AudioKit");
    else
        std::free(block);
}

void KitSystemMade()
{
    ++Mixer::gSystems;
}

void KitSystemReleased()
{
    --Mixer::gSystems;
}

// A function installed through SetKitEntryPoints takes the call; otherwise the mixer's own does.
// The other replaceable entry points choose in the same way.
Result System_Create(System** system)
{
    return (Mixer::gEntryPoints.systemCreate != nullptr ? Mixer::gEntryPoints.systemCreate : &Mixer::MixerSystemCreate)(system);
}

Result Memory_Initialize(void* pool, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, unsigned typeMask)
{
    return (Mixer::gEntryPoints.memoryInitialize != nullptr ? Mixer::gEntryPoints.memoryInitialize
                                                     : &Mixer::MixerMemoryInitialize)(pool, poolLength, alloc, realloc, free, typeMask);
}

Result Debug_SetLevel(int level)
{
    return (Mixer::gEntryPoints.debugSetLevel != nullptr ? Mixer::gEntryPoints.debugSetLevel : &Mixer::MixerDebugSetLevel)(level);
}

int Debug_GetLevel()
{
    return Mixer::gDebugLevel.load();
}

void SetKitEntryPoints(const KitEntryPoints& entryPoints)
{
    Mixer::gEntryPoints = entryPoints;
}

// Copies the pointers and not the drivers, so the drivers must outlive their use here. A list
// longer than kMaxInstalledRecordDrivers is cut to that length, and its later entries are ignored.
void SetRecordDrivers(RecordDriver* const* drivers, int count)
{
    Mixer::gRecordDriverCount = -1;
    if (drivers == nullptr || count <= 0)
        return;
    Mixer::gRecordDriverCount = std::min(count, Mixer::kMaxInstalledRecordDrivers);
    for (int i = 0; i < Mixer::gRecordDriverCount; ++i)
        Mixer::gRecordDrivers[i] = drivers[i];
}

void SetDefaultOutput(int output)
{
    Mixer::gDefaultOutput = output;
}
} // namespace AudioKit
