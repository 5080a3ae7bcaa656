#include "Tests/Runtime/Particles/Legacy/LegacyParticlesFixture.h"

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshFilter.h"

IMPLEMENT_OBJECT_CLASS(StandInAnimator)
IMPLEMENT_OBJECT_SERIALIZE(StandInAnimator)

namespace
{
void AgeAndMove(Varav::Component& animator, ParticleArray& particles, ParticleEmitterInfo&, float dt)
{
    ++static_cast<StandInAnimator&>(animator).updates;
    for (Particle& p : particles)
    {
        p.energy -= dt;
        p.position += p.velocity * dt;
    }
}

bool IsPending(Varav::Component& animator, const ParticleEmitterInfo&)
{
    return static_cast<StandInAnimator&>(animator).autodestructPending;
}
}  // namespace

// Registration has to come before InitializeClasses, and the hooks or the manager before the first
// frame, since the emitter update reaches the animator through them.
LegacyParticlesTest::LegacyParticlesTest(bool realAnimator) : m_RealAnimator(realAnimator)
{
    // The legacy classes themselves came with the particle module's list (the scope's).
    if (realAnimator)
        DelayedCallManager::RegisterClass();
    else
        StandInAnimator::RegisterClass();
    MeshFilter::RegisterClass();
    Object::InitializeClasses();
    MeshFilter::InitializeClass();
    GetMessageRegistry().Initialize();
    if (realAnimator)
    {
        m_DelayedCalls = ProduceObject<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_DelayedCalls);
        InstallManagerTableAccessors();
        // Delayed destruction goes through the component rules, as in the engine.
        EngineServices services = GetEngineServices();
        services.destroyObjectImmediateChecked = &DestroyObjectImmediateUnderRules;
        SetEngineServices(services);
        SetManagerAtIndex(kDelayedCallManagerSlot, m_DelayedCalls);
    }
    else
        GetLegacyParticleHooks() = LegacyParticleHooks{&AgeAndMove, &IsPending, nullptr, nullptr};
    // Acts as the level load that starts the random generators, so each test begins from the same
    // streams.
    InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
}

LegacyParticlesTest::~LegacyParticlesTest()
{
    if (m_RealAnimator)
    {
        // Empties the slot before the manager is deleted, so that the table never points at a
        // freed object.
        SetManagerAtIndex(kDelayedCallManagerSlot, nullptr);
        DeleteObject(m_DelayedCalls);
        SetManagerTableAccessors(ManagerTableAccessors{nullptr, nullptr});
        EngineServices services = GetEngineServices();
        services.destroyObjectImmediateChecked = nullptr;
        SetEngineServices(services);
    }
    GetLegacyParticleHooks() = LegacyParticleHooks{nullptr, nullptr, nullptr, nullptr};
}

Varav::GameObject& LegacyParticlesTest::MakeGameObject(const char* name)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    return *gameObject;
}

// The emitter's object must already exist. The animator joins it as a sibling component, and the
// hooks cast it back to StandInAnimator.
StandInAnimator& LegacyParticlesTest::AddAnimator(ParticleEmitter& emitter)
{
    StandInAnimator* animator = ProduceObject<StandInAnimator>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(animator);
    emitter.GetGameObject().AddComponentInternal(animator);
    return *animator;
}

ParticleAnimator& LegacyParticlesTest::AddRealAnimator(ParticleEmitter& emitter)
{
    ParticleAnimator* animator = ProduceObject<ParticleAnimator>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(animator);
    emitter.GetGameObject().AddComponentInternal(animator);
    return *animator;
}

void LegacyParticlesTest::RunDelayedCalls()
{
    m_DelayedCalls->Update(2);
}

void LegacyParticlesTest::Frame(float dt)
{
    // The clock moves first because the update takes its step from it: at time 2.0 a dt of 0.1
    // gives a frame at 2.1.
    scope.Time().SetTime(scope.Time().GetCurTime() + dt);
    UpdateLegacyParticleEmitters();
}

Mesh* LegacyParticlesTest::MakeMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                                    const std::vector<uint16_t>& indices, int topology)
{
    Mesh* mesh = ProduceObject<Mesh>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(mesh);
    mesh->SetVertices(positions.data(), int(positions.size()));
    // Empty normals or indices are skipped, which leaves a mesh without normals, or with one
    // submesh that was given no indices.
    if (!normals.empty())
        mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetSubMeshCount(1);
    if (!indices.empty())
        mesh->SetIndexData(0, int(indices.size()), indices.data(), topology, Mesh::k16BitIndices);
    return mesh;
}
