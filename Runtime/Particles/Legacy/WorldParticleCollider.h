#pragma once
// The legacy component that bounces the particles of the emitter on its game object off the
// physics scene (class 76): once per emitter update, one ray along each moving particle's path of
// the frame through the ray-cast interface. The collision messages go out after the pass, so that
// a handler that clears, replaces or emits particles never resizes the array under it. Main
// thread only.

#include <cstdint>

#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Particles/Legacy/Particle.h"

class WorldParticleCollider : public Varav::Component
{
    DECLARE_OBJECT_CLASS(WorldParticleCollider, Varav::Component, 76)
public:
    WorldParticleCollider(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    // Fills the emitter's collider hook; cleanup clears it.
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void ResetToDefaults() override;

    void UpdateParticleCollider(ParticleArray& particles, ParticleEmitterInfo& info, float dt);

    // A colliding particle slower than this after the bounce dies.
    float minKillVelocity = 0.0f;
    float bounceFactor = 0.5f;
    // Seconds of life each collision takes.
    float collisionEnergyLoss = 0.0f;
    uint32_t collidesWith = 0xFFFFFFFFu;
    bool sendCollisionMessage = false;
};
