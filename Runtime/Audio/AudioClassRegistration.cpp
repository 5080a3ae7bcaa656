#include "Runtime/Audio/AudioClassRegistration.h"

#include <cstring>
#include <string>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Streaming/WWW.h"

namespace
{
enum
{
    kAudioTypeOggVorbis = 14
};

bool IsTrackerType(int type)
{
    return type == 10 || type == 12 || type == 17 || type == 21;
}

// There is no sound kit yet: a clip needs decoded data to know its length, so every request
// that passes the type checks still gives no clip.
class AudioModuleInterface : public IAudio
{
public:
    AudioClip* CreateAudioClipFromWWW(WWW& request, bool threeD, bool stream, int audioType) override
    {
        const std::string url = request.GetUrl();
        const std::string extension = ToLower(GetFileExtension(url));
        const int type = audioType != 0 ? audioType : GetAudioTypeFromExtension(extension.c_str());
        if (type == 0)
        {
            ErrorString(FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str()));
            return nullptr;
        }
        if (stream && IsTrackerType(type))
        {
            ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.");
            return nullptr;
        }
        if (type == kAudioTypeOggVorbis)
        {
            ErrorString(FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()));
            return nullptr;
        }
        return nullptr;
    }

    AudioClip* CreateAudioClipOGGFromWWW(WWW&) override { return nullptr; }

    bool IsFormatSupported(const char* path) override
    {
        const int type = GetAudioTypeFromExtension(GetFileExtension(path != nullptr ? path : "").c_str());
        return type != 0 && type != kAudioTypeOggVorbis;
    }
};

AudioModuleInterface gAudioModule;
}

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
    RegisterClassCallbacks(AudioSource::kClassID, &AudioSource::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioClip::kClassID, &AudioClip::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioBehaviour::kClassID, &AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    SetIAudio(&gAudioModule);
}
