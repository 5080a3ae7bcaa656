// The reverb zone's and the built-in filter components' properties. The zone's setters clamp and
// hand the kit the new record; the filters' setters store the value as given and push every
// parameter to the unit, and only the filter's consistency check clamps. The component a call is
// made on is resolved raising, so a null or destroyed one raises before anything else.

#include "Runtime/Audio/Scripting/AudioFilterBindings.h"

#include <cmath>
#include <limits>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

using BindingHelpers::Register;

namespace
{
// Every binding that touches a component goes through here, so all of them treat a bad wrapper
// alike. T cannot be deduced from the MonoObject pointer and has to be named at each call; it must
// be the class in the binding's own name, as it alone decides which accessors are called. The
// result is a reference with no null state, so callers chain the accessor straight onto it. It is
// used within the one call and never kept.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& Self(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<T>(self);
}

// Turns a managed float into the whole number the echo's delay is held as. In C++ a cast to
// unsigned is undefined when the truncated value does not fit, so both ends are cut off before the
// cast. For example 2.75 gives 2, 0.5 passes the first test and still gives 0, -3 gives 0, and 5e9
// gives 4294967295.
unsigned EchoDelayFromManaged(float value)
{
    // The test is written negated because each comparison with NaN is false: NaN fails "greater
    // than zero" and so takes this return. Written as value <= 0.0f it would let NaN through both
    // tests and into the cast.
    if (!(value > 0.0f))
        return 0;
    // The bound is 2 to the power 32, which a float holds exactly; the largest unsigned,
    // 4294967295, has no float of its own and would round up to the same number. The test
    // therefore has to be >= and not >. The largest float below it, 4294967040, still goes to the
    // cast and fits. Positive infinity ends here too.
    if (value >= 4294967296.0f)
        return std::numeric_limits<unsigned>::max();
    // Only values above 0 and below 2 to the power 32 arrive here, so the cast is defined and cuts
    // toward zero: 499.9 becomes 499.
    return unsigned(value);
}

// This pair shows the form nearly all the bindings take: resolve the component, then make one
// accessor call on it. The binding keeps no copy of the value, so a read reports what the
// component holds at that moment and not what a script last passed in.
VARAV_RAISES_MANAGED_EXCEPTION float AudioLowPassFilter_get_cutoffFrequency(MonoObject* self) { return Self<AudioLowPassFilter>(self).GetCutoffFrequency(); }
// The float goes on without a range or NaN test. Any limit on what a script may set has to come
// from the component.
VARAV_RAISES_MANAGED_EXCEPTION void AudioLowPassFilter_set_cutoffFrequency(MonoObject* self, float value) { Self<AudioLowPassFilter>(self).SetCutoffFrequency(value); }

// The property is spelled Resonace in the function and in its registered name, while the
// component's accessor is spelled Resonance. The registered string is what Mono matches against
// the managed method, so it has to keep the managed spelling; the C++ function's own name is free
// to differ.
VARAV_RAISES_MANAGED_EXCEPTION float AudioLowPassFilter_get_lowpassResonaceQ(MonoObject* self) { return Self<AudioLowPassFilter>(self).GetLowpassResonanceQ(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioLowPassFilter_set_lowpassResonaceQ(MonoObject* self, float value) { Self<AudioLowPassFilter>(self).SetLowpassResonanceQ(value); }

// The cutoff property has the same name on the high-pass and the low-pass filter. The class prefix
// keeps the two functions apart, and the template argument has to change along with it when a line
// is copied from one filter to the other.
VARAV_RAISES_MANAGED_EXCEPTION float AudioHighPassFilter_get_cutoffFrequency(MonoObject* self) { return Self<AudioHighPassFilter>(self).GetCutoffFrequency(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioHighPassFilter_set_cutoffFrequency(MonoObject* self, float value) { Self<AudioHighPassFilter>(self).SetCutoffFrequency(value); }

// As with the low-pass resonance, the managed spelling and the accessor's spelling differ, and the
// registration follows the managed one.
VARAV_RAISES_MANAGED_EXCEPTION float AudioHighPassFilter_get_highpassResonaceQ(MonoObject* self) { return Self<AudioHighPassFilter>(self).GetHighpassResonanceQ(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioHighPassFilter_set_highpassResonaceQ(MonoObject* self, float value) { Self<AudioHighPassFilter>(self).SetHighpassResonanceQ(value); }

// The distortion filter has this one property, carried as a float in both directions with no
// conversion.
VARAV_RAISES_MANAGED_EXCEPTION float AudioDistortionFilter_get_distortionLevel(MonoObject* self) { return Self<AudioDistortionFilter>(self).GetDistortionLevel(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioDistortionFilter_set_distortionLevel(MonoObject* self, float value) { Self<AudioDistortionFilter>(self).SetDistortionLevel(value); }

// The component holds the delay as a whole number while the managed property is a float, hence the
// cast. Together with the setter this means a script that writes 10.9 reads back 10. A float has
// 24 bits of precision, so whole numbers above 16777216 may read back rounded: 16777217 comes back
// as 16777216.
VARAV_RAISES_MANAGED_EXCEPTION float AudioEchoFilter_get_delay(MonoObject* self) { return float(Self<AudioEchoFilter>(self).GetDelay()); }
// The fraction is dropped; a negative or NaN delay is 0 and one past the unsigned range its largest value.
VARAV_RAISES_MANAGED_EXCEPTION void AudioEchoFilter_set_delay(MonoObject* self, float value) { Self<AudioEchoFilter>(self).SetDelay(EchoDelayFromManaged(value)); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioEchoFilter_get_decayRatio(MonoObject* self) { return Self<AudioEchoFilter>(self).GetDecayRatio(); }
// From here on the echo's values are floats on both sides, so nothing is converted, and a NaN or
// negative number reaches the component as it was passed. The screening done for the delay does
// not apply to them.
VARAV_RAISES_MANAGED_EXCEPTION void AudioEchoFilter_set_decayRatio(MonoObject* self, float value) { Self<AudioEchoFilter>(self).SetDecayRatio(value); }

// Dry and wet mix are set separately, and neither binding reads or adjusts the other, so a script
// that wants them to balance has to write both.
VARAV_RAISES_MANAGED_EXCEPTION float AudioEchoFilter_get_dryMix(MonoObject* self) { return Self<AudioEchoFilter>(self).GetDryMix(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioEchoFilter_set_dryMix(MonoObject* self, float value) { Self<AudioEchoFilter>(self).SetDryMix(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioEchoFilter_get_wetMix(MonoObject* self) { return Self<AudioEchoFilter>(self).GetWetMix(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioEchoFilter_set_wetMix(MonoObject* self, float value) { Self<AudioEchoFilter>(self).SetWetMix(value); }

// The chorus has one dry mix and three wet mixes. Each has its own pair of calls and its own
// accessor, so the digit in the binding's name must agree with the digit in the accessor's.
VARAV_RAISES_MANAGED_EXCEPTION float AudioChorusFilter_get_dryMix(MonoObject* self) { return Self<AudioChorusFilter>(self).GetDryMix(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioChorusFilter_set_dryMix(MonoObject* self, float value) { Self<AudioChorusFilter>(self).SetDryMix(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioChorusFilter_get_wetMix1(MonoObject* self) { return Self<AudioChorusFilter>(self).GetWetMix1(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioChorusFilter_set_wetMix1(MonoObject* self, float value) { Self<AudioChorusFilter>(self).SetWetMix1(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioChorusFilter_get_wetMix2(MonoObject* self) { return Self<AudioChorusFilter>(self).GetWetMix2(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioChorusFilter_set_wetMix2(MonoObject* self, float value) { Self<AudioChorusFilter>(self).SetWetMix2(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioChorusFilter_get_wetMix3(MonoObject* self) { return Self<AudioChorusFilter>(self).GetWetMix3(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioChorusFilter_set_wetMix3(MonoObject* self, float value) { Self<AudioChorusFilter>(self).SetWetMix3(value); }

// Unlike the echo's delay, this one is a float in the component as well. It needs no
// EchoDelayFromManaged, and a fraction such as 12.5 is passed on whole.
VARAV_RAISES_MANAGED_EXCEPTION float AudioChorusFilter_get_delay(MonoObject* self) { return Self<AudioChorusFilter>(self).GetDelay(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioChorusFilter_set_delay(MonoObject* self, float value) { Self<AudioChorusFilter>(self).SetDelay(value); }

// Rate and depth are independent floats here; setting one makes no call that concerns the other.
VARAV_RAISES_MANAGED_EXCEPTION float AudioChorusFilter_get_rate(MonoObject* self) { return Self<AudioChorusFilter>(self).GetRate(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioChorusFilter_set_rate(MonoObject* self, float value) { Self<AudioChorusFilter>(self).SetRate(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioChorusFilter_get_depth(MonoObject* self) { return Self<AudioChorusFilter>(self).GetDepth(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioChorusFilter_set_depth(MonoObject* self, float value) { Self<AudioChorusFilter>(self).SetDepth(value); }

// The unit's feedback is never set: no component is resolved, a destroyed one reads 0 too.
float AudioChorusFilter_get_feedback(MonoObject*) { return 0.0f; }
// The value is dropped, so a read after any write still gives 0. The unnamed parameters have to
// stay, because the runtime calls through the pointer with the arguments of the managed method. As
// nothing is resolved, the call cannot raise and does not carry the marker that the other setters
// have.
void AudioChorusFilter_set_feedback(MonoObject*, float) {}

// The preset crosses as a plain int. No test is made that the number is one of the known presets,
// so a script that casts an arbitrary integer gets it as far as SetReverbPreset.
VARAV_RAISES_MANAGED_EXCEPTION int AudioReverbFilter_get_reverbPreset(MonoObject* self) { return Self<AudioReverbFilter>(self).GetReverbPreset(); }
// The binding makes just this one call. Whatever a preset change does to the other reverb values
// happens in the component, and scripts see it through the getters below, which ask the component
// each time.
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_reverbPreset(MonoObject* self, int value) { Self<AudioReverbFilter>(self).SetReverbPreset(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_dryLevel(MonoObject* self) { return Self<AudioReverbFilter>(self).GetDryLevel(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_dryLevel(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetDryLevel(value); }

// The filter's room levels are floats, whereas the reverb zone's properties of the same names are
// ints. The two sets of bindings look alike but cannot be swapped or merged into one template
// without keeping that difference.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_room(MonoObject* self) { return Self<AudioReverbFilter>(self).GetRoom(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_room(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetRoom(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_roomHF(MonoObject* self) { return Self<AudioReverbFilter>(self).GetRoomHF(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_roomHF(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetRoomHF(value); }

// The filter calls this roomRolloff; the zone's property is roomRolloffFactor. The accessor names
// differ in the same way.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_roomRolloff(MonoObject* self) { return Self<AudioReverbFilter>(self).GetRoomRolloff(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_roomRolloff(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetRoomRolloff(value); }

// Decay time and its high-frequency ratio are passed on one at a time, and no check here relates
// the one to the other.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_decayTime(MonoObject* self) { return Self<AudioReverbFilter>(self).GetDecayTime(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_decayTime(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetDecayTime(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_decayHFRatio(MonoObject* self) { return Self<AudioReverbFilter>(self).GetDecayHFRatio(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_decayHFRatio(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetDecayHFRatio(value); }

// Here the levels are named reflectionsLevel and reverbLevel and are floats; on the zone they are
// reflections and reverb and are ints. The delays have the same names and the same float type on
// both classes.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_reflectionsLevel(MonoObject* self) { return Self<AudioReverbFilter>(self).GetReflectionsLevel(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_reflectionsLevel(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetReflectionsLevel(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_reflectionsDelay(MonoObject* self) { return Self<AudioReverbFilter>(self).GetReflectionsDelay(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_reflectionsDelay(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetReflectionsDelay(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_reverbLevel(MonoObject* self) { return Self<AudioReverbFilter>(self).GetReverbLevel(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_reverbLevel(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetReverbLevel(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_reverbDelay(MonoObject* self) { return Self<AudioReverbFilter>(self).GetReverbDelay(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_reverbDelay(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetReverbDelay(value); }

// Diffusion and density are handed over as given. No percentage or unit range is applied at this
// point.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_diffusion(MonoObject* self) { return Self<AudioReverbFilter>(self).GetDiffusion(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_diffusion(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetDiffusion(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_density(MonoObject* self) { return Self<AudioReverbFilter>(self).GetDensity(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_density(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetDensity(value); }

// The managed name starts with a lower-case h here, while the zone's is HFReference. The accessor
// is GetHFReference on both classes, so the difference shows only in the binding and in its
// registered name.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_hfReference(MonoObject* self) { return Self<AudioReverbFilter>(self).GetHFReference(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_hfReference(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetHFReference(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_roomLF(MonoObject* self) { return Self<AudioReverbFilter>(self).GetRoomLF(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_roomLF(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetRoomLF(value); }

// The managed name is lFReference, a small l followed by a capital F. The mixed case is repeated
// in the registration, where a change of case would make a different name and leave the managed
// property without its call.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbFilter_get_lFReference(MonoObject* self) { return Self<AudioReverbFilter>(self).GetLFReference(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbFilter_set_lFReference(MonoObject* self, float value) { Self<AudioReverbFilter>(self).SetLFReference(value); }

// The two distances are set by separate calls, and nothing here compares them. While a script
// moves both, the zone passes through a state with one new and one old value: going from 10 and 15
// to 20 and 30, minimum first, it is asked for 20 while the maximum is still 15.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_minDistance(MonoObject* self) { return Self<AudioReverbZone>(self).GetMinDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_minDistance(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetMinDistance(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_maxDistance(MonoObject* self) { return Self<AudioReverbZone>(self).GetMaxDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_maxDistance(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetMaxDistance(value); }

// The zone's preset is an int like the filter's, but it is resolved as AudioReverbZone. The two
// classes share property names and not bindings.
VARAV_RAISES_MANAGED_EXCEPTION int AudioReverbZone_get_reverbPreset(MonoObject* self) { return Self<AudioReverbZone>(self).GetReverbPreset(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_reverbPreset(MonoObject* self, int value) { Self<AudioReverbZone>(self).SetReverbPreset(value); }

// The zone's levels are ints from end to end, so the parameter and return types here must stay
// int. Mono calls the pointer with the managed method's signature, and common calling conventions
// carry ints and floats in different registers, so a float here would read the wrong one.
VARAV_RAISES_MANAGED_EXCEPTION int AudioReverbZone_get_room(MonoObject* self) { return Self<AudioReverbZone>(self).GetRoom(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_room(MonoObject* self, int value) { Self<AudioReverbZone>(self).SetRoom(value); }

VARAV_RAISES_MANAGED_EXCEPTION int AudioReverbZone_get_roomHF(MonoObject* self) { return Self<AudioReverbZone>(self).GetRoomHF(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_roomHF(MonoObject* self, int value) { Self<AudioReverbZone>(self).SetRoomHF(value); }

VARAV_RAISES_MANAGED_EXCEPTION int AudioReverbZone_get_roomLF(MonoObject* self) { return Self<AudioReverbZone>(self).GetRoomLF(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_roomLF(MonoObject* self, int value) { Self<AudioReverbZone>(self).SetRoomLF(value); }

// The type changes from int to float at this point: decay time and ratio are fractional, while the
// levels around them are whole numbers.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_decayTime(MonoObject* self) { return Self<AudioReverbZone>(self).GetDecayTime(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_decayTime(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetDecayTime(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_decayHFRatio(MonoObject* self) { return Self<AudioReverbZone>(self).GetDecayHFRatio(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_decayHFRatio(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetDecayHFRatio(value); }

// The level is an int and the delay that follows it a float. The same holds for reverb and
// reverbDelay, so the type has to be checked for each property and cannot be taken from its
// neighbour.
VARAV_RAISES_MANAGED_EXCEPTION int AudioReverbZone_get_reflections(MonoObject* self) { return Self<AudioReverbZone>(self).GetReflections(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_reflections(MonoObject* self, int value) { Self<AudioReverbZone>(self).SetReflections(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_reflectionsDelay(MonoObject* self) { return Self<AudioReverbZone>(self).GetReflectionsDelay(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_reflectionsDelay(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetReflectionsDelay(value); }

VARAV_RAISES_MANAGED_EXCEPTION int AudioReverbZone_get_reverb(MonoObject* self) { return Self<AudioReverbZone>(self).GetReverb(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_reverb(MonoObject* self, int value) { Self<AudioReverbZone>(self).SetReverb(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_reverbDelay(MonoObject* self) { return Self<AudioReverbZone>(self).GetReverbDelay(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_reverbDelay(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetReverbDelay(value); }

// The zone spells both reference frequencies with capitals, HFReference and LFReference, unlike
// the filter's hfReference and lFReference.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_HFReference(MonoObject* self) { return Self<AudioReverbZone>(self).GetHFReference(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_HFReference(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetHFReference(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_LFReference(MonoObject* self) { return Self<AudioReverbZone>(self).GetLFReference(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_LFReference(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetLFReference(value); }

// The value reaches SetRoomRolloffFactor unchanged. The zone's property and accessor both carry
// the word Factor, which the filter's do not.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_roomRolloffFactor(MonoObject* self) { return Self<AudioReverbZone>(self).GetRoomRolloffFactor(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_roomRolloffFactor(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetRoomRolloffFactor(value); }

// On the zone too these two are floats, although most of its levels above are ints.
VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_diffusion(MonoObject* self) { return Self<AudioReverbZone>(self).GetDiffusion(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_diffusion(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetDiffusion(value); }

VARAV_RAISES_MANAGED_EXCEPTION float AudioReverbZone_get_density(MonoObject* self) { return Self<AudioReverbZone>(self).GetDensity(); }
VARAV_RAISES_MANAGED_EXCEPTION void AudioReverbZone_set_density(MonoObject* self, float value) { Self<AudioReverbZone>(self).SetDensity(value); }
} // namespace

// The functions above have internal linkage, so the pointers handed over here are their only way
// out of this file. A name is a plain string that the compiler cannot compare with the function
// beside it: a getter listed under a setter's name would still build and fail only when a script
// uses it. A new property needs its function and both lines here.
void RegisterAudioFilterBindings()
{
    // The zone's seventeen properties come first, each as a getter followed by its setter. Class
    // and method are joined by two colons, and the accessor prefixes get_ and set_ are the names
    // C# gives a property's methods.
    Register("VaravEngine.AudioReverbZone::get_minDistance", &AudioReverbZone_get_minDistance);
    Register("VaravEngine.AudioReverbZone::set_minDistance", &AudioReverbZone_set_minDistance);
    Register("VaravEngine.AudioReverbZone::get_maxDistance", &AudioReverbZone_get_maxDistance);
    Register("VaravEngine.AudioReverbZone::set_maxDistance", &AudioReverbZone_set_maxDistance);
    Register("VaravEngine.AudioReverbZone::get_reverbPreset", &AudioReverbZone_get_reverbPreset);
    Register("VaravEngine.AudioReverbZone::set_reverbPreset", &AudioReverbZone_set_reverbPreset);
    Register("VaravEngine.AudioReverbZone::get_room", &AudioReverbZone_get_room);
    Register("VaravEngine.AudioReverbZone::set_room", &AudioReverbZone_set_room);
    Register("VaravEngine.AudioReverbZone::get_roomHF", &AudioReverbZone_get_roomHF);
    Register("VaravEngine.AudioReverbZone::set_roomHF", &AudioReverbZone_set_roomHF);
    Register("VaravEngine.AudioReverbZone::get_roomLF", &AudioReverbZone_get_roomLF);
    Register("VaravEngine.AudioReverbZone::set_roomLF", &AudioReverbZone_set_roomLF);
    Register("VaravEngine.AudioReverbZone::get_decayTime", &AudioReverbZone_get_decayTime);
    Register("VaravEngine.AudioReverbZone::set_decayTime", &AudioReverbZone_set_decayTime);
    Register("VaravEngine.AudioReverbZone::get_decayHFRatio", &AudioReverbZone_get_decayHFRatio);
    Register("VaravEngine.AudioReverbZone::set_decayHFRatio", &AudioReverbZone_set_decayHFRatio);
    Register("VaravEngine.AudioReverbZone::get_reflections", &AudioReverbZone_get_reflections);
    Register("VaravEngine.AudioReverbZone::set_reflections", &AudioReverbZone_set_reflections);
    Register("VaravEngine.AudioReverbZone::get_reflectionsDelay", &AudioReverbZone_get_reflectionsDelay);
    Register("VaravEngine.AudioReverbZone::set_reflectionsDelay", &AudioReverbZone_set_reflectionsDelay);
    Register("VaravEngine.AudioReverbZone::get_reverb", &AudioReverbZone_get_reverb);
    Register("VaravEngine.AudioReverbZone::set_reverb", &AudioReverbZone_set_reverb);
    Register("VaravEngine.AudioReverbZone::get_reverbDelay", &AudioReverbZone_get_reverbDelay);
    Register("VaravEngine.AudioReverbZone::set_reverbDelay", &AudioReverbZone_set_reverbDelay);
    Register("VaravEngine.AudioReverbZone::get_HFReference", &AudioReverbZone_get_HFReference);
    Register("VaravEngine.AudioReverbZone::set_HFReference", &AudioReverbZone_set_HFReference);
    Register("VaravEngine.AudioReverbZone::get_LFReference", &AudioReverbZone_get_LFReference);
    Register("VaravEngine.AudioReverbZone::set_LFReference", &AudioReverbZone_set_LFReference);
    Register("VaravEngine.AudioReverbZone::get_roomRolloffFactor", &AudioReverbZone_get_roomRolloffFactor);
    Register("VaravEngine.AudioReverbZone::set_roomRolloffFactor", &AudioReverbZone_set_roomRolloffFactor);
    Register("VaravEngine.AudioReverbZone::get_diffusion", &AudioReverbZone_get_diffusion);
    Register("VaravEngine.AudioReverbZone::set_diffusion", &AudioReverbZone_set_diffusion);
    Register("VaravEngine.AudioReverbZone::get_density", &AudioReverbZone_get_density);
    Register("VaravEngine.AudioReverbZone::set_density", &AudioReverbZone_set_density);
    // The filters start here, one class after another. Since the low-pass and high-pass filters
    // share the property cutoffFrequency, only the class part of the string separates their
    // entries.
    Register("VaravEngine.AudioLowPassFilter::get_cutoffFrequency", &AudioLowPassFilter_get_cutoffFrequency);
    Register("VaravEngine.AudioLowPassFilter::set_cutoffFrequency", &AudioLowPassFilter_set_cutoffFrequency);
    Register("VaravEngine.AudioLowPassFilter::get_lowpassResonaceQ", &AudioLowPassFilter_get_lowpassResonaceQ);
    Register("VaravEngine.AudioLowPassFilter::set_lowpassResonaceQ", &AudioLowPassFilter_set_lowpassResonaceQ);
    Register("VaravEngine.AudioHighPassFilter::get_cutoffFrequency", &AudioHighPassFilter_get_cutoffFrequency);
    Register("VaravEngine.AudioHighPassFilter::set_cutoffFrequency", &AudioHighPassFilter_set_cutoffFrequency);
    Register("VaravEngine.AudioHighPassFilter::get_highpassResonaceQ", &AudioHighPassFilter_get_highpassResonaceQ);
    Register("VaravEngine.AudioHighPassFilter::set_highpassResonaceQ", &AudioHighPassFilter_set_highpassResonaceQ);
    Register("VaravEngine.AudioDistortionFilter::get_distortionLevel", &AudioDistortionFilter_get_distortionLevel);
    Register("VaravEngine.AudioDistortionFilter::set_distortionLevel", &AudioDistortionFilter_set_distortionLevel);
    Register("VaravEngine.AudioEchoFilter::get_delay", &AudioEchoFilter_get_delay);
    // This setter's pointer takes a float although the component stores an unsigned, because the
    // managed property is a float; the conversion happens inside the function.
    Register("VaravEngine.AudioEchoFilter::set_delay", &AudioEchoFilter_set_delay);
    Register("VaravEngine.AudioEchoFilter::get_decayRatio", &AudioEchoFilter_get_decayRatio);
    Register("VaravEngine.AudioEchoFilter::set_decayRatio", &AudioEchoFilter_set_decayRatio);
    Register("VaravEngine.AudioEchoFilter::get_dryMix", &AudioEchoFilter_get_dryMix);
    Register("VaravEngine.AudioEchoFilter::set_dryMix", &AudioEchoFilter_set_dryMix);
    Register("VaravEngine.AudioEchoFilter::get_wetMix", &AudioEchoFilter_get_wetMix);
    Register("VaravEngine.AudioEchoFilter::set_wetMix", &AudioEchoFilter_set_wetMix);
    Register("VaravEngine.AudioChorusFilter::get_dryMix", &AudioChorusFilter_get_dryMix);
    Register("VaravEngine.AudioChorusFilter::set_dryMix", &AudioChorusFilter_set_dryMix);
    Register("VaravEngine.AudioChorusFilter::get_wetMix1", &AudioChorusFilter_get_wetMix1);
    Register("VaravEngine.AudioChorusFilter::set_wetMix1", &AudioChorusFilter_set_wetMix1);
    Register("VaravEngine.AudioChorusFilter::get_wetMix2", &AudioChorusFilter_get_wetMix2);
    Register("VaravEngine.AudioChorusFilter::set_wetMix2", &AudioChorusFilter_set_wetMix2);
    Register("VaravEngine.AudioChorusFilter::get_wetMix3", &AudioChorusFilter_get_wetMix3);
    Register("VaravEngine.AudioChorusFilter::set_wetMix3", &AudioChorusFilter_set_wetMix3);
    Register("VaravEngine.AudioChorusFilter::get_delay", &AudioChorusFilter_get_delay);
    Register("VaravEngine.AudioChorusFilter::set_delay", &AudioChorusFilter_set_delay);
    Register("VaravEngine.AudioChorusFilter::get_rate", &AudioChorusFilter_get_rate);
    Register("VaravEngine.AudioChorusFilter::set_rate", &AudioChorusFilter_set_rate);
    Register("VaravEngine.AudioChorusFilter::get_depth", &AudioChorusFilter_get_depth);
    Register("VaravEngine.AudioChorusFilter::set_depth", &AudioChorusFilter_set_depth);
    // The feedback pair is registered although it does nothing. Mono raises a missing-method
    // exception when managed code calls an internal call it cannot find, so leaving these two out
    // would turn a harmless property access into an error.
    Register("VaravEngine.AudioChorusFilter::get_feedback", &AudioChorusFilter_get_feedback);
    Register("VaravEngine.AudioChorusFilter::set_feedback", &AudioChorusFilter_set_feedback);
    // The reverb filter's sixteen properties close the list. Many of their names also occur on the
    // zone, often with another type, so both the class in the string and the prefix of the
    // function have to be AudioReverbFilter.
    Register("VaravEngine.AudioReverbFilter::get_reverbPreset", &AudioReverbFilter_get_reverbPreset);
    Register("VaravEngine.AudioReverbFilter::set_reverbPreset", &AudioReverbFilter_set_reverbPreset);
    Register("VaravEngine.AudioReverbFilter::get_dryLevel", &AudioReverbFilter_get_dryLevel);
    Register("VaravEngine.AudioReverbFilter::set_dryLevel", &AudioReverbFilter_set_dryLevel);
    Register("VaravEngine.AudioReverbFilter::get_room", &AudioReverbFilter_get_room);
    Register("VaravEngine.AudioReverbFilter::set_room", &AudioReverbFilter_set_room);
    Register("VaravEngine.AudioReverbFilter::get_roomHF", &AudioReverbFilter_get_roomHF);
    Register("VaravEngine.AudioReverbFilter::set_roomHF", &AudioReverbFilter_set_roomHF);
    Register("VaravEngine.AudioReverbFilter::get_roomRolloff", &AudioReverbFilter_get_roomRolloff);
    Register("VaravEngine.AudioReverbFilter::set_roomRolloff", &AudioReverbFilter_set_roomRolloff);
    Register("VaravEngine.AudioReverbFilter::get_decayTime", &AudioReverbFilter_get_decayTime);
    Register("VaravEngine.AudioReverbFilter::set_decayTime", &AudioReverbFilter_set_decayTime);
    Register("VaravEngine.AudioReverbFilter::get_decayHFRatio", &AudioReverbFilter_get_decayHFRatio);
    Register("VaravEngine.AudioReverbFilter::set_decayHFRatio", &AudioReverbFilter_set_decayHFRatio);
    Register("VaravEngine.AudioReverbFilter::get_reflectionsLevel", &AudioReverbFilter_get_reflectionsLevel);
    Register("VaravEngine.AudioReverbFilter::set_reflectionsLevel", &AudioReverbFilter_set_reflectionsLevel);
    Register("VaravEngine.AudioReverbFilter::get_reflectionsDelay", &AudioReverbFilter_get_reflectionsDelay);
    Register("VaravEngine.AudioReverbFilter::set_reflectionsDelay", &AudioReverbFilter_set_reflectionsDelay);
    Register("VaravEngine.AudioReverbFilter::get_reverbLevel", &AudioReverbFilter_get_reverbLevel);
    Register("VaravEngine.AudioReverbFilter::set_reverbLevel", &AudioReverbFilter_set_reverbLevel);
    Register("VaravEngine.AudioReverbFilter::get_reverbDelay", &AudioReverbFilter_get_reverbDelay);
    Register("VaravEngine.AudioReverbFilter::set_reverbDelay", &AudioReverbFilter_set_reverbDelay);
    Register("VaravEngine.AudioReverbFilter::get_diffusion", &AudioReverbFilter_get_diffusion);
    Register("VaravEngine.AudioReverbFilter::set_diffusion", &AudioReverbFilter_set_diffusion);
    Register("VaravEngine.AudioReverbFilter::get_density", &AudioReverbFilter_get_density);
    Register("VaravEngine.AudioReverbFilter::set_density", &AudioReverbFilter_set_density);
    // This and the lFReference entries below keep the filter's own letter case, which differs from
    // the zone's entries above.
    Register("VaravEngine.AudioReverbFilter::get_hfReference", &AudioReverbFilter_get_hfReference);
    Register("VaravEngine.AudioReverbFilter::set_hfReference", &AudioReverbFilter_set_hfReference);
    Register("VaravEngine.AudioReverbFilter::get_roomLF", &AudioReverbFilter_get_roomLF);
    Register("VaravEngine.AudioReverbFilter::set_roomLF", &AudioReverbFilter_set_roomLF);
    Register("VaravEngine.AudioReverbFilter::get_lFReference", &AudioReverbFilter_get_lFReference);
    Register("VaravEngine.AudioReverbFilter::set_lFReference", &AudioReverbFilter_set_lFReference);
}
