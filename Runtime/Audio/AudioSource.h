#pragma once
// The component that plays sound at its game object's position. There is no audio device yet:
// the source keeps its clip and settings, and a one-shot it is asked to play is kept as a record
// in its list, in the order asked, so scripts' requests can be seen; nothing ends a record.
// Main thread only.

#include <vector>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/STLAllocator.h"

class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82)
public:
    struct OneShot
    {
        PPtr<AudioClip> clip;
        float volumeScale;
    };
    typedef std::vector<OneShot, stl_allocator<OneShot, kMemAudio>> OneShotList;

    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;

    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = PPtr<AudioClip>(clip); }
    float GetVolume() const { return m_Volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    // An infinite or NaN pitch is refused with a warning; the previous pitch stays.
    void SetPitch(float pitch);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }

    // A null clip does nothing; a disabled source, or one on an inactive game object, is
    // refused with a warning. The source's own clip is left as it is.
    void PlayOneShot(AudioClip* clip, float volumeScale);
    const OneShotList& GetOneShots() const { return m_OneShots; }

    // The source's place in the audio manager's lists and its main channel.
    AudioSourcePlayback& GetPlayback() { return m_Playback; }
    // A channel of the source that a clip found finished: when it is the main channel the source
    // forgets it and leaves the manager's lists. Counted, so that the clip's calls can be seen.
    void StopChannel(AudioKit::Channel* channel);
    int GetFinishedChannelCount() const { return m_FinishedChannels; }

private:
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    OneShotList m_OneShots;
    AudioSourcePlayback m_Playback{this};
    int m_FinishedChannels = 0;
};

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
}
