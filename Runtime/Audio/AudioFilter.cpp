/*
 * Turns the stored fields of the effect components into parameters of kit units. The base class
 * handles the unit's life: it makes one by type number, bypasses it while the component is out of
 * its managers and releases it. Each effect supplies defaults, clamps and an Update that sends its
 * fields through Push under the unit's parameter indices. Creating a unit sends no parameters, so
 * AddToManagers calls Update between making the unit and lifting the bypass.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(AudioFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)
IMPLEMENT_OBJECT_CLASS(AudioChorusFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
IMPLEMENT_OBJECT_CLASS(AudioDistortionFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
IMPLEMENT_OBJECT_CLASS(AudioEchoFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
IMPLEMENT_OBJECT_CLASS(AudioHighPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
IMPLEMENT_OBJECT_CLASS(AudioLowPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
IMPLEMENT_OBJECT_CLASS(AudioReverbFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

// The filters' consistency steps clamp each value to what the mixer takes, and a clamp keeps NaN:
// the tables put what is no number back to the filter's default; finite values are clamped as
// before.
const StoredFieldRange kAudioChorusFilterRanges[] = {
    StoredFinite("m_DryMix", 0.5),  StoredFinite("m_WetMix1", 0.5), StoredFinite("m_WetMix2", 0.5), StoredFinite("m_WetMix3", 0.5),
    StoredFinite("m_Delay", 40.0), StoredFinite("m_Rate", 0.8),    StoredFinite("m_Depth", 0.03),
};
// The names are those Transfer uses and the defaults repeat ResetToDefaults, so a renamed field or
// a new default has to be changed here as well.
REGISTER_STORED_FIELD_RANGES(AudioChorusFilter, kAudioChorusFilterRanges)
const StoredFieldRange kAudioDistortionFilterRanges[] = {StoredFinite("m_DistortionLevel", 0.5)};
REGISTER_STORED_FIELD_RANGES(AudioDistortionFilter, kAudioDistortionFilterRanges)
const StoredFieldRange kAudioEchoFilterRanges[] = {
    StoredFinite("m_DecayRatio", 0.5),
    StoredFinite("m_WetMix", 1.0),
    StoredFinite("m_DryMix", 1.0),
};
// m_Delay needs no entry: it is an unsigned integer and cannot hold NaN. CheckConsistency bounds
// it.
REGISTER_STORED_FIELD_RANGES(AudioEchoFilter, kAudioEchoFilterRanges)
const StoredFieldRange kAudioHighPassFilterRanges[] = {
    StoredFinite("m_CutoffFrequency", 5000.0),
    StoredFinite("m_HighpassResonanceQ", 1.0),
};
REGISTER_STORED_FIELD_RANGES(AudioHighPassFilter, kAudioHighPassFilterRanges)
const StoredFieldRange kAudioLowPassFilterRanges[] = {
    StoredFinite("m_CutoffFrequency", 5000.0),
    StoredFinite("m_LowpassResonanceQ", 1.0),
    StoredFinite("lowpassLevelCustomCurve.m_Curve", 0.0),
};
// The last entry names a value inside the stored curve, by the name Transfer gives the curve
// followed by a field within it.
REGISTER_STORED_FIELD_RANGES(AudioLowPassFilter, kAudioLowPassFilterRanges)
const StoredFieldRange kAudioReverbFilterRanges[] = {
    StoredFinite("m_DryLevel", 0.0),        StoredFinite("m_Room", 0.0),           StoredFinite("m_RoomHF", 0.0),
    StoredFinite("m_RoomRolloff", 10.0),    StoredFinite("m_DecayTime", 1.0),      StoredFinite("m_DecayHFRatio", 0.5),
    StoredFinite("m_ReflectionsLevel", -10000.0), StoredFinite("m_ReverbLevel", 0.0), StoredFinite("m_ReverbDelay", 0.04),
    StoredFinite("m_Diffusion", 100.0),     StoredFinite("m_Density", 100.0),      StoredFinite("m_HFReference", 5000.0),
    StoredFinite("m_RoomLF", 0.0),          StoredFinite("m_LFReference", 250.0), StoredFinite("m_ReflectionsDelay", 0.0),
};
// Covers the fifteen float fields; the preset number is an integer and has no entry.
REGISTER_STORED_FIELD_RANGES(AudioReverbFilter, kAudioReverbFilterRanges)

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

// Update is virtual, so the effect's own fields go out here after a load. If no unit exists yet
// nothing is sent, and AddToManagers sends them once it has made one.
void AudioFilter::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Update();
}

// The order matters: the fields reach the unit while it may still be bypassed, and the bypass is
// lifted last, so a unit fresh from the kit is not opened before it has its parameters.
void AudioFilter::AddToManagers()
{
    CreateDSP();
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

// The unit is kept, not released: pointers given out by GetOrCreateDSP stay valid, and the next
// AddToManagers uses the same unit again.
void AudioFilter::RemoveFromManagers()
{
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

AudioKit::DSP* AudioFilter::GetOrCreateDSP()
{
    CreateDSP();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP != nullptr)
        m_DSP->release();
    // Cleared so that a second release, for instance by the destructor after the kit has closed,
    // does nothing, and so that CreateDSP makes a new unit.
    m_DSP = nullptr;
}

void AudioFilter::CreateDSP()
{
    if (m_DSP != nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    // Starts null, so m_DSP stays null unless the kit hands back a unit; a later call then tries
    // again.
    AudioKit::DSP* made = nullptr;
    manager->GetSystem()->createDSPByType(m_DSPType, &made);
    m_DSP = made;
    // The component's own flag alone: a disabled filter on an active object stays bypassed.
    if (m_DSP != nullptr)
        m_DSP->setBypass(!GetEnabled());
}

// The null test lets setters run before a unit exists: the field keeps the value, and the Update
// in AddToManagers sends it.
void AudioFilter::Push(int index, float value)
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(index, value);
}

// Chorus.

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    // The base leaves the type at 0, so each effect's constructor sets its own before any
    // CreateDSP can pass it to the kit.
    m_DSPType = 12;
    AudioChorusFilter::ResetToDefaults();
}

void AudioChorusFilter::ResetToDefaults()
{
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

// Changes the fields alone and sends nothing; the unit sees the clamped values at the next Update.
// A delay of 150, for example, becomes 100 and a delay of 0 becomes 0.1.
void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryMix = ClampFilterValue(m_DryMix, 0.0f, 1.0f);
    m_WetMix1 = ClampFilterValue(m_WetMix1, 0.0f, 1.0f);
    m_WetMix2 = ClampFilterValue(m_WetMix2, 0.0f, 1.0f);
    m_WetMix3 = ClampFilterValue(m_WetMix3, 0.0f, 1.0f);
    m_Delay = ClampFilterValue(m_Delay, 0.1f, 100.0f);
    m_Rate = ClampFilterValue(m_Rate, 0.0f, 20.0f);
    m_Depth = ClampFilterValue(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::Update()
{
    if (m_DSP == nullptr)
        return;
    // The position in the array is the parameter index, so m_Delay goes out as 4 and m_Depth as 6.
    // Reordering the entries would send values to the wrong parameters, and the loop bound has to
    // match their number.
    const float values[] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth};
    for (int i = 0; i < 7; ++i)
        Push(i, values[i]);
}

// Distortion.

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = 8;
    AudioDistortionFilter::ResetToDefaults();
}

void AudioDistortionFilter::ResetToDefaults() { m_DistortionLevel = 0.5f; }

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = ClampFilterValue(m_DistortionLevel, 0.0f, 1.0f);
}

// Needs no test for a unit of its own, since Push makes it.
void AudioDistortionFilter::Update() { Push(0, m_DistortionLevel); }

// Echo.

AudioEchoFilter::AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = 6;
    AudioEchoFilter::ResetToDefaults();
}

void AudioEchoFilter::ResetToDefaults()
{
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = 1.0f;
    m_DryMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Compared as a signed number, so a wrapped negative delay comes back as the shortest.
    const int32_t delay = int32_t(m_Delay);
    // 4294967295 reads as -1 and becomes 10, 7000 becomes 5000, and 500 stays.
    m_Delay = unsigned(delay < 10 ? 10 : (delay < 5000 ? delay : 5000));
    m_DecayRatio = ClampFilterValue(m_DecayRatio, 0.0f, 1.0f);
    m_WetMix = ClampFilterValue(m_WetMix, 0.0f, 1.0f);
    m_DryMix = ClampFilterValue(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    Push(0, float(m_Delay));
    Push(1, m_DecayRatio);
    // Index 2 is left out on purpose of the numbering: the unit keeps its own value there. Dry
    // goes before wet here, the reverse of the order in Transfer.
    Push(3, m_DryMix);
    Push(4, m_WetMix);
}

// High-pass.

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = 5;
    AudioHighPassFilter::ResetToDefaults();
}

void AudioHighPassFilter::ResetToDefaults()
{
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Same bounds as the low-pass cutoff: 5 becomes 10 and 30000 becomes 22000.
    m_CutoffFrequency = ClampFilterValue(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = ClampFilterValue(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Update()
{
    Push(0, m_CutoffFrequency);
    Push(1, m_HighpassResonanceQ);
}

// Low-pass.

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = 3;
    // The stored wrap modes 2: the curve holds its end keys' values outside its range.
    m_LowpassLevelCustomCurve.SetInternalWrapModes(kInternalClamp, kInternalClamp);
    AudioLowPassFilter::ResetToDefaults();
}

void AudioLowPassFilter::ResetToDefaults()
{
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    // Empties the curve so that the CheckConsistency below gives it a new key. The cutoff has to
    // be set before that call, because the key is computed from it: 1 - 5000 / 22000, about 0.773.
    m_LowpassLevelCustomCurve.Assign(nullptr, nullptr);
    AudioLowPassFilter::CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = ClampFilterValue(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = ClampFilterValue(m_LowpassResonanceQ, 1.0f, 10.0f);
    // Runs after the clamp, which keeps the key's value between 0 at a cutoff of 22000 and about
    // 0.9995 at 10. A curve that has keys is left alone, so a later change of the cutoff does not
    // move this key.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

void AudioLowPassFilter::Update()
{
    // The level curve is not sent: the unit gets two plain numbers, and the curve is there for
    // whoever reads it through GetCustomLowpassLevelCurve.
    Push(0, m_CutoffFrequency);
    Push(1, m_LowpassResonanceQ);
}

// Reverb.

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = 17;
    AudioReverbFilter::ResetToDefaults();
}

void AudioReverbFilter::ResetToDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbPreset = kReverbPresetUser;
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = ClampFilterValue(m_DryLevel, -10000.0f, 0.0f);
    m_Room = ClampFilterValue(m_Room, -10000.0f, 0.0f);
    m_RoomHF = ClampFilterValue(m_RoomHF, -10000.0f, 0.0f);
    m_RoomRolloff = ClampFilterValue(m_RoomRolloff, 0.0f, 10.0f);
    m_DecayTime = ClampFilterValue(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = ClampFilterValue(m_DecayHFRatio, 0.1f, 2.0f);
    // The two levels from here on may go above 0, up to 1000 and 2000, while the dry and room
    // levels above stop at 0.
    m_ReflectionsLevel = ClampFilterValue(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = ClampFilterValue(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = ClampFilterValue(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = ClampFilterValue(m_Diffusion, 0.0f, 100.0f);
    m_Density = ClampFilterValue(m_Density, 0.0f, 100.0f);
    m_HFReference = ClampFilterValue(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = ClampFilterValue(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = ClampFilterValue(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::SetReverbPreset(int preset)
{
    // Stored first, because ApplyPreset takes the number from the field and not as an argument.
    m_ReverbPreset = preset;
    ApplyPreset();
    Update();
}

void AudioReverbFilter::ApplyPreset()
{
    const AudioKit::ReverbProperties* preset = FindReverbPreset(m_ReverbPreset);
    if (preset == nullptr)
        return;
    // The preset holds nothing for m_DryLevel, m_RoomRolloff and m_ReflectionsDelay; these keep
    // their values whichever preset is selected.
    m_Room = float(preset->room);
    m_RoomHF = float(preset->roomHF);
    m_RoomLF = float(preset->roomLF);
    m_DecayTime = preset->decayTime;
    m_DecayHFRatio = preset->decayHFRatio;
    m_ReflectionsLevel = float(preset->reflections);
    m_ReverbLevel = float(preset->reverb);
    m_ReverbDelay = preset->reverbDelay;
    m_Diffusion = preset->diffusion;
    m_Density = preset->density;
    m_HFReference = preset->hfReference;
    m_LFReference = preset->lfReference;
}

void AudioReverbFilter::Update()
{
    // Comes before the test for a unit, so the getters return the preset's values even while no
    // unit exists.
    ApplyPreset();
    if (m_DSP == nullptr)
        return;
    // Array position is parameter index, and it differs from the order of the fields:
    // m_ReflectionsDelay is 6, ahead of m_ReverbLevel at 7, and m_RoomLF is 12. m_RoomRolloff is
    // not sent, which leaves fourteen of the fifteen floats.
    const float values[] = {m_DryLevel,        m_Room,         m_RoomHF,      m_DecayTime, m_DecayHFRatio,
                            m_ReflectionsLevel, m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion,
                            m_Density,          m_HFReference,  m_RoomLF,      m_LFReference};
    for (int i = 0; i < 14; ++i)
        Push(i, values[i]);
}
