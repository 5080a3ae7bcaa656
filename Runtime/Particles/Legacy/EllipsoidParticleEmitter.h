#pragma once
// The legacy emitter that starts its particles inside or on an ellipsoid around the emitter
// (class 15). All emitters of the class draw from one generator, restarted at every level load.

#include "Runtime/Particles/Legacy/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15)
public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation, uint32_t first) override;

    // Semi-axes along the emitter's local axes; the transform's scale is not applied.
    Vector3f ellipsoid = Vector3f(1.0f, 1.0f, 1.0f);
    // 0 fills the ellipsoid, 1 emits on its surface only.
    float minEmitterRange = 0.0f;

private:
    void InitParticle(Particle& particle, const Vector3f& velocity, const Matrix3x3f& rotation, float dt);
};
