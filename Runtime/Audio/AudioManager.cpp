/*
 * Owns the audio kit's system and the four channel groups under its master. AwakeAfterLoad opens
 * the system; each Update then starts scheduled sources, updates listeners, playing sources and
 * zones, and ends with the kit's own update. Sources wait in the pending list and then sit in the
 * playing or the paused one; SetPause moves them between these two and keeps an offset so that DSP
 * time stands still. A change of sample rate or speaker mode closes the kit and rebuilds sounds,
 * script filters and reverbs on the same system object. The last part records from microphones
 * into clips.
 */
#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferManager.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/UTF8Conversion.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

using namespace AudioKit;

namespace
{
const int kRigidbodyClassID = 54;
const int kMaxVirtualChannels = 100;
const unsigned kStreamBufferBytes = 64000;
const int kOutputSampleFormat = kFormatPCM16;
const int kOutputMaxInputChannels = 8;
const int kOutputResampler = 1;
const unsigned kNamedByPathMask = 0x11000C00;
const TransferMetaFlags kManagerSettingMetaFlags = 0x800;

// The platform record the kit's init takes beside its flags: the audio-session category and two
// switches, as the device kit expects them.
struct ExtraDriverData
{
    // The kit reads this record by its layout, 8 bytes in all, so the order and the widths of the
    // fields must stay.
    int32_t sessionCategory;
    uint8_t mixWithOthers;
    uint8_t duckOthers;
    uint8_t reserved[2];
};

void* AudioKitAlloc(unsigned size, unsigned type, const char*)
{
    // Aligned to 16 bytes here and in the realloc below, so a block keeps its alignment when it
    // grows.
    return VARAV_MALLOC_ALIGNED(AudioKitMemoryLabel(type), size, 16);
}

void* AudioKitRealloc(void* block, unsigned size, unsigned type, const char*)
{
    return VARAV_REALLOC_ALIGNED(AudioKitMemoryLabel(type), block, size, 16);
}

void AudioKitFree(void* block, unsigned type, const char*)
{
    VARAV_FREE(AudioKitMemoryLabel(type), block);
}

AudioSource* SourceOf(AudioListNode* node)
{
    return static_cast<AudioSource*>(node->owner);
}

AudioSourcePlayback& PlaybackOf(AudioListNode* node)
{
    return SourceOf(node)->GetPlayback();
}

// Listener and zone nodes are owned by their behaviours; a member may leave its list meanwhile.
template <class Function>
void ForEachOwner(AudioListNode& list, Function function)
{
    // The list is a ring whose head is the list object itself; in an empty one next points back at
    // the head and the loop does not run.
    for (AudioListNode* node = list.next; node != &list;)
    {
        // Read before the call, since function may unlink this node. The saved neighbour must
        // still be in the list when the call returns.
        AudioListNode* next = node->next;
        function(*static_cast<Behaviour*>(node->owner));
        node = next;
    }
}

template <class Function>
void ForEachSource(AudioListNode& list, Function function)
{
    for (AudioListNode* node = list.next; node != &list;)
    {
        AudioListNode* next = node->next;
        function(*SourceOf(node));
        node = next;
    }
}
}

MemoryLabel AudioKitMemoryLabel(unsigned type)
{
    // Only the low 16 bits choose the label; higher bits are dropped before matching. A kind with
    // no case of its own is counted under the general label.
    switch (type & 0xFFFFu)
    {
    case kMemoryStreamFile:
    case kMemoryStreamDecode:
        return kMemFMODStream;
    case kMemorySampleData:
        return kMemFMODSample;
    case kMemoryDSPBuffer:
        return kMemFMODExtraDSP;
    default:
        return kMemFMOD;
    }
}

bool AudioSourcePlayback::IsPlaying() const
{
    bool playing = false;
    if (channel != nullptr)
        channel->isPlaying(&playing);
    // The kit still counts a paused channel as playing, so the flag of this object has to be
    // tested as well. Without a channel the answer is false.
    return playing && !paused;
}

void AudioSourcePlayback::Pause()
{
    // Set even without a channel: ProcessScheduledSources reads the flag, so a source paused
    // before its start is held back there.
    paused = true;
    if (channel != nullptr)
        channel->setPaused(true);
}

void AudioSourcePlayback::Resume()
{
    paused = false;
    if (channel != nullptr)
        channel->setPaused(false);
}

void AudioSourcePlayback::ShiftScheduledTimes(uint64_t delta)
{
    if (channel == nullptr)
        return;
    // Delays are absolute DSP clock values, and that clock runs on during a pause. Start and end
    // move by the same delta, which keeps the length between them.
    const int types[2] = {kDelayStart, kDelayEnd};
    const bool flagged[2] = {hasScheduledStart, hasScheduledEnd};
    for (int i = 0; i < 2; ++i)
    {
        unsigned high = 0, low = 0;
        if (!flagged[i] || channel->getDelay(types[i], &high, &low) != kOK)
            continue;
        // Joined to 64 bits before adding, so that a carry out of the low half is kept: high 0,
        // low 0xFFFFFFF0 plus 0x20 becomes high 1, low 0x10.
        const uint64_t moved = (uint64_t(high) << 32 | low) + delta;
        channel->setDelay(types[i], unsigned(moved >> 32), unsigned(moved & 0xFFFFFFFFu));
    }
}

void AudioSourcePlayback::Cleanup()
{
    if (channel != nullptr)
        channel->stop();
    // The handle is of no use after the stop, and both flags describe delays set on that channel,
    // so they go with it.
    channel = nullptr;
    hasScheduledStart = hasScheduledEnd = false;
}

IMPLEMENT_OBJECT_CLASS(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

// The listener-wide settings the kit takes as they stand.
const StoredFieldRange kAudioManagerRanges[] = {
    StoredFromTo("m_Volume", 0.0, 1e3, 1.0),
    StoredFromTo("Rolloff Scale", 0.0, 1e4, 1.0),
    StoredFromTo("Doppler Factor", 0.0, 1e4, 1.0),
    StoredBetween("m_SpeedOfSound", 0.0, 1e6, 347.0),
};
REGISTER_STORED_FIELD_RANGES(AudioManager, kAudioManagerRanges)

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Volume(1.0f), m_CurrentVolume(1.0f), m_RolloffScale(1.0f), m_IsPaused(false),
      m_SpeedOfSound(347.0f), m_DopplerFactor(1.0f), m_DefaultSpeakerMode(kSpeakerModeStereo),
      m_AppliedSpeakerMode(kSpeakerModeStereo), m_DriverCaps(0), m_DriverSpeakerMode(kSpeakerModeStereo), m_DSPBufferSize(0),
      m_DisableAudio(false), m_LastErrorCode(0), m_PauseOffset(0), m_PausedClock(0), m_System(nullptr), m_MasterGroup(nullptr),
      m_FXIgnoreVolume(nullptr), m_FXUseVolume(nullptr), m_NoFXIgnoreVolume(nullptr), m_NoFXUseVolume(nullptr),
      m_ScriptBufferManager(nullptr)
{
}

AudioManager::~AudioManager()
{
    // Users of the system let go first, then the system itself is released. Elsewhere it is only
    // closed and kept for the next InitAudioKit.
    CloseAudioKit();
    if (m_System != nullptr)
        m_System->release();
    m_System = nullptr;
    // The list heads are members of this manager, while the nodes belong to sources, listeners and
    // zones that may outlast it.
    for (AudioListNode* list : {&m_PlayingSources, &m_PausedSources, &m_PendingSources, &m_Listeners, &m_ReverbZones})
        list->Clear();
}

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", kManagerSettingMetaFlags);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    bool middleFields = true;
    // The platform is asked of the binary writer alone, so the test is compiled for that type
    // only. For two targets the four middle fields are left out of the written data. The order of
    // the Transfer calls is the stored layout and must not change.
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
        middleFields = transfer.GetTargetPlatform() != 18 && transfer.GetTargetPlatform() != 20;
    if (middleFields)
    {
        transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
        transfer.Transfer(m_DopplerFactor, "Doppler Factor");
        transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    }
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

void AudioManager::RecordError(Result result)
{
    // Kept for callers that get only a null back: PlaySound and the sound creators record the
    // error here without logging it.
    m_LastErrorText = ErrorText(result);
    m_LastErrorCode = result;
}

bool AudioManager::CheckAudioKitResult(Result result, const char* message)
{
    if (result == kOK)
        return true;
    RecordError(result);
    ErrorString(std::string(message) + m_LastErrorText);
    return false;
}

// Stops at the first failure and answers false. A failure after System_Create leaves m_System set
// while groups may still be null, which is why the users of a group test it first.
bool AudioManager::InitAudioKit()
{
    const std::string level = GetCommandLineValue("fmoddebuglevel");
    Debug_SetLevel(level.empty() ? 0 : std::atoi(level.c_str()));
    if (m_System == nullptr)
    {
        // The allocators must be in place before the kit makes its first object. They are
        // installed once: after a close m_System is still set and this block is skipped.
        Memory_Initialize(nullptr, 0, &AudioKitAlloc, &AudioKitRealloc, &AudioKitFree, kMemoryAll);
        System* system = nullptr;
        if (!CheckAudioKitResult(System_Create(&system), "FMOD failed to initialize ... "))
            return false;
        m_System = system;
    }
    if (!InitOutput())
        return false;
    if (!CheckAudioKitResult(m_System->setStreamBufferSize(kStreamBufferBytes, kTimeUnitRawBytes), "FMOD failed to initialize ... "))
        return false;
    if (!CheckAudioKitResult(m_System->setCallback(&AudioManager::DeviceListChanged), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckAudioKitResult(m_System->set3DRolloffCallback(&AudioSourceRolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;

    const char* const kGroupMessage = "FMOD failed to setup channel groups ... ";
    if (!CheckAudioKitResult(m_System->getMasterChannelGroup(&m_MasterGroup), kGroupMessage))
        return false;
    ChannelGroup** const groups[4] = {&m_FXIgnoreVolume, &m_FXUseVolume, &m_NoFXIgnoreVolume, &m_NoFXUseVolume};
    const char* const names[4] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
    for (int i = 0; i < 4; ++i)
        if (!CheckAudioKitResult(m_System->createChannelGroup(names[i], groups[i]), kGroupMessage))
            return false;
    // A child's sound passes through its parent. A filter on FX_IgnoreVol is therefore heard on
    // both FX groups, while a volume set on FX_UseVol leaves sounds placed directly on
    // FX_IgnoreVol alone. The NoFX pair has the same shape but gets no listener filters.
    if (!CheckAudioKitResult(m_MasterGroup->addGroup(m_FXIgnoreVolume), kGroupMessage) ||
        !CheckAudioKitResult(m_FXIgnoreVolume->addGroup(m_FXUseVolume), kGroupMessage) ||
        !CheckAudioKitResult(m_MasterGroup->addGroup(m_NoFXIgnoreVolume), kGroupMessage) ||
        !CheckAudioKitResult(m_NoFXIgnoreVolume->addGroup(m_NoFXUseVolume), kGroupMessage))
        return false;
    // Replaces the mode that InitOutput may have lowered to the driver's reach. AwakeAfterLoad and
    // SetSpeakerMode compare with this value; with the lowered one, an unchanged setting would
    // reload the kit on each comparison.
    m_AppliedSpeakerMode = m_DefaultSpeakerMode;
    return true;
}

bool AudioManager::InitOutput()
{
    int drivers = 0;
    if (!CheckAudioKitResult(m_System->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without a driver goes on with the silent output instead of failing here.
    if (drivers == 0 && !CheckAudioKitResult(m_System->setOutput(kOutputNoSound), "FMOD failed to initialize nosound device ... "))
        return false;

    int driver = 0;
    m_System->getDriver(&driver);
    unsigned caps = 0;
    int speakerMode = kSpeakerModeStereo;
    if (!CheckAudioKitResult(m_System->getDriverCaps(driver, &caps, nullptr, &speakerMode), "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverCaps = int(caps);
    m_DriverSpeakerMode = speakerMode;

    // Matrixed surround plays on any driver; other modes only as far as the driver reaches.
    const int mode = m_DefaultSpeakerMode == kSpeakerModeMatrixStereo || m_DriverSpeakerMode >= m_DefaultSpeakerMode
                         ? m_DefaultSpeakerMode
                         : m_DriverSpeakerMode;
    m_AppliedSpeakerMode = mode;
    // Set before init, like the block size below, because the kit fixes its output there. A
    // refused mode is tried once more as stereo, and only a second refusal ends the start.
    Result result = m_System->setSpeakerMode(mode);
    if (result != kOK)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        result = m_System->setSpeakerMode(kSpeakerModeStereo);
    }
    if (!CheckAudioKitResult(result, "FMOD failed to set speaker mode ... "))
        return false;

    const unsigned flags = HasCommandLineArgument("fmodprofiler") ? unsigned(kInitEnableProfile) : 0u;

    ExtraDriverData extra = {};
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    const bool overrideMusic = settings != nullptr && settings->overrideIPodMusic;
    const bool forRecording = settings != nullptr && settings->prepareIOSForRecording;
    // Recording wins when both settings are on. Without loaded settings both count as off, which
    // gives category 1 with duckOthers set.
    extra.sessionCategory = forRecording ? 4 : overrideMusic ? 2 : 1;
    extra.mixWithOthers = 0;
    extra.duckOthers = overrideMusic ? 0 : 1;

    // Zero leaves the kit's own block size. Any other value becomes the block length, with four
    // blocks, and a refusal ends the start.
    if (m_DSPBufferSize != 0 &&
        !CheckAudioKitResult(m_System->setDSPBufferSize(unsigned(m_DSPBufferSize), 4), "FMOD failed to set DSP Buffer size ... "))
        return false;
    if (!CheckAudioKitResult(m_System->init(kMaxVirtualChannels, flags, &extra), "FMOD failed to initialize ... "))
        return false;
    // Detection settles for silence where no device opens: said once, as a fact of the machine.
    int active = kOutputAutoDetect;
    if (m_System->getOutput(&active) == kOK && active == kOutputNoSound)
        ConsolePrintf("No audio device: running silent\n");
    return true;
}

Result AudioManager::DeviceListChanged(System* system, int event, void*, void*)
{
    if (event != kSystemEventDeviceListChanged)
        return kOK;
    int drivers = 0;
    const Result counted = system->getNumDrivers(&drivers);
    if (counted != kOK)
        return counted;
    // With no device left there is nothing to switch to; the next change of the list comes through
    // here again.
    if (drivers == 0)
        return kOK;
    const Result result = system->setDriver(0);
    if (result != kOK)
        ErrorString(FormatString("Default audio device was changed, but the audio system failed to initialize it (%s). This may be "
                                 "because the audio device that Varav was started on and the device switched to have different "
                                 "sampling rates or speaker configurations. To get sound back you can either adjust the sampling "
                                 "rate on the new device (on Windows using the control panel, on Mac via the Audio MIDI Setup "
                                 "application), switch back to the old device or restart Varav.",
                                 ErrorText(result)));
    // Also the answer after a failed switch: the message above is the report, and the kit is not
    // handed an error for it.
    return kOK;
}

void AudioManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (m_System == nullptr)
    {
        InitAudioKit();
        m_IsPaused = false;
        if (m_System == nullptr)
            return;
    }
    if (m_DefaultSpeakerMode != m_AppliedSpeakerMode)
    {
        ReloadAudioKitSounds();
        if (m_System == nullptr)
            return;
    }
    // Sent after any reload above, because that makes new groups which know nothing of the volume.
    // A volume given through SetVolume is replaced by the stored one here.
    m_CurrentVolume = m_Volume;
    if (m_FXUseVolume != nullptr)
        m_FXUseVolume->setVolume(m_CurrentVolume);
    if (m_NoFXUseVolume != nullptr)
        m_NoFXUseVolume->setVolume(m_CurrentVolume);
    // The middle argument is the kit's distance factor; 1 makes one scene unit one metre for the
    // Doppler effect.
    m_System->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::CloseAudioKit()
{
    // Whatever holds a kit object lets go before the system closes: sources, listener filters,
    // clips, script filters, the remaining filters and the reverbs, then the groups. The system
    // object stays for the next init. SetOutputSampleRate runs this twice in a row, so each step
    // has to bear a repeat.
    if (m_System != nullptr)
    {
        std::vector<Object*> sources;
        Object::FindAllDerivedObjectPointers(AudioSource::kClassID, &sources, false);
        for (Object* source : sources)
            static_cast<AudioSource*>(source)->Cleanup();
        std::vector<Object*> listeners;
        Object::FindAllDerivedObjectPointers(AudioListener::kClassID, &listeners, false);
        for (Object* listener : listeners)
            static_cast<AudioListener*>(listener)->Cleanup();
        // Closing frees every sound of the system: no clip may keep one.
        std::vector<Object*> clips;
        Object::FindAllDerivedObjectPointers(AudioClip::kClassID, &clips, false);
        for (Object* clip : clips)
            static_cast<AudioClip*>(clip)->Cleanup();
        CleanupAudioCustomFilters();
        std::vector<Object*> filters;
        Object::FindAllDerivedObjectPointers(AudioFilter::kClassID, &filters, false);
        for (Object* filter : filters)
            static_cast<AudioFilter*>(filter)->ReleaseDSP();
        std::vector<Object*> zones;
        Object::FindAllDerivedObjectPointers(AudioReverbZone::kClassID, &zones, false);
        for (Object* zone : zones)
            static_cast<AudioReverbZone*>(zone)->ReleaseReverb();
        for (ChannelGroup** group : {&m_FXIgnoreVolume, &m_NoFXIgnoreVolume, &m_FXUseVolume, &m_NoFXUseVolume})
        {
            if (*group != nullptr)
                (*group)->release();
            *group = nullptr;
        }
        m_MasterGroup = nullptr;
        m_System->close();
    }
    // The mixer thread has stopped: nothing reads the arrays any more.
    if (m_ScriptBufferManager != nullptr)
        VARAV_DELETE(m_ScriptBufferManager, kMemAudio);
    // Made again on the next use, since block size and channel count may differ after a restart.
    m_ScriptBufferManager = nullptr;
}

ScriptBufferManager& AudioManager::GetScriptBufferManager()
{
    if (m_ScriptBufferManager == nullptr)
    {
        unsigned blockLength = 0;
        int blockCount = 0, outputChannels = 0, maxInputChannels = 0;
        if (m_System != nullptr)
        {
            m_System->getDSPBufferSize(&blockLength, &blockCount);
            m_System->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
        }
        // Sized for the wider of input and output so that either fits: a block of 1024 samples
        // with 2 output and 8 input channels gives 8192 values.
        const uintptr_t channels = uintptr_t(std::max(1, std::max(outputChannels, maxInputChannels)));
        m_ScriptBufferManager = VARAV_NEW(ScriptBufferManager, kMemAudio)(ScriptBufferManager::kPCMReadCapacity,
                                                                          uintptr_t(blockLength) * channels);
    }
    return *m_ScriptBufferManager;
}

void AudioManager::ReloadAudioKitSounds()
{
    CloseAudioKit();
    InitAudioKit();
    std::vector<Object*> clips;
    Object::FindAllDerivedObjectPointers(AudioClip::kClassID, &clips, false);
    // CloseAudioKit made every clip give up its sound, so each one has to load it again.
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->Reload();
    // Closing released the script filters' units: each gets a new one, bypassed as its behaviour's
    // enabled flag says (a new unit starts bypassed, and an enabled behaviour is not added to its
    // managers again).
    std::vector<Object*> behaviours;
    Object::FindAllDerivedObjectPointers(MonoBehaviour::kClassID, &behaviours, false);
    for (Object* object : behaviours)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        if (!behaviour->HasAudioCustomFilter())
            continue;
        if (DSP* dsp = behaviour->GetAudioCustomFilter())
            dsp->setBypass(!behaviour->GetEnabled());
    }
    // Only the zones in the list, the enabled ones, get a reverb back.
    for (AudioListNode* node = m_ReverbZones.next; node != &m_ReverbZones; node = node->next)
        static_cast<AudioReverbZone*>(node->owner)->CreateReverb();
}

void AudioManager::SetOutputSampleRate(int hz)
{
    // The kit takes a new format only while it is closed, hence this close ahead of the one in
    // ReloadAudioKitSounds. A refused rate is logged and the reload still runs, as the sounds are
    // already gone by then.
    CloseAudioKit();
    if (m_System != nullptr &&
        m_System->setSoftwareFormat(hz, kOutputSampleFormat, 0, kOutputMaxInputChannels, kOutputResampler) != kOK)
        ErrorString(FormatString("%dHz is an invalid output samplerate for this platform", hz));
    ReloadAudioKitSounds();
}

void AudioManager::SetSpeakerMode(int mode)
{
    m_DefaultSpeakerMode = mode;
    // A reload stops everything that sounds, so asking again for the mode already in force does
    // nothing.
    if (m_DefaultSpeakerMode != m_AppliedSpeakerMode)
        ReloadAudioKitSounds();
}

int AudioManager::GetOutputRate() const
{
    int rate = 0;
    // The rate stays 0 without a system; GetDSPTime tests for that before it divides.
    if (m_System != nullptr)
        m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

uint64_t AudioManager::ReadDSPClock() const
{
    unsigned high = 0, low = 0;
    if (m_System != nullptr)
        m_System->getDSPClock(&high, &low);
    // Widened first, as shifting a 32-bit value by 32 bits is undefined.
    return uint64_t(high) << 32 | low;
}

double AudioManager::GetDSPTime() const
{
    const int rate = GetOutputRate();
    if (rate <= 0)
        return 0.0;
    const uint64_t clock = m_IsPaused ? m_PausedClock : ReadDSPClock();
    // Pauses are left out of the time. At 48000 Hz, a pause at clock 96000 freezes the answer at
    // 2.0 s; a resume at 144000 makes the offset 48000, and the answer goes on from 2.0.
    return double(clock - m_PauseOffset) / double(rate);
}

void AudioManager::SetVolume(float volume)
{
    // Nothing is remembered without a system. With one, only the two UseVol groups and
    // m_CurrentVolume change; the stored m_Volume stays, so the new value lasts until the next
    // AwakeAfterLoad.
    if (m_System == nullptr)
        return;
    if (m_FXUseVolume != nullptr)
        m_FXUseVolume->setVolume(volume);
    if (m_NoFXUseVolume != nullptr)
        m_NoFXUseVolume->setVolume(volume);
    m_CurrentVolume = volume;
}

void AudioManager::SetPause(bool pause)
{
    // A second pause must not overwrite m_PausedClock, or the time since the first would be
    // missing from the offset; a second resume would count the old pause again.
    if (pause == m_IsPaused)
        return;
    m_IsPaused = pause;
    const uint64_t clock = ReadDSPClock();
    if (pause)
    {
        m_PausedClock = clock;
        for (AudioListNode* node = m_PlayingSources.next; node != &m_PlayingSources;)
        {
            // Read first, because AddAudioSource puts this node on the other list.
            AudioListNode* next = node->next;
            AudioSourcePlayback& source = PlaybackOf(node);
            if (source.IsPlaying())
            {
                source.Pause();
                AddAudioSource(source, true);
            }
            // Done for each source in the list, also for those whose own channel is not playing.
            SourceOf(node)->UpdatePauseOneShots();
            node = next;
        }
        return;
    }
    // The raw clock kept counting during the pause. What it gained goes into the offset for
    // GetDSPTime and into the scheduled times of the channels, so the two stay in step.
    const uint64_t delta = clock - m_PausedClock;
    m_PauseOffset += delta;
    for (AudioListNode* node = m_PausedSources.next; node != &m_PausedSources;)
    {
        AudioListNode* next = node->next;
        AudioSourcePlayback& source = PlaybackOf(node);
        source.Resume();
        AddAudioSource(source, false);
        if (source.hasScheduledStart || source.hasScheduledEnd)
            source.ShiftScheduledTimes(delta);
        node = next;
    }
    // Runs after the loop, so that the sources just moved back are reached too.
    ForEachSource(m_PlayingSources, [](AudioSource& playing) { playing.UpdatePauseOneShots(); });
}

void AudioManager::UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& up, const Vector3f& forward)
{
    if (m_System == nullptr)
        return;
    const Vector p{position.x, position.y, position.z}, v{velocity.x, velocity.y, velocity.z};
    const Vector f{forward.x, forward.y, forward.z}, u{up.x, up.y, up.z};
    // The kit takes forward before up, the reverse of this method's own order.
    m_System->set3DListenerAttributes(0, &p, &v, &f, &u);
}

int AudioManager::GetAutomaticUpdateMode(Varav::GameObject& gameObject) const
{
    // Starts at the object itself and climbs through its parents. A rigidbody on any of them means
    // movement in the fixed step, so velocity is measured there (1); otherwise it is measured per
    // frame (2).
    for (Transform* transform = gameObject.GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
    {
        Varav::GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && owner->FindComponentDerived(kRigidbodyClassID) != nullptr)
            return 1;
    }
    return 2;
}

Channel* AudioManager::PlaySound(Sound* sound, bool paused)
{
    if (m_System == nullptr)
        return nullptr;
    Channel* channel = nullptr;
    // Started paused while the listener pause is on, so a new sound does not break into it.
    const Result result = m_System->playSound(-1, sound, paused || m_IsPaused, &channel);
    if (result != kOK)
    {
        RecordError(result);
        return nullptr;
    }
    return channel;
}

Sound* AudioManager::CreateAudioKitSound(const char* nameOrData, CreateSoundInfo info, unsigned mode, bool useHardware)
{
    if (m_System == nullptr)
        return nullptr;
    dynamic_array<uint16_t> wideName(kMemAudio);
    const char* name = nameOrData;
    // With none of the mask's bits set the first argument is a file name and goes to the kit as
    // UTF-16; otherwise it is passed on as it stands.
    if ((mode & kNamedByPathMask) == 0)
    {
        Utf8StringToUtf16Array(nameOrData != nullptr ? nameOrData : "", wideName);
        wideName.push_back(0);
        wideName.push_back(0);
        // Taken after the last push_back, which may move the buffer. wideName must live through
        // both createSound calls below.
        name = reinterpret_cast<const char*>(wideName.data());
        mode |= kModeUnicode;
    }
    if (mode & kModeCreateStream)
    {
        // info is a copy, so neither this change nor the one for the second attempt reaches the
        // caller.
        if (info.suggestedSoundType == kSoundTypeMPEG)
            info.suggestedSoundType = kSoundTypeAudioQueue;
        info.audioQueuePolicy = useHardware ? 0 : 1;
    }
    Sound* sound = nullptr;
    Result result = m_System->createSound(name, mode, &info, &sound);
    if (result == kErrFormat)
    {
        // The platform codec refuses some streams; plain MPEG decoding takes them.
        info.suggestedSoundType = kSoundTypeMPEG;
        result = m_System->createSound(name, mode, &info, &sound);
    }
    if (result != kOK)
    {
        RecordError(result);
        return nullptr;
    }
    sound->setMode(kModeLoopOff);
    return sound;
}

unsigned AudioManager::DownloadSoundMode(int type, bool threeD, bool stream)
{
    // Each choice adds one of two bit sets. Raw, 2D and not streamed gives 0x4001002 | 0x2000000 |
    // 0x48 | 0x100 = 0x600114A; MPEG, 3D and streamed gives 0x4000002 | 0x8000 | 0x50 | 0x80 =
    // 0x40080D2.
    return (type == kSoundTypeRaw ? 0x4001002u : 0x4000002u) | (type == kSoundTypeMPEG ? 0x8000u : 0x2000000u) |
           (threeD ? 0x50u : 0x48u) | (stream ? 0x80u : 0x100u);
}

Sound* AudioManager::CreateAudioKitSoundFromWWW(WWW& download, bool threeD, int type, int format, int frequency, int channels,
                                                bool stream)
{
    if (m_System == nullptr)
        return nullptr;
    CreateSoundInfo info;
    info.size = 136;
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = type;
    info.format = format;
    info.defaultFrequency = frequency;
    info.channels = channels;
    info.userData = &download;
    info.fileOpen = &AudioClipFileOpen;
    info.fileClose = &AudioClipFileClose;
    info.fileRead = &AudioClipFileRead;
    info.fileSeek = &AudioClipFileSeek;
    Sound* sound = nullptr;
    // The name argument carries the address of the download, not text, and userData holds the same
    // address. The download must outlast a streamed sound, which goes on reading while it plays.
    const Result result =
        m_System->createSound(reinterpret_cast<const char*>(&download), DownloadSoundMode(type, threeD, stream), &info, &sound);
    if (result != kOK)
    {
        RecordError(result);
        return nullptr;
    }
    sound->setMode(kModeLoopOff);
    return sound;
}

void AudioManager::AddAudioSource(AudioSourcePlayback& source, bool paused)
{
    // Inserting before the head appends at the end of the ring. Both lists share the source's one
    // node, so it belongs to one of them at a time; pendingNode is separate.
    source.node.InsertBefore(paused ? m_PausedSources : m_PlayingSources);
}

void AudioManager::RemoveAudioSource(AudioSourcePlayback& source)
{
    source.pendingNode.Unlink();
    source.node.Unlink();
}

void AudioManager::ScheduleSource(AudioSourcePlayback& source, double time)
{
    // Taken out first, so that scheduling twice before an update leaves a single entry, with the
    // newer time.
    source.pendingNode.Unlink();
    source.scheduledTime = time;
    // The start goes to the channel now as well, before the caller unpauses it: the mixer may run
    // blocks before the next update, and a channel without its start would sound from the first of
    // them, or, once past the start, from inside the clip. The update sets it again (a delay then
    // counts from the update's clock).
    if (time != 0 && source.channel != nullptr)
        SetScheduledStart(source, double(GetOutputRate()), ReadDSPClock());
    source.pendingNode.InsertBefore(m_PendingSources);
}

void AudioManager::SetScheduledStart(AudioSourcePlayback& source, double rate, uint64_t clock)
{
    const double time = source.scheduledTime;
    // A positive time lies on the GetDSPTime scale and gets the pause offset added to become a raw
    // clock value: 2.5 s at 48000 Hz with an offset of 48000 gives 168000. A negative one is a
    // delay counted from clock: -0.5 at clock 100000 gives 124000. Callers rule out 0 and a null
    // channel.
    const uint64_t start = time > 0 ? uint64_t(time * rate) + m_PauseOffset : uint64_t(-time * rate) + clock;
    source.channel->setDelay(kDelayStart, unsigned(start >> 32), unsigned(start & 0xFFFFFFFFu));
    source.hasScheduledStart = true;
}

Behaviour* AudioManager::GetAudioListener() const
{
    // The head is linked only while the list has a member. The listener that joined first is the
    // one returned.
    return m_Listeners.IsLinked() ? static_cast<Behaviour*>(m_Listeners.next->owner) : nullptr;
}

void AudioManager::ProcessScheduledSources()
{
    // Read once for the whole pass, so sources with equal delays get the same start and stay in
    // step.
    const uint64_t clock = ReadDSPClock();
    // The body relinks only source.node; the pending nodes stay as they are until Clear, so
    // node->next still holds after it.
    for (AudioListNode* node = m_PendingSources.next; node != &m_PendingSources; node = node->next)
    {
        AudioSourcePlayback& source = PlaybackOf(node);
        if (source.scheduledTime != 0 && source.channel != nullptr)
            SetScheduledStart(source, double(GetOutputRate()), clock);
        // The listener pause holds a source back unless it ignores that pause; the source's own
        // pause counts either way.
        const bool paused = source.paused || (m_IsPaused && !source.ignoreListenerPause);
        if (source.channel != nullptr)
            source.channel->setPaused(paused);
        AddAudioSource(source, paused);
    }
    m_PendingSources.Clear();
}

void AudioManager::Update()
{
    if (m_System == nullptr)
        return;
    // The order matters. Sources starting now join the playing list before it is walked, the
    // listener moves before the sources that measure their distance from it, and the kit's update
    // comes last to take in what they sent.
    ProcessScheduledSources();
    ForEachOwner(m_Listeners, [](Behaviour& listener) { listener.Update(); });
    ForEachSource(m_PlayingSources, [](AudioSource& source) { source.Update(); });
    ForEachOwner(m_ReverbZones, [](Behaviour& zone) { zone.Update(); });
    m_System->update();
}

void AudioManager::FixedUpdate()
{
    if (m_System == nullptr)
        return;
    // Scheduled starts and the kit's own update are left to the per-frame Update.
    ForEachOwner(m_Listeners, [](Behaviour& listener) { listener.FixedUpdate(); });
    ForEachSource(m_PlayingSources, [](AudioSource& source) { source.FixedUpdate(); });
}

AudioManager& GetAudioManager()
{
    // For callers that know the manager exists, as a null pointer would be dereferenced here.
    // Others take GetAudioManagerPtr and test it.
    return *GetAudioManagerPtr();
}

AudioManager* GetAudioManagerPtr()
{
    Object* manager = GetManagerFromTable(kAudioManager);
    // An entry of another type counts as no manager, so the cast is made only on a matching
    // object.
    return manager != nullptr && manager->IsDerivedFrom(AudioManager::kClassID) ? static_cast<AudioManager*>(manager) : nullptr;
}

// ---- recording

namespace
{
void LogAudioKitRecordError(const char* message, Result result)
{
    ErrorString(FormatString("%s. result=%d (%s)", message, int(result), ErrorText(result)));
}

bool MicrophoneGranted()
{
    return GetUserAuthorizationManager().HasUserAuthorization(kUserAuthorizationMicrophone);
}
} // namespace

int AudioManager::GetRecordFormatFromCaps(unsigned caps, int* bytesPerSample)
{
    static const struct
    {
        unsigned bit;
        int format;
        int bytes;
    } kFormats[] = {{kRecordCapsPCM16, kFormatPCM16, 2}, {kRecordCapsPCM8, kFormatPCM8, 1}, {kRecordCapsPCM24, kFormatPCM24, 3},
                    {kRecordCapsPCM32, kFormatPCM32, 4}, {kRecordCapsPCMFloat, kFormatPCMFloat, 4}};
    // The first match in table order wins: a device with PCM8 and float but no PCM16 records in
    // PCM8, at 1 byte a sample. No match at all falls back to PCM16 at 2 bytes.
    for (const auto& entry : kFormats)
        if ((caps & entry.bit) != 0)
        {
            *bytesPerSample = entry.bytes;
            return entry.format;
        }
    *bytesPerSample = 2;
    return kFormatPCM16;
}

std::vector<std::string> AudioManager::GetRecordDevices()
{
    // Cleared before the checks, so a refused permission or a failed count also forgets the old
    // names.
    m_RecordDevices.clear();
    std::vector<std::string> devices;
    int count = 0;
    if (m_System == nullptr || !MicrophoneGranted() || m_System->getRecordNumDrivers(&count) != kOK)
        return devices;
    for (int i = 0; i < count; ++i)
    {
        // Zeroed, so that a query which writes nothing leaves an empty name.
        char name[255] = {};
        m_System->getRecordDriverInfo(i, name, int(sizeof(name)));
        std::string candidate = name;
        // The names are the keys of the map and must differ: three devices called Mic become Mic,
        // Mic 1 and Mic 2.
        for (int suffix = 1; m_RecordDevices.count(candidate) != 0; ++suffix)
            candidate = FormatString("%s %i", name, suffix);
        devices.push_back(candidate);
        m_RecordDevices[candidate] = i;
    }
    return devices;
}

int AudioManager::GetRecordDeviceIndex(const std::string& name)
{
    // Filled here only while empty. A device plugged in later becomes known when GetRecordDevices
    // is called again.
    if (m_RecordDevices.empty())
        GetRecordDevices();
    const auto found = m_RecordDevices.find(name);
    // An unknown name gives index 0, the first device, and not an error.
    return found != m_RecordDevices.end() ? found->second : 0;
}

void AudioManager::GetDeviceCaps(int device, int* minFrequency, int* maxFrequency)
{
    // What the kit does not write keeps the caller's values.
    if (m_System == nullptr)
        return;
    unsigned caps = 0;
    const Result result = m_System->getRecordDriverCaps(device, &caps, minFrequency, maxFrequency);
    if (result != kOK)
        LogAudioKitRecordError("Failed to get record driver caps", result);
}

Sound* AudioManager::CreateRecordSound(int device, int lengthSec, int frequency)
{
    // m_System must be set by now; StartRecording tests it before calling.
    unsigned caps = 0;
    int minFrequency = 0, maxFrequency = 0;
    Result result = m_System->getRecordDriverCaps(device, &caps, &minFrequency, &maxFrequency);
    if (result != kOK)
    {
        LogAudioKitRecordError("Failed to get record driver caps", result);
        return nullptr;
    }
    int bytesPerSample = 2;
    const int format = GetRecordFormatFromCaps(caps, &bytesPerSample);
    // Counted wide: hours of sound at a high rate pass what the record's length can hold.
    const int64_t length = int64_t(frequency) * int64_t(lengthSec) * bytesPerSample;
    // At 48000 Hz in 16-bit mono, 22369 seconds still pass with 2147424000 bytes, while 22370 are
    // refused with 2147520000.
    if (length > INT32_MAX)
    {
        ErrorString(FormatString("A recording of %d seconds at %d Hz needs %lld bytes, more than a sound can hold", lengthSec, frequency,
                                 static_cast<long long>(length)));
        return nullptr;
    }
    CreateSoundInfo info;
    info.size = 136;
    info.channels = 1;
    info.format = format;
    info.defaultFrequency = frequency;
    info.length = unsigned(length);
    Sound* sound = nullptr;
    result = m_System->createSound(nullptr, kModeOpenUser | kModeSoftware | kMode2D, &info, &sound);
    if (result != kOK)
    {
        LogAudioKitRecordError("Failed to create sound clip for recording", result);
        return nullptr;
    }
    return sound;
}

AudioClip* AudioManager::StartRecording(int device, bool loop, int lengthSec, int frequency)
{
    if (m_System == nullptr || !MicrophoneGranted())
        return nullptr;
    if (lengthSec < 1)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return nullptr;
    }
    if (frequency < 1)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return nullptr;
    }
    // From here on each failure has to undo what was made so far: the clip, and once
    // CreateRecordSound has succeeded the sound as well.
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    Sound* sound = CreateRecordSound(device, lengthSec, frequency);
    if (sound == nullptr)
    {
        DeleteObject(clip);
        return nullptr;
    }
    const Result result = m_System->recordStart(device, sound, loop);
    if (result != kOK)
    {
        sound->release();
        DeleteObject(clip);
        LogAudioKitRecordError("Starting Microphone failed", result);
        return nullptr;
    }
    clip->ResetToDefaults();
    // The kit is already recording into this sound when the clip receives it, so the clip can be
    // played while it fills.
    clip->SetSound(sound);
    clip->SetName("Microphone");
    return clip;
}

bool AudioManager::EndRecording(int device)
{
    if (m_System == nullptr)
        return false;
    m_System->recordStop(device);
    // Tells that there was a system, not that the device had been recording.
    return true;
}

bool AudioManager::IsRecording(int device) const
{
    bool recording = false;
    if (m_System != nullptr)
        m_System->isRecording(device, &recording);
    return recording;
}

int AudioManager::GetRecordPosition(int device) const
{
    unsigned position = 0;
    // Without a system the position stays 0, which is also the start of a recording; IsRecording
    // tells the two apart.
    if (m_System != nullptr)
        m_System->getRecordPosition(device, &position);
    return int(position);
}
