#pragma once
// The ear of the scene. While enabled it is on the audio manager's listener list and sends its
// transform to the kit as listener 0 in every update (fixed or per frame, by the velocity update
// mode); the filter components of its game object sit on "FX_IgnoreVol", so every source that
// does not bypass listener effects is heard through them. The first listener of the list is the
// one the sources measure their distance curves from. Main thread only.

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Math/Vector3f.h"

class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81)
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode);
    ~AudioListener() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // Sends position, velocity and orientation to the kit.
    void UpdateListener();
    // Moves the DSPs of the object's filters onto "FX_IgnoreVol".
    void ApplyFilters();
    // The kit is closing: the built-in filters release their units.
    void Cleanup();

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

private:
    void ResolveUpdateMode();

    Vector3f m_LastPosition;
    int m_VelocityUpdateMode = 0;
    AudioListNode m_Node{this};
};

// The whole mix as it leaves the master group; nothing written and 0 answered without one.
AudioKit::Result GetMixOutputData(float* out, int count, int channel);
AudioKit::Result GetMixSpectrumData(float* out, int count, int channel, int window);
