/*
 * Declares the common base of the effect components and six effects: chorus, distortion, echo,
 * high-pass, low-pass and reverb. A setter writes its field and calls the virtual Update, which
 * sends the effect's parameters to the unit, so a single change sends them all. Loading takes
 * another path: Transfer fills the fields, CheckConsistency bounds them, and AwakeAfterLoad calls
 * Update. The Transfer templates are defined at the end, where the code that instantiates them can
 * see them.
 */
#pragma once
// The built-in effect components: each owns one kit unit made by type number and keeps its
// parameters in stored fields, pushing them to the unit whenever they change. The component never
// places its unit anywhere: the source or listener of its game object asks for it and splices it
// into its own chain. A disabled component's unit is bypassed. Main thread only.

#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioStoredCurve.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/AnimationCurve.h"

// Owns the unit and its bypass state; a derived class sets m_DSPType in its constructor and
// overrides Update. Code here works without a unit, since the kit may not be running yet or may
// have closed.
class AudioFilter : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(AudioFilter, Behaviour, 181)
public:
    AudioFilter(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~AudioFilter() override;

    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    // Pushes every field to the unit, in ascending parameter order; nothing without a unit.
    void Update() override {}

    // The unit, made first when there is none (bypassed while the component is disabled); null
    // when the kit could not make it.
    AudioKit::DSP* GetOrCreateDSP();
    // Never makes a unit, so the result is null before the first creation and after ReleaseDSP;
    // use GetOrCreateDSP where one is needed.
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    // The kit is closing: the next GetOrCreateDSP makes a fresh unit.
    void ReleaseDSP();
    int GetDSPType() const { return m_DSPType; }

    // Adds no fields of its own: the type number comes from the constructor and the unit exists
    // only at run time, so neither is stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    void CreateDSP();
    // Does nothing without a unit; the index is the kit's parameter number for this type of unit.
    void Push(int index, float value);

    // Read when a unit is made, so changing it later has no effect on a unit that already exists.
    int m_DSPType = 0;
    // Owned: released by ReleaseDSP, which the destructor calls too. Others may hold the pointer
    // from GetOrCreateDSP, but must not release it.
    AudioKit::DSP* m_DSP = nullptr;
};

// A value below low becomes low, any other min(high, value).
inline float ClampFilterValue(float value, float low, float high)
{
    // With bounds 0 and 1, -0.2 gives 0, 0.4 stays and 3 gives 1. NaN fails both comparisons and
    // comes out as high, so a default for it has to be put in before this call.
    return value < low ? low : (value < high ? value : high);
}

// Three wet mixes beside one dry mix, plus delay, rate and depth. The seven fields are declared in
// the order of the unit's parameters 0 to 6.
class AudioChorusFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter, 166)
public:
    AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode);
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void Update() override;

    float GetDryMix() const { return m_DryMix; }
    // Stores the value as given and sends all seven parameters; the bounds are applied by
    // CheckConsistency, not here. The other setters below follow the same pattern.
    void SetDryMix(float value) { m_DryMix = value; Update(); }
    float GetWetMix1() const { return m_WetMix1; }
    void SetWetMix1(float value) { m_WetMix1 = value; Update(); }
    float GetWetMix2() const { return m_WetMix2; }
    void SetWetMix2(float value) { m_WetMix2 = value; Update(); }
    float GetWetMix3() const { return m_WetMix3; }
    void SetWetMix3(float value) { m_WetMix3 = value; Update(); }
    float GetDelay() const { return m_Delay; }
    void SetDelay(float value) { m_Delay = value; Update(); }
    float GetRate() const { return m_Rate; }
    void SetRate(float value) { m_Rate = value; Update(); }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float value) { m_Depth = value; Update(); }
    // The unit's feedback is never set: it reads 0.
    float GetFeedback() const { return 0.0f; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // No initialisers: the constructor relies on ResetToDefaults to set each of them, so a field
    // added here needs a line there too.
    float m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth;
};

// The plainest effect: one level from 0 to 1, sent as parameter 0.
class AudioDistortionFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter, 170)
public:
    AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode);
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void Update() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float value) { m_DistortionLevel = value; Update(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    float m_DistortionLevel;
};

// Keeps its delay as a whole number and converts it to float only when it is sent; the other three
// values are ratios from 0 to 1.
class AudioEchoFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter, 168)
public:
    AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode);
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void Update() override;

    unsigned GetDelay() const { return m_Delay; }
    void SetDelay(unsigned value) { m_Delay = value; Update(); }
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float value) { m_DecayRatio = value; Update(); }
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float value) { m_WetMix = value; Update(); }
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { m_DryMix = value; Update(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // CheckConsistency holds it between 10 and 5000. It is unsigned, so a negative number assigned
    // to it wraps to a large one until that check reads it as signed.
    unsigned m_Delay;
    float m_DecayRatio, m_WetMix, m_DryMix;
};

// Cutoff from 10 to 22000 and resonance from 1 to 10, sent as parameters 0 and 1.
class AudioHighPassFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter, 165)
public:
    AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode);
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; Update(); }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value) { m_HighpassResonanceQ = value; Update(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    float m_CutoffFrequency, m_HighpassResonanceQ;
};

// Takes the same two parameters as the high-pass, with the same bounds, and also carries a level
// curve that is never sent to the unit.
class AudioLowPassFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter, 169)
public:
    AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode);
    void ResetToDefaults() override;
    // Clamps, then gives an empty level curve one key at 0 from the cutoff.
    void CheckConsistency() override;
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; Update(); }
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value) { m_LowpassResonanceQ = value; Update(); }
    // The level over distance that the source of the game object reads. Not stored yet.
    AnimationCurve& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    float m_CutoffFrequency, m_LowpassResonanceQ;
    // Has at least one key after CheckConsistency, which the constructor reaches through
    // ResetToDefaults. Transfer stores it under lowpassLevelCustomCurve.
    AnimationCurve m_LowpassLevelCustomCurve;
};

// Fifteen float fields and a preset number that can take control of twelve of them. Update applies
// the preset before it sends anything, so the fields and the unit agree.
class AudioReverbFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter, 164)
public:
    AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode);
    void ResetToDefaults() override;
    void CheckConsistency() override;
    // The selected preset first, so a preset's fields cannot be changed while it is selected.
    void Update() override;

    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetReverbPreset(int preset);
    // A preset 0 to 26 overwrites the twelve fields it holds; any other number keeps them.
    void ApplyPreset();

    float GetDryLevel() const { return m_DryLevel; }
    // No preset holds the dry level, so a value set here stays whichever preset is selected.
    void SetDryLevel(float value) { m_DryLevel = value; Update(); }
    float GetRoom() const { return m_Room; }
    // With a preset selected, the Update in this same call writes the preset's room over the new
    // value, and GetRoom returns the preset's. To set such a field freely, first select a number
    // that has no preset.
    void SetRoom(float value) { m_Room = value; Update(); }
    float GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(float value) { m_RoomHF = value; Update(); }
    float GetRoomRolloff() const { return m_RoomRolloff; }
    // The value is kept and stored, but Update has no parameter for it, so the unit receives the
    // same numbers as before.
    void SetRoomRolloff(float value) { m_RoomRolloff = value; Update(); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value) { m_DecayTime = value; Update(); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value) { m_DecayHFRatio = value; Update(); }
    float GetReflectionsLevel() const { return m_ReflectionsLevel; }
    void SetReflectionsLevel(float value) { m_ReflectionsLevel = value; Update(); }
    float GetReverbLevel() const { return m_ReverbLevel; }
    void SetReverbLevel(float value) { m_ReverbLevel = value; Update(); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value) { m_ReverbDelay = value; Update(); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value) { m_Diffusion = value; Update(); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float value) { m_Density = value; Update(); }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value) { m_HFReference = value; Update(); }
    float GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(float value) { m_RoomLF = value; Update(); }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value) { m_LFReference = value; Update(); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    // Outside the presets, like the dry level; it goes to the unit as parameter 6.
    void SetReflectionsDelay(float value) { m_ReflectionsDelay = value; Update(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    float m_DryLevel, m_Room, m_RoomHF, m_RoomRolloff, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReverbLevel,
        m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference, m_ReflectionsDelay;
    // Kept as a number and looked up again at each Update, so it wins over loaded field values: if
    // the stored room differs from the preset's, the preset's is used.
    int m_ReverbPreset;
};

// One body serves reading and writing, as the TransferFunction decides. The base goes first, then
// the fields under their stored names; renaming a member must not change its string, or data saved
// under the old name no longer matches.
template <class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

template <class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

template <class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Goes through as unsigned, without a check; CheckConsistency is what brings a wrapped or too
    // long delay back into range.
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

template <class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

template <class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version is set only when the type tree is built. Being if constexpr, the call is not
    // compiled into other instantiations.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(3);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    // The curve takes no part in a remap pass; the two floats above still go through.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // A temporary in the stored form stands between the transfer and the live curve. Writing
        // fills it from the curve before the transfer; reading copies it into the curve after.
        // Swapping either step would store an empty temporary or lose what was read.
        AudioStoredCurve stored;
        if constexpr (!TransferFunction::IsReading())
            stored.From(m_LowpassLevelCustomCurve);
        transfer.Transfer(stored, "lowpassLevelCustomCurve");
        if constexpr (TransferFunction::IsReading())
            stored.To(m_LowpassLevelCustomCurve);
    }
}

template <class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    // Only the number is read here; the preset's values replace the fields just loaded when
    // AwakeAfterLoad calls Update.
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}
