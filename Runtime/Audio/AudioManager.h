#pragma once
// The audio module's global manager (slot 3 of the manager table, stored in "mainData"): it owns
// the audio kit's system and the fixed routing tree every sound plays through, keeps the lists of
// live listeners, playing, paused and pending sources and reverb zones, runs the audio part of the
// frame, the global pause and listener volume, and the DSP clock scheduled playback uses. The
// system object is made once and only released with the manager; closing and starting the kit
// again (output changes) keeps it. Main thread only; the kit calls the memory callbacks from its
// own threads too.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

class AudioClip;
class AudioSource;
class Behaviour;
class ScriptBufferManager;
class WWW;
namespace Varav
{
class GameObject;
}

// A link of an intrusive ring: a list head is a node whose owner is null. An unlinked node points
// at itself.
struct AudioListNode
{
    AudioListNode* prev = this;
    AudioListNode* next = this;
    void* owner = nullptr;

    AudioListNode() = default;
    explicit AudioListNode(void* o) : owner(o) {}
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;
    ~AudioListNode() { Unlink(); }
    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    // Links this node at the end of the ring headed by head.
    void InsertBefore(AudioListNode& head)
    {
        Unlink();
        prev = head.prev;
        next = &head;
        head.prev->next = this;
        head.prev = this;
    }
    void Clear()
    {
        while (IsLinked())
            next->Unlink();
    }
};

// What the manager's lists know of a source's playback: its main channel, its pause flags, its
// scheduled start time and whether its channel carries delays on the DSP clock.
struct AudioSourcePlayback
{
    explicit AudioSourcePlayback(AudioSource* source) : node(source), pendingNode(source) {}
    AudioListNode node;
    AudioListNode pendingNode;
    double scheduledTime = 0;
    AudioKit::Channel* channel = nullptr;
    bool paused = false;
    bool ignoreListenerPause = false;
    bool hasScheduledStart = false;
    bool hasScheduledEnd = false;

    bool IsPlaying() const;
    void Pause();
    // Resumes a paused channel.
    void Resume();
    // Moves each delay the channel carries by delta clock ticks.
    void ShiftScheduledTimes(uint64_t delta);
    // Stops the channel and forgets it.
    void Cleanup();
};

// The label of a block of the kit's memory, from the low 16 bits of its type.
MemoryLabel AudioKitMemoryLabel(unsigned type);

class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11)
public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    ~AudioManager() override;

    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Start-up and tear-down of the kit.
    bool InitAudioKit();
    bool InitOutput();
    void CloseAudioKit();
    void ReloadAudioKitSounds();
    // Result 0 is true; otherwise records the kit's text and code, logs the message followed by
    // the text as an error and answers false.
    bool CheckAudioKitResult(AudioKit::Result result, const char* message);

    void SetOutputSampleRate(int hz);
    void SetSpeakerMode(int mode);
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int GetAppliedSpeakerMode() const { return m_AppliedSpeakerMode; }
    int GetDriverCaps() const { return m_DriverCaps; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    void SetDSPBufferSize(int size) { m_DSPBufferSize = size; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }

    // Seconds on the DSP clock, without the time spent in the global pause.
    double GetDSPTime() const;
    void SetVolume(float volume);
    float GetVolume() const { return m_CurrentVolume; }
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    float GetConfiguredVolume() const { return m_Volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    void UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& up, const Vector3f& forward);
    // 1 (fixed) when the object or an ancestor carries a rigid body, else 2 (dynamic).
    int GetAutomaticUpdateMode(Varav::GameObject& gameObject) const;

    AudioKit::Channel* PlaySound(AudioKit::Sound* sound, bool paused);
    AudioKit::Sound* CreateAudioKitSound(const char* nameOrData, AudioKit::CreateSoundInfo info, unsigned mode, bool useHardware);
    AudioKit::Sound* CreateAudioKitSoundFromWWW(WWW& download, bool threeD, int type, int format, int frequency, int channels,
                                                bool stream);
    // The mode bits of a sound made from a download.
    static unsigned DownloadSoundMode(int type, bool threeD, bool stream);

    void AddAudioSource(AudioSourcePlayback& source, bool paused);
    void RemoveAudioSource(AudioSourcePlayback& source);
    void ScheduleSource(AudioSourcePlayback& source, double time);
    void AddAudioListener(AudioListNode& listener) { listener.InsertBefore(m_Listeners); }
    void RemoveAudioListener(AudioListNode& listener) { listener.Unlink(); }
    // The first listener's owner, or null.
    Behaviour* GetAudioListener() const;
    void AddAudioReverbZone(AudioListNode& zone) { zone.InsertBefore(m_ReverbZones); }
    void RemoveAudioReverbZone(AudioListNode& zone) { zone.Unlink(); }

    void ProcessScheduledSources();
    // The kit start of a pending source from its requested time: absolute on the DSP time scale,
    // or (negative) a delay from the clock given.
    void SetScheduledStart(AudioSourcePlayback& source, double rate, uint64_t clock);
    void Update();
    void FixedUpdate();

    // The managed arrays audio scripts are handed, made on the first call (on the main thread,
    // attached to the runtime) from the kit's block length and channel counts; freed when the kit
    // closes.
    ScriptBufferManager& GetScriptBufferManager();
    ScriptBufferManager* GetScriptBufferManagerIfMade() const { return m_ScriptBufferManager; }

    AudioKit::System* GetSystem() const { return m_System; }
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_MasterGroup; }
    AudioKit::ChannelGroup* GetFXIgnoreVolumeGroup() const { return m_FXIgnoreVolume; }
    AudioKit::ChannelGroup* GetFXUseVolumeGroup() const { return m_FXUseVolume; }
    AudioKit::ChannelGroup* GetNoFXIgnoreVolumeGroup() const { return m_NoFXIgnoreVolume; }
    AudioKit::ChannelGroup* GetNoFXUseVolumeGroup() const { return m_NoFXUseVolume; }
    const std::string& GetLastErrorText() const { return m_LastErrorText; }
    int GetLastErrorCode() const { return m_LastErrorCode; }
    // Before a call whose own failure alone should be read back.
    void ClearLastError()
    {
        m_LastErrorText.clear();
        m_LastErrorCode = 0;
    }
    const AudioListNode& GetPlayingSources() const { return m_PlayingSources; }
    const AudioListNode& GetPausedSources() const { return m_PausedSources; }
    const AudioListNode& GetPendingSources() const { return m_PendingSources; }
    uint64_t GetPauseOffset() const { return m_PauseOffset; }

    // Recording from the kit's record drivers, only while the user grants the microphone. The
    // devices are listed under unique names (a repeated name gets " 1", " 2"... after it), which
    // GetRecordDeviceIndex maps back to driver indices (0 for a name not listed).
    std::vector<std::string> GetRecordDevices();
    int GetRecordDeviceIndex(const std::string& name);
    void GetDeviceCaps(int device, int* minFrequency, int* maxFrequency);
    // A new clip named "Microphone" that the kit fills as it records; null on failure.
    AudioClip* StartRecording(int device, bool loop, int lengthSec, int frequency);
    bool EndRecording(int device);
    bool IsRecording(int device) const;
    int GetRecordPosition(int device) const;
    // The sound a recording of the device fills: mono, in the first format its capability bits
    // name; null (logged) when the kit refuses or the sound would pass 2^31 - 1 bytes.
    AudioKit::Sound* CreateRecordSound(int device, int lengthSec, int frequency);
    // The kit format of the capability bits (16-bit when they name none) and its bytes per sample.
    static int GetRecordFormatFromCaps(unsigned caps, int* bytesPerSample);

    // The kit's system events: a changed device list moves the output to the first driver.
    static AudioKit::Result DeviceListChanged(AudioKit::System* system, int event, void* data1, void* data2);

private:
    void RecordError(AudioKit::Result result);
    uint64_t ReadDSPClock() const;
    int GetOutputRate() const;

    float m_Volume;
    float m_CurrentVolume;
    float m_RolloffScale;
    bool m_IsPaused;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_AppliedSpeakerMode;
    int m_DriverCaps;
    int m_DriverSpeakerMode;
    int m_DSPBufferSize;
    bool m_DisableAudio;
    std::string m_LastErrorText;
    int m_LastErrorCode;
    uint64_t m_PauseOffset;
    uint64_t m_PausedClock;

    std::map<std::string, int> m_RecordDevices;

    AudioListNode m_PlayingSources;
    AudioListNode m_PausedSources;
    AudioListNode m_PendingSources;
    AudioListNode m_Listeners;
    AudioListNode m_ReverbZones;

    AudioKit::System* m_System;
    AudioKit::ChannelGroup* m_MasterGroup;
    AudioKit::ChannelGroup* m_FXIgnoreVolume;
    AudioKit::ChannelGroup* m_FXUseVolume;
    AudioKit::ChannelGroup* m_NoFXIgnoreVolume;
    AudioKit::ChannelGroup* m_NoFXUseVolume;
    ScriptBufferManager* m_ScriptBufferManager;
};

AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();
