#pragma once
// How the core and the other modules reach the audio module. The audio module only ever sets it, so the slot keeps its last value after shutdown.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class AudioClip;
class MonoBehaviour;
class WWW;

namespace AudioKit
{
class DSP;
}

// A script behaviour's audio filter as the behaviour holds it: made by the audio module, owned and
// deleted by the behaviour.
class AudioCustomFilterBase
{
public:
    virtual ~AudioCustomFilterBase() {}
};

class IAudio
{
public:
    virtual ~IAudio() {}

    // A module that cannot play keeps the defaults: no call does anything, no clip, no format,
    // no filter.

    // The global audio pause (true for every player state other than running).
    virtual void SetPause(bool pause) {}
    // Once per fixed step, before the behaviours' FixedUpdate.
    virtual void FixedUpdate() {}
    // Once per frame: listeners, sources and the kit.
    virtual void Update() {}
    // When the application quits.
    virtual void StopVideoTextures() {}
    // Once per frame: every playing video texture takes its source's newest frame.
    virtual void UpdateVideoTextures() {}
    // When a level has finished loading.
    virtual void PauseVideoTextures() {}

    // A clip that plays the request's data: the audio type 0 takes the type from the URL's
    // extension. Null when the clip cannot be made; the clip has an instance id.
    virtual AudioClip* CreateAudioClipFromWWW(WWW& request, bool threeD, bool stream, int audioType) { return nullptr; }
    // A clip decoded from the finished request's bytes as Ogg Vorbis, named after the URL's file
    // name; null when the bytes do not decode.
    virtual AudioClip* CreateAudioClipOGGFromWWW(WWW& request) { return nullptr; }
    // Whether a file of that path's extension can be played.
    virtual bool IsFormatSupported(const char* path) { return false; }

    // The filter's kit unit, made when it has none (bypassed); null without a kit.
    virtual AudioKit::DSP* GetOrCreateDSP(AudioCustomFilterBase* filter) { return nullptr; }
    // A new script filter for the behaviour, which owns it.
    virtual AudioCustomFilterBase* CreateAudioCustomFilter(MonoBehaviour* behaviour) { return nullptr; }
    // The filter's kit unit as it is; makes none.
    virtual AudioKit::DSP* GetDSPFromCustomFilter(AudioCustomFilterBase* filter) { return nullptr; }
    virtual void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) {}
    // The audio manager's AwakeAfterLoad with the mode.
    virtual void AwakeAudioManager(int awakeMode) {}
};

IAudio* GetIAudio();
void SetIAudio(IAudio* implementation);
