#pragma once
// A reverb region around the game object: one kit reverb placed at the object with a minimum and
// a maximum distance, described by a stored preset or by the zone's own fields. The audio manager
// keeps the enabled zones in its list and moves their reverbs every frame. Every setter but the
// preset's clamps its fields and hands the kit the new record at once. Main thread only.

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Behaviours/Behaviour.h"

class AudioReverbZone : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour, 167)
public:
    AudioReverbZone(MemoryLabel label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Moves the kit reverb to the object's position.
    void Update() override;
    void AddToManagers() override;
    // The kit reverb is switched off and kept.
    void RemoveFromManagers() override;

    // The kit record of a preset 0 to 26, else the one built from the zone's fields.
    AudioKit::ReverbProperties GetReverbProperties(int preset) const;
    void ApplyPreset();
    void ApplyReverbProperties();
    void ClampProperties();
    void CreateReverb();
    void ReleaseReverb();
    AudioKit::Reverb* GetKitReverb() const { return m_KitReverb; }
    AudioListNode& GetNode() { return m_Node; }

    int GetReverbPreset() const { return m_ReverbPreset; }
    // Stores a changed preset and copies it into the fields; the kit hears of it at the next
    // application.
    void SetReverbPreset(int preset);

    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float value) { m_MinDistance = value; Changed(); }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float value) { m_MaxDistance = value; Changed(); }
    int GetRoom() const { return m_Room; }
    void SetRoom(int value) { m_Room = value; Changed(); }
    int GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(int value) { m_RoomHF = value; Changed(); }
    int GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(int value) { m_RoomLF = value; Changed(); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value) { m_DecayTime = value; Changed(); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value) { m_DecayHFRatio = value; Changed(); }
    int GetReflections() const { return m_Reflections; }
    void SetReflections(int value) { m_Reflections = value; Changed(); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReflectionsDelay(float value) { m_ReflectionsDelay = value; Changed(); }
    int GetReverb() const { return m_Reverb; }
    void SetReverb(int value) { m_Reverb = value; Changed(); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value) { m_ReverbDelay = value; Changed(); }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value) { m_HFReference = value; Changed(); }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value) { m_LFReference = value; Changed(); }
    float GetRoomRolloffFactor() const { return m_RoomRolloffFactor; }
    void SetRoomRolloffFactor(float value) { m_RoomRolloffFactor = value; Changed(); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value) { m_Diffusion = value; Changed(); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float value) { m_Density = value; Changed(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void Changed()
    {
        ClampProperties();
        ApplyReverbProperties();
    }

    float m_MinDistance, m_MaxDistance;
    int m_ReverbPreset;
    int m_Room, m_RoomHF;
    float m_DecayTime, m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay, m_HFReference, m_RoomRolloffFactor, m_Diffusion, m_Density, m_LFReference;
    int m_RoomLF;
    AudioKit::Reverb* m_KitReverb = nullptr;
    AudioListNode m_Node{this};
};

template <class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_KitReverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
