#pragma once
// Velocity over lifetime: an extra velocity for the current step from three curves over the
// particle's normalised age, in the emitter's space or in world space.
// Disabled from construction.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;
struct ParticleSystemSettings;
struct ParticleSystemRuntime;

// The value of three axis curves at a particle's normalised age, each axis with its own random
// number from the particle's stream. The path is chosen once from the curves' modes so that
// constant and polynomial curves need no keyframe search; the force module shares it.
class ThreeAxisCurves
{
public:
    enum Path
    {
        kConstant,
        kTwoCurves,
        kSingleCurve,
        kGeneral
    };
    ThreeAxisCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, uint32_t stream);
    Path GetPath() const { return m_Path; }
    Vector3f Evaluate(const ParticleStore& store, uint32_t i);

private:
    MinMaxCurve* m_Curves[3];
    uint32_t m_Stream;
    Path m_Path;
};

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule();

    enum { kRandomStream = 0xE0FBD834u };
    // Adds the curve velocity to animatedVelocity of particles first .. end-1.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first,
                uint32_t end);
    // Procedural systems: moves every particle of the store by the integral of its curves from age 0
    // and adds the curve velocity to animatedVelocity.
    void ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store);
    // The box the curves can carry a particle over maxLife; worldToEmitter turns a world-space box
    // into the emitter's axes.
    void GetProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& worldToEmitter, float maxLife) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
};

template <class TransferFunction>
void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
}
