#include "Runtime/Audio/AudioClip.h"

#include <cmath>

#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

namespace
{
const int kSilentClipFrequency = 44100;
}

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Frequency(0), m_Channels(0), m_Samples(0)
{
}

AudioClip::~AudioClip() = default;

void AudioClip::SetSilentSound(int frequency, int channels, int lengthSamples)
{
    if (frequency < 1 || channels < 1 || lengthSamples < 0)
    {
        m_Frequency = m_Channels = m_Samples = 0;
        return;
    }
    m_Frequency = frequency;
    m_Channels = channels;
    m_Samples = lengthSamples;
}

uint32_t AudioClip::GetLengthMilliseconds() const
{
    if (!HasSound())
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(m_Samples) * 1000u / static_cast<uint64_t>(m_Frequency));
}

float AudioClip::GetLengthSeconds() const
{
    return static_cast<float>(GetLengthMilliseconds()) / 1000.0f;
}

AudioClip* CreateSilentAudioClip(const char* name, float seconds)
{
    // Also refuses lengths whose sample count would not fit an int.
    if (!std::isfinite(seconds) || seconds < 0.0f || seconds > 40000.0f)
        return nullptr;
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->SetName(name);
    clip->SetSilentSound(kSilentClipFrequency, 1, static_cast<int>(std::lround(double(seconds) * kSilentClipFrequency)));
    return clip;
}
