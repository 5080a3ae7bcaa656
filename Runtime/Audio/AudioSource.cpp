#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_PlayOnAwake(true), m_Volume(1.0f), m_Pitch(1.0f)
{
}

AudioSource::~AudioSource() = default;

void AudioSource::ResetToDefaults()
{
    m_AudioClip = PPtr<AudioClip>();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", GetInstanceID());
        return;
    }
    m_Pitch = pitch;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    if (clip == nullptr)
        return;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (!GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    m_OneShots.push_back(OneShot{PPtr<AudioClip>(clip), volumeScale});
}

void AudioSource::StopChannel(AudioKit::Channel* channel)
{
    ++m_FinishedChannels;
    if (channel == nullptr || channel != m_Playback.channel)
        return;
    m_Playback.Cleanup();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(m_Playback);
}
