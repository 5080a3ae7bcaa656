// The source a call is made on is resolved raising (a null or destroyed one raises before
// anything else); a clip passed as an argument is resolved tolerantly, so a destroyed clip reads
// as none.

#include "Runtime/Audio/Scripting/AudioBindings.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"

using BindingHelpers::Register;

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION AudioSource& Source(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<AudioSource>(self);
}

VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_volume(MonoObject* self) { return Source(self).GetVolume(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_volume(MonoObject* self, float value) { Source(self).SetVolume(value); }
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_pitch(MonoObject* self) { return Source(self).GetPitch(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_pitch(MonoObject* self, float value) { Source(self).SetPitch(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AudioSource_get_clip(MonoObject* self) { return ManagedWrapperOf(Source(self).GetAudioClip()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_clip(MonoObject* self, MonoObject* clip)
{
    AudioSource& source = Source(self);
    source.SetAudioClip(ResolveManagedObjectWrapper<AudioClip>(clip));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_playOnAwake(MonoObject* self) { return BoolToManaged(Source(self).GetPlayOnAwake()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_playOnAwake(MonoObject* self, uint32_t value) { Source(self).SetPlayOnAwake(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    AudioSource& source = Source(self);
    source.PlayOneShot(ResolveManagedObjectWrapper<AudioClip>(clip), volumeScale);
}

VARAV_RAISES_MANAGED_EXCEPTION float AudioClip_get_length(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<AudioClip>(self).GetLengthSeconds();
}

// An empty clip with an instance id; the managed object is the one the caller keeps.
MonoObject* AudioClip_Construct_Internal()
{
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->ResetToDefaults();
    return ToMonoObject(GetOrCreateManagedWrapper(clip));
}

VARAV_RAISES_MANAGED_EXCEPTION void AudioClip_Init_Internal(MonoObject* self, MonoString* name, int lengthSamples, int channels,
                                                            int frequency, uint32_t threeD, uint32_t stream)
{
    AudioClip& clip = ResolveManagedObjectWrapperOrRaise<AudioClip>(self);
    const std::string text = ManagedStringToEngineString(name);
    clip.InitUserClip(text.c_str(), lengthSamples, channels, frequency, BoolFromManaged(threeD), BoolFromManaged(stream));
}
} // namespace

void RegisterAudioBindings()
{
    Register("VaravEngine.AudioSource::get_volume", &AudioSource_get_volume);
    Register("VaravEngine.AudioSource::set_volume", &AudioSource_set_volume);
    Register("VaravEngine.AudioSource::get_pitch", &AudioSource_get_pitch);
    Register("VaravEngine.AudioSource::set_pitch", &AudioSource_set_pitch);
    Register("VaravEngine.AudioSource::get_clip", &AudioSource_get_clip);
    Register("VaravEngine.AudioSource::set_clip", &AudioSource_set_clip);
    Register("VaravEngine.AudioSource::get_playOnAwake", &AudioSource_get_playOnAwake);
    Register("VaravEngine.AudioSource::set_playOnAwake", &AudioSource_set_playOnAwake);
    Register("VaravEngine.AudioSource::PlayOneShot", &AudioSource_PlayOneShot);
    Register("VaravEngine.AudioClip::get_length", &AudioClip_get_length);
    Register("VaravEngine.AudioClip::Construct_Internal", &AudioClip_Construct_Internal);
    Register("VaravEngine.AudioClip::Init_Internal", &AudioClip_Init_Internal);
}
