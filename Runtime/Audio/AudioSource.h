#pragma once
// The component that plays sound at its game object's position: its clip (or, without one, the
// first script filter of its game object) on a main kit channel, and any number of one-shot
// clips on channels of their own. Every setting reaches the main channel and every one-shot
// channel at once. The source routes its channels through a pair of groups of its own: dry (the
// channels) under wet (the object's filters) under one of the manager's four branches, and gives
// the kit the gain of every 3D channel at its distance from the first listener. Main thread,
// except the rolloff callback, which the kit calls from its mixer thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioRolloff.h"
#include "Runtime/Audio/AudioStoredCurve.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Serialize/StoredValueCheck.h"

class AudioSource;

// A clip a source plays beside its main one, on a channel of its own.
struct AudioOneShot
{
    AudioKit::Channel* channel = nullptr;
    PPtr<AudioClip> clip;
    float volumeScale = 1.0f;
    AudioSource* source = nullptr;
};

// The source of a channel: the main channel's user data is the source, a one-shot channel's the
// record's address with its lowest bit set. Null for channels of no source.
AudioSource* GetAudioSourceFromChannel(AudioKit::Channel* channel);
// The kit's 3D rolloff: the gain of the channel's source at the distance; 0 for a channel of no
// source.
float AudioSourceRolloffCallback(AudioKit::Channel* channel, float distance);

class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82)
public:
    typedef std::vector<AudioOneShot*, stl_allocator<AudioOneShot*, kMemAudio>> OneShotList;

    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int operation) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Playback.
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    void Stop(bool stopOneShots);
    // A channel a clip found finished (a stream instance handed to another playback).
    void StopChannel(AudioKit::Channel* channel);
    void Pause();
    bool IsPlaying() const;
    bool IsPaused() const { return m_Playback.paused; }
    float GetTime() const;
    void SetTime(float seconds);
    unsigned GetTimeSamples() const;
    void SetTimeSamples(unsigned samples);
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    void ShiftScheduledTimes(uint64_t delta);
    void UpdateChannels();
    void PauseOneShots();
    void UpdatePauseOneShots();
    // Taps on the main channel.
    void GetOutputData(float* out, int count, int channel);
    AudioKit::Result GetSpectrumData(float* out, int count, int channel, int window);
    // The kit is closing: stop everything, release the filters' units and the groups.
    void Cleanup();

    // Settings; each reaches every channel of the source.
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip);
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetIgnoreListenerPause() const { return m_Playback.ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { m_Playback.ignoreListenerPause = ignore; }

    // Space.
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetPan() const { return m_Pan2D; }
    void SetPan(float pan);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    float GetPanLevel() const;
    void SetPanLevel(float level);
    float GetSpread() const;
    void SetSpread(float spread);
    float GetConeInsideAngle() const { return m_ConeInsideAngle; }
    void SetConeInsideAngle(float angle);
    float GetConeOutsideAngle() const { return m_ConeOutsideAngle; }
    void SetConeOutsideAngle(float angle);
    float GetConeOutsideVolume() const { return m_ConeOutsideVolume; }
    void SetConeOutsideVolume(float volume);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass);
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetCustomPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetCustomSpreadCurve() { return m_SpreadCustomCurve; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    // The chain.
    void ApplyChannelParameters();
    void SetupGroups();
    bool GetFilterDSPs(std::vector<AudioKit::DSP*>& dsps, bool create);
    void ApplyFilters();
    bool UpdateChannel3D(AudioKit::Channel* channel);
    void ReleaseChannelGroups();
    // The rolloff gain at a distance; read by the kit's mixer thread.
    float CalculateRolloffGain(float distance);

    AudioKit::Channel* GetChannel() const { return m_Playback.channel; }
    AudioKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    AudioKit::DSP* GetPlayingDSP() const { return m_PlayingDSP; }
    const OneShotList& GetOneShots() const { return m_OneShots; }
    bool HasScheduledStart() const { return m_Playback.hasScheduledStart; }
    bool HasScheduledEnd() const { return m_Playback.hasScheduledEnd; }
    unsigned GetStoredSamplePosition() const { return m_SamplePosition; }

    // The source's place in the audio manager's lists and its main channel.
    AudioSourcePlayback& GetPlayback() { return m_Playback; }

private:
    // Puts stored values that are no number back to their defaults, for the line the source gives
    // when it wakes; the consistency step clamps the rest.
    void CheckStoredValues();
    bool CanPlay() const;
    bool IsHeldByGlobalPause() const;
    // The main channel, then every one-shot channel.
    template <class Function>
    void ForEachChannel(Function function);
    void DeleteOneShot(AudioOneShot* oneShot);
    void RemoveFilterDSPsAndLeave();
    Vector3f VelocityOf(const Vector3f& position);

    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    bool m_Loop;
    bool m_Mute;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan2D;
    int m_RolloffMode;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    bool m_IgnoreListenerVolume;
    float m_ConeInsideAngle;
    float m_ConeOutsideAngle;
    float m_ConeOutsideVolume;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    OneShotList m_OneShots;
    AudioSourcePlayback m_Playback{this};
    AudioKit::ChannelGroup* m_DryGroup = nullptr;
    AudioKit::ChannelGroup* m_WetGroup = nullptr;
    AudioKit::DSP* m_PlayingDSP = nullptr;
    int m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition;
    // What UpdateChannels hands each channel it updates.
    bool m_InChannelUpdate = false;
    // What the stored form held out of range, told of once the source wakes.
    StoredValueCheck m_StoredValues;
    Vector3f m_UpdatePosition;
    Vector3f m_UpdateVelocity;
    unsigned m_SamplePosition = 0;
};

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        AnimationCurve* curves[3] = {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve};
        const char* names[3] = {"rolloffCustomCurve", "panLevelCustomCurve", "spreadCustomCurve"};
        const char* curveWords[3] = {"rolloff curve", "pan level curve", "spread curve"};
        for (int i = 0; i < 3; ++i)
        {
            AudioStoredCurve stored;
            if constexpr (!TransferFunction::IsReading())
                stored.From(*curves[i]);
            transfer.Transfer(stored, names[i]);
            if constexpr (TransferFunction::IsReading())
            {
                // A curve without keys or whose keys go back in time is no curve the source stores
                // (a key count that lies by one reads the next curve's first key as its own): the
                // source keeps its default one, with the line.
                if (stored.m_Curve.empty() || !stored.KeysInTimeOrder())
                {
                    NoteStoredPutBack(transfer, std::string(curveWords[i]) + "'s keys", stored.m_Curve.empty() ? "none" : "out of time order",
                                      stored.m_Curve.empty() ? "at least one" : "in time order", "its default curve");
                    continue;
                }
                stored.To(*curves[i]);
            }
        }
    }
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredValues();
}
