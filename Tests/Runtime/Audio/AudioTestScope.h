#pragma once
// A registry with the audio classes and an audio manager in the manager table, over the mixer
// on its manual output or over the recording kit; torn down again with the kit's system. The
// log lines since the scope began are kept.

#include <string>
#include <vector>

#include "Runtime/Audio/AudioManager.h"

enum class AudioTestKit
{
    Mixer,
    Recording
};

class AudioTestScope
{
public:
    // With awake, the manager's AwakeAfterLoad starts the kit, as loading the managers does.
    // More classes a test registers before the registry is built.
    explicit AudioTestScope(AudioTestKit kit, bool awake = true, void (*registerMore)() = nullptr);
    ~AudioTestScope();

    AudioManager& Manager() { return *m_Manager; }
    const std::vector<std::string>& Log() const;
    void ClearLog();

private:
    AudioManager* m_Manager = nullptr;
};

// The system's DSP clock.
uint64_t DSPClock(AudioKit::System& system);
// Frames x 2 samples of a stereo block.
std::vector<float> MixStereo(AudioKit::System& system, unsigned frames);
// A looping in-memory float sound of the given interleaved samples.
AudioKit::Sound* MakeFloatSound(AudioKit::System& system, const std::vector<float>& samples, int channels, int rate, bool loop = true);
