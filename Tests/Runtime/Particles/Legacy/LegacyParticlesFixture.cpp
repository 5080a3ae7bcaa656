#include "Tests/Runtime/Particles/Legacy/LegacyParticlesFixture.h"

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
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

LegacyParticlesTest::LegacyParticlesTest()
{
    StandInAnimator::RegisterClass();
    MeshFilter::RegisterClass();
    EllipsoidParticleEmitter::RegisterClass();
    MeshParticleEmitter::RegisterClass();
    Object::InitializeClasses();
    MeshFilter::InitializeClass();
    GetMessageRegistry().Initialize();
    ParticleEmitter::InitializeClass();
    EllipsoidParticleEmitter::InitializeClass();
    MeshParticleEmitter::InitializeClass();
    InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
    GetLegacyParticleHooks() = LegacyParticleHooks{&AgeAndMove, &IsPending, nullptr, nullptr};
}

LegacyParticlesTest::~LegacyParticlesTest()
{
    GetLegacyParticleHooks() = LegacyParticleHooks{nullptr, nullptr, nullptr, nullptr};
    MeshParticleEmitter::CleanupClass();
    EllipsoidParticleEmitter::CleanupClass();
    ParticleEmitter::CleanupClass();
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

StandInAnimator& LegacyParticlesTest::AddAnimator(ParticleEmitter& emitter)
{
    StandInAnimator* animator = ProduceObject<StandInAnimator>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(animator);
    emitter.GetGameObject().AddComponentInternal(animator);
    return *animator;
}

void LegacyParticlesTest::Frame(float dt)
{
    scope.Time().SetTime(scope.Time().GetCurTime() + dt);
    UpdateLegacyParticleEmitters();
}

Mesh* LegacyParticlesTest::MakeMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                                    const std::vector<uint16_t>& indices, int topology)
{
    Mesh* mesh = ProduceObject<Mesh>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(mesh);
    mesh->SetVertices(positions.data(), int(positions.size()));
    if (!normals.empty())
        mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetSubMeshCount(1);
    if (!indices.empty())
        mesh->SetIndexData(0, int(indices.size()), indices.data(), topology, Mesh::k16BitIndices);
    return mesh;
}
