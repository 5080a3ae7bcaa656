#pragma once
// The particles test scope with the legacy emitters, the mesh filter and an animator registered,
// the classes initialised (their generators restarted as at a level load) and the mesh filter's
// emitter seam filled; frames run on the scope's manual clock. The animator is a stand-in (class
// 12) unless the fixture asks for the real one, which comes with a delayed-call manager.

#include <vector>

#include "Runtime/Core/Misc/DelayedCallManager.h"

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

#include <gtest/gtest.h>

// Ages and moves the particles as an animator would and counts its updates, so that the cases can
// see when the emitter hands its particles on.
class StandInAnimator : public Varav::Component
{
    DECLARE_OBJECT_CLASS(StandInAnimator, Varav::Component, 12)
public:
    StandInAnimator(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
    int updates = 0;
    bool autodestructPending = false;
};

class LegacyParticlesTest : public ::testing::Test
{
protected:
    explicit LegacyParticlesTest(bool realAnimator = false);
    ~LegacyParticlesTest() override;

    // A new active game object with a transform and an emitter of class T; configure runs before
    // the emitter awakes.
    template <class T>
    T& MakeEmitter(const char* name = "effect", void (*configure)(T&) = nullptr)
    {
        Varav::GameObject& gameObject = MakeGameObject(name);
        T* emitter = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(emitter);
        emitter->ResetToDefaults();
        if (configure != nullptr)
            configure(*emitter);
        gameObject.AddComponentInternal(emitter);
        gameObject.UpdateSupportedMessages();
        gameObject.Activate();
        return *emitter;
    }
    Varav::GameObject& MakeGameObject(const char* name);
    StandInAnimator& AddAnimator(ParticleEmitter& emitter);
    ParticleAnimator& AddRealAnimator(ParticleEmitter& emitter);
    // One pass of the delayed calls (real animator only).
    void RunDelayedCalls();
    // Advances the clock's frame by dt and runs the frame's emitter update.
    void Frame(float dt);
    // A mesh with the positions, the normals when given, and one submesh of the indices as given.
    Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals, const std::vector<uint16_t>& indices,
                   int topology);

    ParticlesTestScope scope;
    bool m_RealAnimator;
    DelayedCallManager* m_DelayedCalls = nullptr;
};

class ParticleAnimatorTest : public LegacyParticlesTest
{
protected:
    ParticleAnimatorTest() : LegacyParticlesTest(true) {}
};
