#pragma once
// A script behaviour with an OnAudioFilterRead method as an effect of its game object's audio
// chain: the filter owns a kit DSP whose read callback, run on the kit's mixer thread, hands each
// block to the script as the manager's shared managed array and copies the script's result back.
// The behaviour owns the filter. Everything but the read callback runs on the main thread.

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Mono/MonoIncludes.h"

class AudioSource;
class MonoBehaviour;
class ScriptBufferManager;

class AudioCustomFilter : public AudioCustomFilterBase
{
public:
    explicit AudioCustomFilter(MonoBehaviour* owner);
    ~AudioCustomFilter() override;
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the DSP when there is none (bypassed until the behaviour is added to its managers)
    // and records the current domain for the mixer thread.
    void Init();
    // Stops a source that plays the DSP and releases the DSP; Init makes a new one.
    void Cleanup();
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    MonoBehaviour* GetOwner() const { return m_Owner; }
    // The source that plays the DSP as its sound, set and cleared by that source.
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }

    static AudioKit::Result ReadCallback(AudioKit::DSPState* state, float* in, float* out, unsigned length, int inChannels,
                                         int outChannels);

private:
    void Process(const float* in, float* out, unsigned frames, int channels);

    MonoDomain* m_Domain = nullptr;
    AudioKit::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Owner = nullptr;
    AudioSource* m_PlayingSource = nullptr;
    // The manager's shared arrays, fetched on the main thread before the DSP exists.
    ScriptBufferManager* m_Buffers = nullptr;
    // In the list of live filters: closing the kit frees every DSP, and the filters forget theirs.
    AudioListNode m_Node{this};

    friend void CleanupAudioCustomFilters();
    friend AudioCustomFilter* FindAudioCustomFilter(MonoBehaviour* owner);
};

// The live filter of a behaviour, or null.
AudioCustomFilter* FindAudioCustomFilter(MonoBehaviour* owner);

// Releases the DSP of every live filter; the kit is about to close.
void CleanupAudioCustomFilters();
