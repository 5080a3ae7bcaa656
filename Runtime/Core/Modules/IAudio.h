#pragma once
// How the core and the other modules reach the audio module. The audio module only ever sets it, so the slot keeps its last value after shutdown.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class AudioClip;
class WWW;

class IAudio
{
public:
    virtual ~IAudio() {}

    // A module that cannot make clips keeps the defaults: no clip, no format.

    // A clip that plays the request's data: the audio type 0 takes the type from the URL's
    // extension. Null when the clip cannot be made; the clip has an instance id.
    virtual AudioClip* CreateAudioClipFromWWW(WWW& request, bool threeD, bool stream, int audioType) { return nullptr; }
    // A clip decoded from the finished request's bytes as Ogg Vorbis, named after the URL's file
    // name; null when the bytes do not decode.
    virtual AudioClip* CreateAudioClipOGGFromWWW(WWW& request) { return nullptr; }
    // Whether a file of that path's extension can be played.
    virtual bool IsFormatSupported(const char* path) { return false; }
};

IAudio* GetIAudio();
void SetIAudio(IAudio* implementation);
