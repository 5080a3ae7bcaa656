#pragma once
// External forces: the wind of the scene's active wind zones, scaled by multiplier.
// Disabled from construction. The zones are read on the main thread before the frame's update
// jobs into records that the jobs only read, and released after the jobs.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;
struct ParticleSystemSettings;
struct ParticleSystemRuntime;

// One wind zone as the update step sees it.
struct ParticleWindZone
{
    Vector3f position;
    // The zone transform's z axis, scale included.
    Vector3f direction;
    int32_t mode;  // 0 directional, 1 spherical
    float radius;
    // The pulsing strength at the time of gathering.
    float strength;
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule();

    // Main thread: the records of every active wind zone, in list order, into the runtime.
    void CollectWindZones(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime);
    // Applies the gathered wind to particles first .. end-1 over dt.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first,
                uint32_t end, float dt);
    // Frees the records; nothing when none were gathered.
    static void ReleaseWindZones(ParticleSystemRuntime& runtime);

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float multiplier;
};

template <class TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(multiplier, "multiplier");
}
