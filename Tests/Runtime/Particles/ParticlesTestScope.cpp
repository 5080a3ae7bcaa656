/*
 * Builds the small engine that the particle tests run in and takes it down again. The constructor
 * registers the classes, builds the message registry and installs a time manager; the destructor
 * undoes this in roughly the reverse order after deleting the objects left over. Log lines and
 * collisions arrive through plain callbacks, so they are kept in function statics that each new
 * scope clears. Two helpers make a ready system and fill a store with known particles.
 */
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleClassRegistration.h"

namespace
{
std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog(const char* message, const char*, LogType)
{
    LogLines().push_back(message);
}

void RecordCollision(Object* receiver, int, MessageData& data)
{
    // The callback is registered for transforms alone, so the cast holds. The message carries the
    // other game object as an integer wide enough for a pointer.
    Varav::GameObject* own = static_cast<Transform*>(receiver)->GetGameObjectPtr();
    ParticlesTestScope::Collisions().push_back({own, reinterpret_cast<Varav::GameObject*>(data.data)});
}
}  // namespace

std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>>& ParticlesTestScope::Collisions()
{
    static std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>> collisions;
    return collisions;
}

ParticlesTestScope::ParticlesTestScope()
{
    LogLines().clear();
    Collisions().clear();
    SetLogMessageCallback(&CaptureLog);
    // Systems with seed 0 draw on this counter; without the reset their sequences would depend on
    // which tests ran before.
    ResetParticleSystemSeedCounter();
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    // The particle module's own list, with the class callbacks the engine start runs: a particle
    // class the module leaves out is missing here too.
    RegisterParticleClasses();
    Mesh::RegisterClass();
    WindZone::RegisterClass();
    TimeManager::RegisterClass();
    Object::InitializeClasses();
    // The registry has to exist before the class callbacks and the recorder add to it, and it is
    // initialized only after both.
    CreateMessageRegistry();
    Object::CallClassInitCallbacks();
    RegisterMessageCallback(Transform::kClassID, kOnParticleCollision, &RecordCollision, kOnParticleCollision.parameterClassID);
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    m_Time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(m_Time);
    SetManagerAtIndex(kTimeManager, m_Time);
    m_Time->ResetTime();
    SetIsInPlayMode(true);
}

ParticlesTestScope::~ParticlesTestScope()
{
    // The IDs are collected first because deleting an object changes the map being walked. The
    // time manager is left out and goes last.
    std::vector<int32_t> left;
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        if (it->second != m_Time)
            left.push_back(it->first);
    // Each ID is looked up again, since deleting a game object can take its components along and
    // their IDs are then no longer valid.
    for (int32_t id : left)
        if (Object* object = Object::FindLoadedObject(id))
            DeleteObject(object);
    SetManagerAtIndex(kTimeManager, nullptr);
    DeleteObject(m_Time);
    SetIsInPlayMode(false);
    Varav::GameObject::CleanupClass();
    Object::CallClassCleanupCallbacks();
    Object::StaticDestroy();
    SetLogMessageCallback(nullptr);
}

const std::vector<std::string>& ParticlesTestScope::Log() const
{
    return LogLines();
}

ParticleSystem& MakeParticleSystem(const char* name, bool playOnAwake, const std::function<void(ParticleSystem&)>& beforeActivation)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    ParticleSystem* system = ProduceObject<ParticleSystem>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(system);
    system->GetSettings().playOnAwake = playOnAwake;
    // Runs before the system joins the game object and is activated, so that activation already
    // sees the changed settings, such as a mesh to bind.
    if (beforeActivation)
        beforeActivation(*system);
    gameObject->AddComponentInternal(system);
    gameObject->UpdateSupportedMessages();
    gameObject->Activate();
    return *system;
}

void FillParticles(ParticleStore& store, const std::vector<float>& lifetimes)
{
    const uint32_t n = uint32_t(lifetimes.size());
    store.SetParticleCount(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        store.position[i] = Vector3f(float(i), 0.0f, 0.0f);
        store.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        store.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        store.rotation[i] = 0.0f;
        store.size[i] = 1.0f;
        store.color[i] = ColorRGBA32(255, 255, 255, 255);
        // Seeds equal to the index are distinct and the same in each run.
        store.randomSeed[i] = i;
        store.lifetime[i] = lifetimes[i];
        store.startLifetime[i] = lifetimes[i];
    }
}
