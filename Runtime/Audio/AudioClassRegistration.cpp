/*
 * Connects the audio classes to the engine. RegisterAudioClasses hands the class callbacks to the
 * registry and then installs gAudioModule through SetIAudio, so that callers knowing only IAudio
 * can reach clips, custom filters, video textures and the manager. Pause, update and awake calls
 * are passed to the AudioManager if there is one and otherwise do nothing. The two clip factories
 * create an object, initialise it and delete it again if that fails, so a caller gets an
 * initialised clip or null.
 */
#include "Runtime/Audio/AudioClassRegistration.h"

#include <cstring>
#include <string>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Streaming/WWW.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Runtime/Video/WebCamTexture.h"

namespace
{
// Resets the clip before returning it, so the name, 3D flag and source that the callers set
// afterwards are applied on top of the defaults.
AudioClip* NewClip()
{
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    if (clip != nullptr)
        clip->ResetToDefaults();
    return clip;
}

// The module's one implementation of the audio interface; it keeps no state of its own.
class AudioModule : public IAudio
{
public:
    void SetPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPause(pause);
    }
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->Update();
    }
    void StopVideoTextures() override { BaseVideoTexture::StopVideoTextures(); }
    void UpdateVideoTextures() override { BaseVideoTexture::UpdateVideoTextures(); }
    void PauseVideoTextures() override { BaseVideoTexture::PauseVideoTextures(); }

    AudioClip* CreateAudioClipFromWWW(WWW& request, bool threeD, bool stream, int audioType) override
    {
        AudioClip* clip = NewClip();
        if (clip == nullptr)
            return nullptr;
        // Set before InitWWWStream, because that call may create the sound at once and the
        // creation mode is computed from this flag.
        clip->Set3D(threeD);
        // Fails for an undetermined type, a streamed tracker file or Ogg Vorbis. Success does not
        // mean that the sound exists yet: a download still arriving gets its sound later, through
        // ReadyToPlay.
        if (!clip->InitWWWStream(request, stream, audioType))
        {
            DeleteObject(clip);
            return nullptr;
        }
        return clip;
    }

    // The way in for Ogg data, which InitWWWStream refuses. InitFromMemory copies the bytes that
    // the request holds at this moment, so the clip keeps no tie to the request. It fails, and the
    // clip is deleted, when no sound can be made from them.
    AudioClip* CreateAudioClipOGGFromWWW(WWW& request) override
    {
        AudioClip* clip = NewClip();
        if (clip == nullptr)
            return nullptr;
        clip->SetName(GetFileName(request.GetUrl() != nullptr ? request.GetUrl() : "").c_str());
        if (!clip->InitFromMemory(request.GetData(), request.GetSize(), false, false, AudioClip::kCompressedInMemory, false,
                                  AudioKit::kSoundTypeOggVorbis, AudioKit::kFormatPCM16))
        {
            DeleteObject(clip);
            return nullptr;
        }
        return clip;
    }

    bool IsFormatSupported(const char* path) override { return IsAudioFormatSupported(path); }

    AudioKit::DSP* GetOrCreateDSP(AudioCustomFilterBase* filter) override
    {
        // The cast has no run-time check. It relies on the filter being an AudioCustomFilter, the
        // type that CreateAudioCustomFilter makes.
        return filter != nullptr ? static_cast<AudioCustomFilter*>(filter)->GetOrCreateDSP() : nullptr;
    }
    AudioCustomFilterBase* CreateAudioCustomFilter(MonoBehaviour* behaviour) override
    {
        return VARAV_NEW(AudioCustomFilter, kMemAudio)(behaviour);
    }
    AudioKit::DSP* GetDSPFromCustomFilter(AudioCustomFilterBase* filter) override
    {
        return filter != nullptr ? static_cast<AudioCustomFilter*>(filter)->GetDSP() : nullptr;
    }
    void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override
    {
        if (dsp != nullptr)
            dsp->setBypass(bypass);
    }
    void AwakeAudioManager(int awakeMode) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->AwakeAfterLoad(awakeMode);
    }
};

// Has static storage because SetIAudio is given its address.
AudioModule gAudioModule;
}

// Takes the extension without its dot: "OGG" is lowered to "ogg" and gives 14, while ".ogg"
// matches no entry and gives 0. Null counts as an empty extension and also gives 0.
int GetAudioTypeFromExtension(const char* extension)
{
    static const struct
    {
        const char* extension;
        int type;
    } kTypes[] = {{"ogg", 14}, {"mp2", 13}, {"mp3", 13}, {"wav", 20}, {"it", 10}, {"xm", 21}, {"s3m", 17}, {"mod", 12}};
    const std::string lower = ToLower(std::string(extension != nullptr ? extension : ""));
    for (const auto& entry : kTypes)
        if (lower == entry.extension)
            return entry.type;
    return 0;
}

void RegisterAudioClasses()
{
    RegisterClassCallbacks(AudioManager::kClassID, &AudioManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioListener::kClassID, &AudioListener::RegisterClass, &AudioListener::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(AudioSource::kClassID, &AudioSource::RegisterClass, &AudioSource::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(AudioClip::kClassID, &AudioClip::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioBehaviour::kClassID, &AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioReverbFilter::kClassID, &AudioReverbFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioHighPassFilter::kClassID, &AudioHighPassFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioChorusFilter::kClassID, &AudioChorusFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioReverbZone::kClassID, &AudioReverbZone::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioEchoFilter::kClassID, &AudioEchoFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioLowPassFilter::kClassID, &AudioLowPassFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioDistortionFilter::kClassID, &AudioDistortionFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioFilter::kClassID, &AudioFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(WebCamTexture::kClassID, &WebCamTexture::RegisterClass, nullptr, nullptr, nullptr);
    // Comes last, so the interface is installed only after the class callbacks it depends on have
    // been handed over.
    SetIAudio(&gAudioModule);
}

IAudio& GetAudioModule()
{
    return gAudioModule;
}
