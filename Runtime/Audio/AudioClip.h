#pragma once
// A piece of sound as the engine knows it before there is an audio device: its format (frequency,
// channel count) and its length in samples per channel, without sample data. Main thread only.

#include <cstdint>

#include "Runtime/Core/NamedObject/NamedObject.h"

class AudioClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioClip, NamedObject, 83)
public:
    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    ~AudioClip() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // A silent sound of that format; a frequency or channel count below 1 or a negative length
    // leaves the clip without a sound.
    void SetSilentSound(int frequency, int channels, int lengthSamples);
    bool HasSound() const { return m_Frequency > 0; }

    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetSampleCount() const { return m_Samples; }
    // Whole milliseconds of the sound, as the sound kits report it; 0 without a sound.
    uint32_t GetLengthMilliseconds() const;
    // The milliseconds / 1000, so a length is never finer than a millisecond.
    float GetLengthSeconds() const;

private:
    int m_Frequency;
    int m_Channels;
    int m_Samples;
};

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// A new silent clip of the given length at 44100 samples per second, mono: test scenes and tools
// that need a clip of a known length. Null for a negative or not finite length.
AudioClip* CreateSilentAudioClip(const char* name, float seconds);
