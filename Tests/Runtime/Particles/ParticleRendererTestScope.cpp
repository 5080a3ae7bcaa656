/*
 * Builds the engine state that particle tests run in and the game objects they draw. The scope's
 * constructor layers particle classes, batcher callbacks, a renderer scene and a time manager over
 * a camera scope, and its destructor takes them down in a fixed order. The Make functions need a
 * live scope. They attach all components first, then refresh the supported messages and activate
 * the object, so that activation finds it complete.
 */
#include "Tests/Runtime/Particles/ParticleRendererTestScope.h"

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/ParticleClassRegistration.h"

namespace
{
// Returns an object that has its transform but isn't active yet, so callers can go on adding
// components before they activate it.
Varav::GameObject& NewObject(const char* name, Transform* parent)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (parent != nullptr)
        transform->SetParent(parent);
    return *gameObject;
}

// Gives the component its instance id and defaults before attaching it. The object's supported
// messages aren't refreshed here, so the caller does that once after the last component.
template <class T>
T& AddNew(Varav::GameObject& gameObject)
{
    T* component = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(component);
    component->ResetToDefaults();
    gameObject.AddComponentInternal(component);
    return *component;
}
}  // namespace

// Meshes are added to whatever features the caller asks for. The camera scope is complete before
// the body runs, so the registrations below build on it.
ParticleRendererTestScope::ParticleRendererTestScope(int features) : m_Camera(new CameraTestScope(features | kScopeMeshes))
{
    // Starts the seeds afresh, so a test's particles don't depend on the tests that ran before it
    // in the same process.
    ResetParticleSystemSeedCounter();
    // The particle module's own list, with the class callbacks the engine start runs.
    RegisterParticleClasses();
    TimeManager::RegisterClass();
    // Has to follow both registrations, so that the particle classes and the time manager are
    // included.
    Object::InitializeClasses();
    Object::CallClassInitCallbacks();
    GetMessageRegistry().Initialize();
    // The render batcher reaches particle renderers through these function pointers, so the
    // batching tests depend on them.
    GetRenderBatcherCallbacks().getParticleRenderMode = &GetParticleRendererRenderMode;
    GetRenderBatcherCallbacks().particlePrepareBatch = &ParticleSystemRenderer::PrepareBatch;
    CreateRendererScene();
    m_Time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(m_Time);
    SetManagerAtIndex(kTimeManager, m_Time);
    m_Time->ResetTime();
    SetIsInPlayMode(true);
}

ParticleRendererTestScope::~ParticleRendererTestScope()
{
    // The manager slot is cleared before the object is deleted, so it never holds a dangling
    // pointer.
    SetManagerAtIndex(kTimeManager, nullptr);
    DeleteObject(m_Time);
    // Released by hand, because as a member it would otherwise outlive the class cleanup and the
    // renderer scene.
    m_Camera.reset();
    Object::CallClassCleanupCallbacks();
    DestroyRendererScene();
    SetIsInPlayMode(false);
}

ParticleSystem& MakeDrawnSystem(const char* name, Transform* parent, bool withRenderer,
                                const std::function<void(ParticleSystem&)>& beforeActivation)
{
    Varav::GameObject& gameObject = NewObject(name, parent);
    ParticleSystem* system = ProduceObject<ParticleSystem>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(system);
    // Set before activation, so the system doesn't start playing and tests stay in control of its
    // particles.
    system->GetSettings().playOnAwake = false;
    gameObject.AddComponentInternal(system);
    if (withRenderer)
        AddNew<ParticleSystemRenderer>(gameObject);
    gameObject.UpdateSupportedMessages();
    // The default is empty, and calling an empty std::function would throw.
    if (beforeActivation)
        beforeActivation(*system);
    gameObject.Activate();
    return *system;
}

ParticleSystemRenderer& MakeLoneRenderer(const char* name)
{
    Varav::GameObject& gameObject = NewObject(name, nullptr);
    ParticleSystemRenderer& renderer = AddNew<ParticleSystemRenderer>(gameObject);
    gameObject.UpdateSupportedMessages();
    gameObject.Activate();
    return renderer;
}

ParticleSystemRenderer& RendererOf(ParticleSystem& system)
{
    // The result is dereferenced unchecked, so the system must have been made with a renderer.
    return *ParticleSystemRenderer::FindOn(system);
}

Transform& TransformOf(Varav::Component& component)
{
    return *component.GetGameObject().GetTransformPtr();
}

void GiveParticles(ParticleSystem& system, uint32_t n)
{
    ParticleStore& store = system.GetStore();
    // The count comes first because the loop writes every array up to n. A repeated call
    // overwrites all particles.
    store.SetParticleCount(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        store.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        store.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        store.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        store.rotation[i] = 0.0f;
        store.size[i] = 1.0f;
        store.color[i] = ColorRGBA32(255, 255, 255, 255);
        store.randomSeed[i] = i;
        store.lifetime[i] = 1.0f;
        store.startLifetime[i] = 1.0f;
    }
}

LegacyEffect MakeLegacyEffect(const char* name)
{
    Varav::GameObject& gameObject = NewObject(name, nullptr);
    LegacyEffect effect;
    effect.emitter = &AddNew<EllipsoidParticleEmitter>(gameObject);
    // Switched off before activation, so the emitter holds only the particles a test hands to it.
    effect.emitter->SetEmit(false);
    effect.renderer = &AddNew<ParticleRenderer>(gameObject);
    gameObject.UpdateSupportedMessages();
    gameObject.Activate();
    return effect;
}
