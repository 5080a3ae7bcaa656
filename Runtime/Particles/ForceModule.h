#pragma once
// Force over lifetime: accelerates particles by three curves over their normalised age, with the
// random factors per particle or, with randomizePerFrame, new from the module's generator every step.
// Disabled from construction.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Core/Utilities/Rand.h"

class ParticleStore;
struct ParticleSystemSettings;
struct ParticleSystemRuntime;

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule();

    enum { kRandomStream = 0x12460F3Bu };
    // velocity += force * dt for particles first .. end-1.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first,
                uint32_t end, float dt);
    // Procedural systems: adds the force's first integral from age 0 to velocity and its second
    // to position, for every particle of the store.
    void ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store);
    // The box the force can add to a particle's displacement over maxLife; worldToEmitter turns a
    // world-space box into the emitter's axes.
    void GetProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& worldToEmitter, float maxLife) const;

    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
    bool randomizePerFrame;
    // Never reseeded after construction: with randomizePerFrame each step draws three numbers per
    // particle from it, in particle order.
    Rand random;
};

template <class TransferFunction>
void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Transfer(randomizePerFrame, "randomizePerFrame");
    transfer.Align();
}
