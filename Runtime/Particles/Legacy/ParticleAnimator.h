#pragma once
// The legacy component that ages, moves, colours, grows and kills the particles of the emitter on
// its game object (class 12), and destroys its game object once an armed effect has played out.
// It owns no particles: the emitter hands it its array and state block once per update. All
// animators draw their random forces from one generator, put back to its first state at every
// level load. Main thread only.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Particles/Legacy/Particle.h"

class ParticleAnimator : public Varav::Component
{
    DECLARE_OBJECT_CLASS(ParticleAnimator, Varav::Component, 12)
public:
    enum AutodestructState
    {
        kAutodestructOff = 0,
        kAutodestructArmed = 1,
        // Armed, and particles have existed since.
        kAutodestructPlaying = 2
    };

    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode);

    // Fills the emitter's animator hooks and joins the level-load reseeding; cleanup undoes both.
    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandomGenerator();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void UpdateAnimator(ParticleArray& particles, ParticleEmitterInfo& info, float dt);
    bool IsAutodestructPending(const ParticleEmitterInfo& info) const;
    void GetColorAnimation(ColorRGBAf* colors) const;
    void SetColorAnimation(const ColorRGBAf* colors);

    bool GetAutodestruct() const { return m_Autodestruct != kAutodestructOff; }
    void SetAutodestruct(bool armed) { m_Autodestruct = armed ? kAutodestructArmed : kAutodestructOff; }
    int GetAutodestructState() const { return m_Autodestruct; }

    bool doesAnimateColor = true;
    // From birth (0) to death (4).
    ColorRGBA32 colorAnimation[5];
    Vector3f worldRotationAxis;
    Vector3f localRotationAxis;
    float sizeGrow = 0.0f;
    Vector3f rndForce;
    Vector3f force;
    // The share of the velocity kept per second; every transfer keeps it in [0, 1].
    float damping = 1.0f;
    bool stopSimulation = false;

private:
    int32_t m_Autodestruct = kAutodestructOff;
};
