#pragma once
// The abstract legacy emitter (class 88): it owns the particle array and decides how many
// particles are born and when; its subclasses decide where (InitParticles). Every frame each
// emitter of the emitter list is simulated: emission, then the animator, the world collider and the
// renderer of its game object, which it finds by class and reaches through LegacyParticleHooks.
// Main thread only; the list and the class generators are unsynchronised process-wide state.

#include <cstdint>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/Legacy/Particle.h"
#include "Runtime/Serialize/StoredValueCheck.h"

class Transform;
class ParticleEmitter;

// Membership of one emitter in the emitter list; the list's own node is a sentinel.
struct EmitterListNode
{
    EmitterListNode* previous;
    EmitterListNode* next;
    ParticleEmitter* emitter;
};

// The process-wide list of emitters the frame update walks, first to last; new members go last.
class EmitterList
{
public:
    static void Append(ParticleEmitter& emitter);
    static void Remove(ParticleEmitter& emitter);
    static ParticleEmitter* First();
    static ParticleEmitter* Next(ParticleEmitter& emitter);
};

// The animator, world collider and renderer of a legacy effect work on the emitter's array when
// the emitter asks them to; their code fills these slots. An empty slot runs nothing.
struct LegacyParticleHooks
{
    void (*updateAnimator)(Varav::Component& animator, ParticleArray& particles, ParticleEmitterInfo& info, float dt);
    bool (*isAutodestructPending)(Varav::Component& animator, const ParticleEmitterInfo& info);
    void (*updateCollider)(Varav::Component& collider, ParticleArray& particles, ParticleEmitterInfo& info, float dt);
    void (*markRendererForUpdate)(Varav::Component& renderer);
};
LegacyParticleHooks& GetLegacyParticleHooks();

// The frame update of every listed emitter with the frame's delta time; nothing for a frame under
// 0.0001 s.
void UpdateLegacyParticleEmitters();

class ParticleEmitter : public Varav::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(ParticleEmitter, Varav::Component, 88)
public:
    enum
    {
        kAnimatorClassID = 12,
        kWorldColliderClassID = 76,
        kRendererClassID = 26
    };

    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;

    // Fills the particles from first to the end of the array and grows the info's bounds by each.
    virtual void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation, uint32_t first) = 0;

    void Simulate(float dt);
    void UpdateEmission(float dt);
    // Appends and initialises up to count particles; nothing for a count of 0 or less.
    void EmitCount(int count, float inverseDt);
    // Angles in degrees; nothing when the array is full.
    void EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energy, ColorRGBA32 color,
                      float rotation, float angularVelocity);
    void ClearParticles();
    // Copies count particles from first; logs and copies nothing when the range leaves the array.
    void GetParticles(ManagedParticle* destination, int first, int count) const;
    // Replaces every particle; those without energy are dropped, the others keep their order.
    void SetParticles(const ManagedParticle* source, int count);
    void SetEmit(bool emit);
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    void ResetEmitterPosition();
    void InitParticleEnergy(Rand& random, Particle& particle, float frameDt) const;
    void UpdateEmitterListMembership(bool wanted);
    bool IsInEmitterList() const { return m_ListNode.next != nullptr; }

    ParticleArray& GetParticleArray() { return m_Particles; }
    ParticleEmitterInfo& GetInfo() { return m_Info; }
    float GetEmissionAccumulator() const { return m_EmissionAccumulator; }
    const Vector3f& GetCurrentEmitterPosition() const { return m_CurrentEmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }

    bool GetEmit() const { return m_Emit; }
    bool GetEnabled() const { return m_Enabled; }

    // The stored settings; scripts clamp what they set, these store as given. A stored energy or
    // emission out of range goes back to its default.
    static constexpr float kDefaultEnergy = 3.0f, kDefaultEmission = 50.0f;
    float minSize = 0.1f;
    float maxSize = 0.1f;
    float minEnergy = kDefaultEnergy;
    float maxEnergy = kDefaultEnergy;
    float minEmission = kDefaultEmission;
    float maxEmission = kDefaultEmission;
    float emitterVelocityScale = 0.05f;
    Vector3f worldVelocity;
    Vector3f localVelocity;
    Vector3f tangentVelocity;
    Vector3f rndVelocity;
    bool useWorldSpace = true;
    bool rndRotation = false;
    float rndAngularVelocity = 0.0f;
    float angularVelocity = 0.0f;
    bool oneShot = false;

protected:
    Transform* GetTransform();
    // The positions of the latest emission step and of the one before.
    Vector3f m_CurrentEmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    ParticleEmitterInfo m_Info;

private:
    // Bounds the particles the emission keeps alive, for the line the emitter gives when it wakes;
    // energies and emissions of no number or below 0 are put back by the table of stored ranges.
    void CheckStoredEmission();
    StoredValueCheck m_StoredValues;
    // Room for count particles, grown as an append needs it.
    void GrowFor(uint32_t count);
    bool IsGameObjectActive();

    ParticleArray m_Particles;
    float m_EmissionAccumulator = 0.0f;
    bool m_Enabled = true;
    bool m_Emit = true;
    bool m_NeedsPositionReset = true;
    EmitterListNode m_ListNode;

    friend class EmitterList;
};
