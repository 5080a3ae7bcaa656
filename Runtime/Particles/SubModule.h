#pragma once
// Sub-emitters: the systems each particle drives while it lives, when it collides and when it
// dies, two a kind. The driven systems keep their own emission settings, which are copied per
// update into entries that the parent's job reads; while driven they do not emit by themselves.
// Disabled from construction.

#include <vector>

#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

class ParticleSystem;
class ParticleStore;
struct EmissionState;
struct ParticleSystemRuntime;

// One driven system for one update: a copy of its emission data, so that the parent's job never
// reads the driven system's modules.
struct alignas(16) SubEmitterEntry
{
    EmissionModule emission;
    float startLifetime;
    float startDelay;
    // The float maximum for a looping system.
    float cycleLength;
    ParticleSystem* system;
    // The system whose particles trigger this entry.
    ParticleSystem* parent;
};

class SubModule : public ParticleSystemModule
{
public:
    SubModule();

    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum
    {
        kSlotsPerKind = 2,
        kSlotCount = 6
    };
    enum Kind
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2
    };

    // The live systems of one kind in slot order, without gaps: an empty first slot with a set
    // second one gives a one-element list.
    std::vector<ParticleSystem*> GetSubEmitters(int kind) const;
    // Birth, then collision, then death.
    std::vector<ParticleSystem*> GetAllSubEmitters() const;
    // 0 for a kind that does not exist.
    int GetSubEmitterCount(int kind) const;

    // After integration: each birth entry emits for every particle of first .. end-1 over the step
    // dt, from the particle's own accumulator.
    static void UpdateBirth(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first, uint32_t end, float dt);
    // One trigger of one particle: queued during the frame's jobs (dropped when the queue is
    // full), emitted into the driven system's staging store otherwise.
    static void TriggerSubEmitter(ParticleSystemRuntime& runtime, EmissionState& state, const SubEmitterEntry& entry, int kind,
                                  int slot, const ParticleStore& store, uint32_t particle, float t0, float span, float cycleLength);
    // The death trigger of a killed particle for one death entry.
    static void TriggerDeath(ParticleSystemRuntime& runtime, int32_t entry, ParticleStore& store, uint32_t index);

    // Birth 0, birth 1, collision 0, collision 1, death 0, death 1: the stored order.
    PPtr<ParticleSystem> subEmitters[kSlotCount];
};

template <class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    static const char* const kNames[kSlotCount] = {"subEmitterBirth",     "subEmitterBirth1", "subEmitterCollision",
                                                   "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
    for (int i = 0; i < kSlotCount; ++i)
        transfer.Transfer(subEmitters[i], kNames[i]);
}
