// The object a call is made on is resolved raising (a null or destroyed one raises before
// anything else); a clip passed as an argument is resolved tolerantly, so a destroyed clip reads
// as none. Float arrays are handed over in place: the address of their first element and their
// length. The static calls work on the audio manager and do nothing (or answer 0) without one.

#include "Runtime/Audio/Scripting/AudioBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

using BindingHelpers::Register;

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION AudioSource& BoundSource(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<AudioSource>(self);
}
VARAV_RAISES_MANAGED_EXCEPTION AudioClip& BoundClip(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<AudioClip>(self);
}
VARAV_RAISES_MANAGED_EXCEPTION AudioListener& BoundListener(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<AudioListener>(self);
}

float* AudioFloatElements(MonoArray* array)
{
    return array != nullptr && ManagedArrayLength(array) > 0
               ? reinterpret_cast<float*>(ManagedArrayElementAddress(array, 0, sizeof(float)))
               : nullptr;
}
int AudioFloatCount(MonoArray* array)
{
    const uintptr_t length = ManagedArrayLengthOrZero(array);
    return length > uintptr_t(INT32_MAX) ? INT32_MAX : int(length);
}

// ---- AudioSettings

int AudioSettings_get_driverCaps()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDriverSpeakerMode() : 0;
}
int AudioSettings_get_speakerMode()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSpeakerMode() : 0;
}
void AudioSettings_set_speakerMode(int mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetSpeakerMode(mode);
}
double AudioSettings_get_dspTime()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPTime() : 0.0;
}
int AudioSettings_get_outputSampleRate()
{
    AudioManager* manager = GetAudioManagerPtr();
    int rate = 0;
    if (manager != nullptr && manager->GetSystem() != nullptr)
        manager->GetSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}
// A restart costs every playing sound: asking for the rate already in use restarts nothing.
void AudioSettings_set_outputSampleRate(int rate)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && rate != AudioSettings_get_outputSampleRate())
        manager->SetOutputSampleRate(rate);
}
void AudioSettings_SetDSPBufferSize(int bufferLength, int numBuffers)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    bufferLength = std::clamp(bufferLength, 64, 4096);
    manager->CloseAudioKit();
    if (manager->GetSystem() != nullptr &&
        manager->GetSystem()->setDSPBufferSize(unsigned(bufferLength), numBuffers) != AudioKit::kOK)
        ErrorString(FormatString("DSP ringbuffer of %d samples (x %d) is invalid for this platform", bufferLength, numBuffers));
    manager->ReloadAudioKitSounds();
}
void AudioSettings_GetDSPBufferSize(int* bufferLength, int* numBuffers)
{
    unsigned length = 0;
    int count = 0;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->GetSystem() != nullptr)
    {
        const AudioKit::Result result = manager->GetSystem()->getDSPBufferSize(&length, &count);
        if (result != AudioKit::kOK)
            ErrorString(AudioKit::ErrorText(result));
    }
    *bufferLength = int(length);
    *numBuffers = count;
}

// ---- AudioClip

VARAV_RAISES_MANAGED_EXCEPTION float AudioClip_get_length(MonoObject* self) { return BoundClip(self).GetLengthSeconds(); }
VARAV_RAISES_MANAGED_EXCEPTION int AudioClip_get_samples(MonoObject* self) { return int(BoundClip(self).GetSampleCount()); }
VARAV_RAISES_MANAGED_EXCEPTION int AudioClip_get_channels(MonoObject* self) { return BoundClip(self).GetChannelCount(); }
VARAV_RAISES_MANAGED_EXCEPTION int AudioClip_get_frequency(MonoObject* self) { return BoundClip(self).GetFrequency(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioClip_get_isReadyToPlay(MonoObject* self) { return BoolToManaged(BoundClip(self).ReadyToPlay()); }

// A negative offset would read before the sound; it raises as SetData's does.
VARAV_RAISES_MANAGED_EXCEPTION void AudioClip_GetData(MonoObject* self, MonoArray* data, int offsetSamples)
{
    AudioClip& clip = BoundClip(self);
    if (offsetSamples < 0)
        RaiseArgumentException("AudioClip.GetData failed; invalid offsetSamples");
    const int channels = clip.GetChannelCount();
    if (channels <= 0 || AudioFloatCount(data) == 0)
        return;
    clip.GetData(AudioFloatElements(data), AudioFloatCount(data) / channels, offsetSamples);
}

VARAV_RAISES_MANAGED_EXCEPTION void AudioClip_SetData(MonoObject* self, MonoArray* data, int offsetSamples)
{
    AudioClip& clip = BoundClip(self);
    const int channels = clip.GetChannelCount();
    if (channels <= 0)
        return;
    if (offsetSamples < 0 || unsigned(offsetSamples) >= clip.GetSampleCount())
        RaiseArgumentException("AudioClip.SetData failed; invalid offsetSamples");
    if (AudioFloatCount(data) == 0)
        RaiseArgumentException("AudioClip.SetData failed; invalid data");
    clip.SetData(AudioFloatElements(data), AudioFloatCount(data) / channels, offsetSamples);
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
                                                            int frequency, ManagedBool threeD, ManagedBool stream)
{
    AudioClip& clip = BoundClip(self);
    const std::string text = ManagedStringToEngineString(name);
    clip.InitUserClip(text.c_str(), lengthSamples, channels, frequency, BoolFromManaged(threeD), BoolFromManaged(stream));
}

// ---- AudioListener

float AudioListener_get_volume()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetVolume() : 0.0f;
}
void AudioListener_set_volume(float volume)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(volume);
}
MonoBoolean AudioListener_get_pause()
{
    AudioManager* manager = GetAudioManagerPtr();
    return BoolToManaged(manager != nullptr && manager->GetPause());
}
void AudioListener_set_pause(ManagedBool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(BoolFromManaged(pause));
}
VARAV_RAISES_MANAGED_EXCEPTION int AudioListener_get_velocityUpdateMode(MonoObject* self) { return BoundListener(self).GetVelocityUpdateMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioListener_set_velocityUpdateMode(MonoObject* self, int mode) { BoundListener(self).SetVelocityUpdateMode(mode); }
void AudioListener_GetOutputDataHelper(MonoArray* samples, int channel)
{
    if (AudioFloatCount(samples) > 0)
        GetMixOutputData(AudioFloatElements(samples), AudioFloatCount(samples), channel);
}
void AudioListener_GetSpectrumDataHelper(MonoArray* samples, int channel, int window)
{
    if (AudioFloatCount(samples) > 0)
        GetMixSpectrumData(AudioFloatElements(samples), AudioFloatCount(samples), channel, window);
}

// ---- AudioSource

VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_volume(MonoObject* self) { return BoundSource(self).GetVolume(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_volume(MonoObject* self, float value) { BoundSource(self).SetVolume(value); }
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_pitch(MonoObject* self) { return BoundSource(self).GetPitch(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_pitch(MonoObject* self, float value)
{
    AudioSource& source = BoundSource(self);
    if (std::isinf(value))
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", source.GetInstanceID());
    else if (std::isnan(value))
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", source.GetInstanceID());
    else
        source.SetPitch(value);
}
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_time(MonoObject* self) { return BoundSource(self).GetTime(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_time(MonoObject* self, float value) { BoundSource(self).SetTime(value); }
VARAV_RAISES_MANAGED_EXCEPTION int AudioSource_get_timeSamples(MonoObject* self) { return int(BoundSource(self).GetTimeSamples()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_timeSamples(MonoObject* self, int value) { BoundSource(self).SetTimeSamples(unsigned(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AudioSource_get_clip(MonoObject* self) { return ManagedWrapperOf(BoundSource(self).GetAudioClip()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_clip(MonoObject* self, MonoObject* clip)
{
    AudioSource& source = BoundSource(self);
    source.SetAudioClip(ResolveManagedObjectWrapper<AudioClip>(clip));
}
// The delay counts samples at 44100 Hz whatever the clip's rate, and becomes a start relative to
// the next update.
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_Play(MonoObject* self, uint64_t delay)
{
    AudioSource& source = BoundSource(self);
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                            source.GetInstanceID());
    source.Play(-(double(delay) / 44100.0));
}
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_PlayDelayed(MonoObject* self, float seconds)
{
    BoundSource(self).Play(seconds < 0.0f ? 0.0 : -double(seconds));
}
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_PlayScheduled(MonoObject* self, double time)
{
    BoundSource(self).Play(time < 0.0 ? 0.0 : time);
}
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_SetScheduledStartTime(MonoObject* self, double time) { BoundSource(self).SetScheduledStartTime(time); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_SetScheduledEndTime(MonoObject* self, double time) { BoundSource(self).SetScheduledEndTime(time); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_Stop(MonoObject* self) { BoundSource(self).Stop(true); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_INTERNAL_CALL_Pause(MonoObject* self) { BoundSource(self).Pause(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_isPlaying(MonoObject* self) { return BoolToManaged(BoundSource(self).IsPlaying()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    AudioSource& source = BoundSource(self);
    if (AudioClip* resolved = ResolveManagedObjectWrapper<AudioClip>(clip))
        source.PlayOneShot(resolved, volumeScale);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_loop(MonoObject* self) { return BoolToManaged(BoundSource(self).GetLoop()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_loop(MonoObject* self, ManagedBool value) { BoundSource(self).SetLoop(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_ignoreListenerVolume(MonoObject* self) { return BoolToManaged(BoundSource(self).GetIgnoreListenerVolume()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_ignoreListenerVolume(MonoObject* self, ManagedBool value) { BoundSource(self).SetIgnoreListenerVolume(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_playOnAwake(MonoObject* self) { return BoolToManaged(BoundSource(self).GetPlayOnAwake()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_playOnAwake(MonoObject* self, ManagedBool value) { BoundSource(self).SetPlayOnAwake(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_ignoreListenerPause(MonoObject* self) { return BoolToManaged(BoundSource(self).GetIgnoreListenerPause()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_ignoreListenerPause(MonoObject* self, ManagedBool value) { BoundSource(self).SetIgnoreListenerPause(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION int AudioSource_get_velocityUpdateMode(MonoObject* self) { return BoundSource(self).GetVelocityUpdateMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_velocityUpdateMode(MonoObject* self, int value) { BoundSource(self).SetVelocityUpdateMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_panLevel(MonoObject* self) { return BoundSource(self).GetPanLevel(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_panLevel(MonoObject* self, float value) { BoundSource(self).SetPanLevel(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_bypassEffects(MonoObject* self) { return BoolToManaged(BoundSource(self).GetBypassEffects()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_bypassEffects(MonoObject* self, ManagedBool value) { BoundSource(self).SetBypassEffects(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_bypassListenerEffects(MonoObject* self) { return BoolToManaged(BoundSource(self).GetBypassListenerEffects()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_bypassListenerEffects(MonoObject* self, ManagedBool value) { BoundSource(self).SetBypassListenerEffects(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_bypassReverbZones(MonoObject* self) { return BoolToManaged(BoundSource(self).GetBypassReverbZones()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_bypassReverbZones(MonoObject* self, ManagedBool value) { BoundSource(self).SetBypassReverbZones(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_dopplerLevel(MonoObject* self) { return BoundSource(self).GetDopplerLevel(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_dopplerLevel(MonoObject* self, float value) { BoundSource(self).SetDopplerLevel(value); }
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_spread(MonoObject* self) { return BoundSource(self).GetSpread(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_spread(MonoObject* self, float value) { BoundSource(self).SetSpread(value); }
VARAV_RAISES_MANAGED_EXCEPTION int AudioSource_get_priority(MonoObject* self) { return BoundSource(self).GetPriority(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_priority(MonoObject* self, int value) { BoundSource(self).SetPriority(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean AudioSource_get_mute(MonoObject* self) { return BoolToManaged(BoundSource(self).GetMute()); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_mute(MonoObject* self, ManagedBool value) { BoundSource(self).SetMute(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_minDistance(MonoObject* self) { return BoundSource(self).GetMinDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_minDistance(MonoObject* self, float value) { BoundSource(self).SetMinDistance(value); }
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_maxDistance(MonoObject* self) { return BoundSource(self).GetMaxDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_maxDistance(MonoObject* self, float value) { BoundSource(self).SetMaxDistance(value); }
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_pan(MonoObject* self) { return BoundSource(self).GetPan(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_pan(MonoObject* self, float value) { BoundSource(self).SetPan(value); }
VARAV_RAISES_MANAGED_EXCEPTION int AudioSource_get_rolloffMode(MonoObject* self) { return BoundSource(self).GetRolloffMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_rolloffMode(MonoObject* self, int value) { BoundSource(self).SetRolloffMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_GetOutputDataHelper(MonoObject* self, MonoArray* samples, int channel)
{
    AudioSource& source = BoundSource(self);
    if (AudioFloatCount(samples) > 0)
        source.GetOutputData(AudioFloatElements(samples), AudioFloatCount(samples), channel);
}
VARAV_RAISES_MANAGED_EXCEPTION int AudioSource_GetSpectrumDataHelper(MonoObject* self, MonoArray* samples, int channel, int window)
{
    AudioSource& source = BoundSource(self);
    if (AudioFloatCount(samples) == 0)
        return AudioKit::kOK;
    return source.GetSpectrumData(AudioFloatElements(samples), AudioFloatCount(samples), channel, window);
}

// The retired settings: the distances and the rolloff mode took their place.
const char* const kMinVolumeRetired = "minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
const char* const kMaxVolumeRetired = "maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
const char* const kRolloffFactorRetired = "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_minVolume(MonoObject* self)
{
    BoundSource(self);
    ErrorString(kMinVolumeRetired);
    return 0.0f;
}
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_minVolume(MonoObject* self, float)
{
    BoundSource(self);
    ErrorString(kMinVolumeRetired);
}
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_maxVolume(MonoObject* self)
{
    BoundSource(self);
    ErrorString(kMaxVolumeRetired);
    return 0.0f;
}
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_maxVolume(MonoObject* self, float)
{
    BoundSource(self);
    ErrorString(kMaxVolumeRetired);
}
VARAV_RAISES_MANAGED_EXCEPTION float AudioSource_get_rolloffFactor(MonoObject* self)
{
    BoundSource(self);
    ErrorString(kRolloffFactorRetired);
    return 0.0f;
}
VARAV_RAISES_MANAGED_EXCEPTION void AudioSource_set_rolloffFactor(MonoObject* self, float)
{
    BoundSource(self);
    ErrorString(kRolloffFactorRetired);
}

// ---- Microphone: device names map to record drivers, a name not listed (or none) to driver 0.

int MicrophoneDriver(AudioManager& manager, MonoString* deviceName)
{
    return manager.GetRecordDeviceIndex(deviceName != nullptr ? ManagedStringToEngineString(deviceName) : std::string());
}

MonoObject* Microphone_Start(MonoString* deviceName, ManagedBool loop, int lengthSec, int frequency)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    return ManagedWrapperOf(manager->StartRecording(MicrophoneDriver(*manager, deviceName), BoolFromManaged(loop), lengthSec, frequency));
}
void Microphone_End(MonoString* deviceName)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->EndRecording(MicrophoneDriver(*manager, deviceName));
}
MonoArray* Microphone_get_devices()
{
    std::vector<std::string> names;
    if (AudioManager* manager = GetAudioManagerPtr())
        names = manager->GetRecordDevices();
    MonoClass* stringClass = mono_get_string_class();
    if (MonoManager* monoManager = GetMonoManagerIfExists())
        if (MonoClass* klass = monoManager->GetClassTable().GetClass(kManagedString))
            stringClass = klass;
    MonoArray* array = NewManagedArray(stringClass, names.size());
    for (size_t i = 0; i < names.size(); ++i)
        ManagedArraySetObject(array, i, reinterpret_cast<MonoObject*>(NewManagedStringFromStdString(names[i])));
    return array;
}
MonoBoolean Microphone_IsRecording(MonoString* deviceName)
{
    AudioManager* manager = GetAudioManagerPtr();
    return BoolToManaged(manager != nullptr && manager->IsRecording(MicrophoneDriver(*manager, deviceName)));
}
int Microphone_GetPosition(MonoString* deviceName)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetRecordPosition(MicrophoneDriver(*manager, deviceName)) : 0;
}
void Microphone_GetDeviceCaps(MonoString* deviceName, int* minFreq, int* maxFreq)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetDeviceCaps(MicrophoneDriver(*manager, deviceName), minFreq, maxFreq);
}
} // namespace

void RegisterAudioBindings()
{
    Register("VaravEngine.AudioSettings::get_driverCaps", &AudioSettings_get_driverCaps);
    Register("VaravEngine.AudioSettings::get_speakerMode", &AudioSettings_get_speakerMode);
    Register("VaravEngine.AudioSettings::set_speakerMode", &AudioSettings_set_speakerMode);
    Register("VaravEngine.AudioSettings::get_dspTime", &AudioSettings_get_dspTime);
    Register("VaravEngine.AudioSettings::get_outputSampleRate", &AudioSettings_get_outputSampleRate);
    Register("VaravEngine.AudioSettings::set_outputSampleRate", &AudioSettings_set_outputSampleRate);
    Register("VaravEngine.AudioSettings::SetDSPBufferSize", &AudioSettings_SetDSPBufferSize);
    Register("VaravEngine.AudioSettings::GetDSPBufferSize", &AudioSettings_GetDSPBufferSize);

    Register("VaravEngine.AudioClip::get_length", &AudioClip_get_length);
    Register("VaravEngine.AudioClip::get_samples", &AudioClip_get_samples);
    Register("VaravEngine.AudioClip::get_channels", &AudioClip_get_channels);
    Register("VaravEngine.AudioClip::get_frequency", &AudioClip_get_frequency);
    Register("VaravEngine.AudioClip::get_isReadyToPlay", &AudioClip_get_isReadyToPlay);
    Register("VaravEngine.AudioClip::GetData", &AudioClip_GetData);
    Register("VaravEngine.AudioClip::SetData", &AudioClip_SetData);
    Register("VaravEngine.AudioClip::Construct_Internal", &AudioClip_Construct_Internal);
    Register("VaravEngine.AudioClip::Init_Internal", &AudioClip_Init_Internal);

    Register("VaravEngine.AudioListener::get_volume", &AudioListener_get_volume);
    Register("VaravEngine.AudioListener::set_volume", &AudioListener_set_volume);
    Register("VaravEngine.AudioListener::get_pause", &AudioListener_get_pause);
    Register("VaravEngine.AudioListener::set_pause", &AudioListener_set_pause);
    Register("VaravEngine.AudioListener::get_velocityUpdateMode", &AudioListener_get_velocityUpdateMode);
    Register("VaravEngine.AudioListener::set_velocityUpdateMode", &AudioListener_set_velocityUpdateMode);
    Register("VaravEngine.AudioListener::GetOutputDataHelper", &AudioListener_GetOutputDataHelper);
    Register("VaravEngine.AudioListener::GetSpectrumDataHelper", &AudioListener_GetSpectrumDataHelper);

    Register("VaravEngine.AudioSource::get_volume", &AudioSource_get_volume);
    Register("VaravEngine.AudioSource::set_volume", &AudioSource_set_volume);
    Register("VaravEngine.AudioSource::get_pitch", &AudioSource_get_pitch);
    Register("VaravEngine.AudioSource::set_pitch", &AudioSource_set_pitch);
    Register("VaravEngine.AudioSource::get_time", &AudioSource_get_time);
    Register("VaravEngine.AudioSource::set_time", &AudioSource_set_time);
    Register("VaravEngine.AudioSource::get_timeSamples", &AudioSource_get_timeSamples);
    Register("VaravEngine.AudioSource::set_timeSamples", &AudioSource_set_timeSamples);
    Register("VaravEngine.AudioSource::get_clip", &AudioSource_get_clip);
    Register("VaravEngine.AudioSource::set_clip", &AudioSource_set_clip);
    Register("VaravEngine.AudioSource::Play", &AudioSource_Play);
    Register("VaravEngine.AudioSource::PlayDelayed", &AudioSource_PlayDelayed);
    Register("VaravEngine.AudioSource::PlayScheduled", &AudioSource_PlayScheduled);
    Register("VaravEngine.AudioSource::SetScheduledStartTime", &AudioSource_SetScheduledStartTime);
    Register("VaravEngine.AudioSource::SetScheduledEndTime", &AudioSource_SetScheduledEndTime);
    Register("VaravEngine.AudioSource::Stop", &AudioSource_Stop);
    Register("VaravEngine.AudioSource::INTERNAL_CALL_Pause", &AudioSource_INTERNAL_CALL_Pause);
    Register("VaravEngine.AudioSource::get_isPlaying", &AudioSource_get_isPlaying);
    Register("VaravEngine.AudioSource::PlayOneShot", &AudioSource_PlayOneShot);
    Register("VaravEngine.AudioSource::get_loop", &AudioSource_get_loop);
    Register("VaravEngine.AudioSource::set_loop", &AudioSource_set_loop);
    Register("VaravEngine.AudioSource::get_ignoreListenerVolume", &AudioSource_get_ignoreListenerVolume);
    Register("VaravEngine.AudioSource::set_ignoreListenerVolume", &AudioSource_set_ignoreListenerVolume);
    Register("VaravEngine.AudioSource::get_playOnAwake", &AudioSource_get_playOnAwake);
    Register("VaravEngine.AudioSource::set_playOnAwake", &AudioSource_set_playOnAwake);
    Register("VaravEngine.AudioSource::get_ignoreListenerPause", &AudioSource_get_ignoreListenerPause);
    Register("VaravEngine.AudioSource::set_ignoreListenerPause", &AudioSource_set_ignoreListenerPause);
    Register("VaravEngine.AudioSource::get_velocityUpdateMode", &AudioSource_get_velocityUpdateMode);
    Register("VaravEngine.AudioSource::set_velocityUpdateMode", &AudioSource_set_velocityUpdateMode);
    Register("VaravEngine.AudioSource::get_panLevel", &AudioSource_get_panLevel);
    Register("VaravEngine.AudioSource::set_panLevel", &AudioSource_set_panLevel);
    Register("VaravEngine.AudioSource::get_bypassEffects", &AudioSource_get_bypassEffects);
    Register("VaravEngine.AudioSource::set_bypassEffects", &AudioSource_set_bypassEffects);
    Register("VaravEngine.AudioSource::get_bypassListenerEffects", &AudioSource_get_bypassListenerEffects);
    Register("VaravEngine.AudioSource::set_bypassListenerEffects", &AudioSource_set_bypassListenerEffects);
    Register("VaravEngine.AudioSource::get_bypassReverbZones", &AudioSource_get_bypassReverbZones);
    Register("VaravEngine.AudioSource::set_bypassReverbZones", &AudioSource_set_bypassReverbZones);
    Register("VaravEngine.AudioSource::get_dopplerLevel", &AudioSource_get_dopplerLevel);
    Register("VaravEngine.AudioSource::set_dopplerLevel", &AudioSource_set_dopplerLevel);
    Register("VaravEngine.AudioSource::get_spread", &AudioSource_get_spread);
    Register("VaravEngine.AudioSource::set_spread", &AudioSource_set_spread);
    Register("VaravEngine.AudioSource::get_priority", &AudioSource_get_priority);
    Register("VaravEngine.AudioSource::set_priority", &AudioSource_set_priority);
    Register("VaravEngine.AudioSource::get_mute", &AudioSource_get_mute);
    Register("VaravEngine.AudioSource::set_mute", &AudioSource_set_mute);
    Register("VaravEngine.AudioSource::get_minDistance", &AudioSource_get_minDistance);
    Register("VaravEngine.AudioSource::set_minDistance", &AudioSource_set_minDistance);
    Register("VaravEngine.AudioSource::get_maxDistance", &AudioSource_get_maxDistance);
    Register("VaravEngine.AudioSource::set_maxDistance", &AudioSource_set_maxDistance);
    Register("VaravEngine.AudioSource::get_pan", &AudioSource_get_pan);
    Register("VaravEngine.AudioSource::set_pan", &AudioSource_set_pan);
    Register("VaravEngine.AudioSource::get_rolloffMode", &AudioSource_get_rolloffMode);
    Register("VaravEngine.AudioSource::set_rolloffMode", &AudioSource_set_rolloffMode);
    Register("VaravEngine.AudioSource::GetOutputDataHelper", &AudioSource_GetOutputDataHelper);
    Register("VaravEngine.AudioSource::GetSpectrumDataHelper", &AudioSource_GetSpectrumDataHelper);
    Register("VaravEngine.AudioSource::get_minVolume", &AudioSource_get_minVolume);
    Register("VaravEngine.AudioSource::set_minVolume", &AudioSource_set_minVolume);
    Register("VaravEngine.AudioSource::get_maxVolume", &AudioSource_get_maxVolume);
    Register("VaravEngine.AudioSource::set_maxVolume", &AudioSource_set_maxVolume);
    Register("VaravEngine.AudioSource::get_rolloffFactor", &AudioSource_get_rolloffFactor);
    Register("VaravEngine.AudioSource::set_rolloffFactor", &AudioSource_set_rolloffFactor);

    Register("VaravEngine.Microphone::Start", &Microphone_Start);
    Register("VaravEngine.Microphone::End", &Microphone_End);
    Register("VaravEngine.Microphone::get_devices", &Microphone_get_devices);
    Register("VaravEngine.Microphone::IsRecording", &Microphone_IsRecording);
    Register("VaravEngine.Microphone::GetPosition", &Microphone_GetPosition);
    Register("VaravEngine.Microphone::GetDeviceCaps", &Microphone_GetDeviceCaps);
}
