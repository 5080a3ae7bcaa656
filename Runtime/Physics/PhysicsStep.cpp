// The part of the physics manager that the player loop drives: one kit step per fixed step, the
// write-back of simulated poses into the transforms parent first, the rendered poses of
// interpolated bodies between fixed steps, and the zero-length step while time stands still.
// After every step the queued reports are sent. Once per rendered frame the skinned cloths are
// stepped in their own scenes, one job per scene on the job workers.

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Platform/PhysicsKit/PhysicsKitCloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/KitVectors.h"
#include "Runtime/Player/Time/TimeManager.h"

using namespace PhysicsKit;

namespace
{
const int kRigidbodyClassID = 54;

void SetTransformMessageSupport(int classID, bool supported)
{
    if (IsMessageRegistryCreated() && kOnTransformChanged.messageID >= 0)
        GetMessageRegistry().SetMessageCallbackSupported(classID, kOnTransformChanged.messageID, supported);
}

// The fixed step and its friends reach the manager of the manager table, and only with a kit.
PhysicsManager* SteppedManager()
{
    if (GetPhysicsSDK() == nullptr || GetPhysicsScene() == nullptr)
        return nullptr;
    return GetPhysicsManagerPtr();
}

// The extrapolated rotation: current turned by angular velocity × elapsed about its axis.
Quaternionf Extrapolated(const Quaternionf& current, const Vector3f& angularVelocity, float elapsed)
{
    const float speed = Magnitude(angularVelocity);
    if (!(speed > 0.00001f))
        return current;
    const float half = speed * elapsed * 0.5f;
    const float s = std::sin(half) / speed;
    Quaternionf delta(angularVelocity.x * s, angularVelocity.y * s, angularVelocity.z * s, std::cos(half));
    const float length = Magnitude(delta);
    delta = length < 0.00001f ? Quaternionf::identity() : delta / length;
    return delta * current;
}

// As the transform reads it back, so that a script writing back what it read matches exactly.
void RememberShownPose(InterpolationEntry& entry, Transform& transform)
{
    entry.shown = 1;
    entry.shownPosition = transform.GetPosition();
    entry.shownRotation = transform.GetRotation();
    entry.bodyPosition = entry.rigidbody->GetPosition();
    entry.bodyRotation = entry.rigidbody->GetRotation();
}
}

void PhysicsManager::SetColliderTransformMessagesEnabled(bool enabled)
{
    for (int classID : m_ColliderClasses)
        SetTransformMessageSupport(classID, enabled);
    m_ColliderTransformMessagesEnabled = enabled;
}

void PhysicsManager::FixedUpdate()
{
    PhysicsManager* manager = SteppedManager();
    TimeManager* time = GetTimeManagerPtr();
    if (manager != nullptr && time != nullptr)
        manager->StepFixed(time->GetFixedDeltaTime());
}

void PhysicsManager::StepFixed(float fixedDeltaTime)
{
    for (PhysicsListNode* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        InterpolationEntry& entry = *static_cast<InterpolationEntry*>(node->owner);
        entry.skip = 0;
        entry.shown = 0;
        if (entry.rigidbody->GetInterpolation() == Rigidbody::kInterpolate)
        {
            entry.previousPosition = entry.rigidbody->GetPosition();
            entry.previousRotation = entry.rigidbody->GetRotation();
        }
    }
    if (Scene* inactive = GetInactiveActorScene())
        inactive->flushCaches();
    Scene& scene = *GetPhysicsScene();
    scene.simulate(fixedDeltaTime);
    scene.flushStream();
    scene.fetchResults(1, true);
    // The scripts' moves are carried out; the write-back below must not repeat them.
    ++m_StepCount;

    SetColliderTransformMessagesEnabled(false);
    WriteBackBodies();
    SetColliderTransformMessagesEnabled(true);

    ProcessReports();
}

// Depth lists from 0 upward: a parent's pose is in its transform before its children are written.
void PhysicsManager::WriteBackBodies()
{
    for (PhysicsListNode& head : m_RigidbodyOrder)
        for (PhysicsListNode* node = head.next; node != &head;)
        {
            // A velocity-change receiver may take the body out of the lists.
            PhysicsListNode* next = node->next;
            Rigidbody& body = *static_cast<Rigidbody*>(node->owner);
            Actor* actor = body.GetActor();
            Varav::GameObject* gameObject = body.GetGameObjectPtr();
            if (actor != nullptr && gameObject != nullptr && !actor->isSleeping() && !body.IsMovedByKinematicTarget())
            {
                const Quat q = actor->getGlobalOrientationQuat();
                gameObject->GetTransformPtr()->SetPositionAndRotationNormalized(FromKit(actor->getGlobalPosition()),
                                                                               Quaternionf(q.x, q.y, q.z, q.w));
                if (gameObject->GetSupportedMessages() & Varav::kSupportsVelocityChanged)
                {
                    Vector3f velocity = FromKit(actor->getLinearVelocity());
                    MessageData data(kMessageParameterVector3, reinterpret_cast<intptr_t>(&velocity));
                    gameObject->SendMessageAny(kOnDidVelocityChange, data);
                }
            }
            node = next;
        }
}

void PhysicsManager::ResetInterpolatedTransforms()
{
    PhysicsManager* manager = SteppedManager();
    if (manager == nullptr)
        return;
    PhysicsListNode& list = manager->m_InterpolationList;
    for (PhysicsListNode* node = list.next; node != &list; node = node->next)
    {
        InterpolationEntry& entry = *static_cast<InterpolationEntry*>(node->owner);
        Rigidbody& body = *entry.rigidbody;
        Varav::GameObject* gameObject = body.GetGameObjectPtr();
        if (body.IsSleeping() || gameObject == nullptr)
            continue;
        entry.shown = 0;
        gameObject->GetTransformPtr()->SetPositionAndRotationSilent(body.GetPosition(), body.GetRotation());
    }
}

void PhysicsManager::Interpolate()
{
    PhysicsManager* manager = SteppedManager();
    TimeManager* time = GetTimeManagerPtr();
    if (manager != nullptr && time != nullptr)
        manager->InterpolateAt(time->GetCurTime(), time->GetFixedTime(), time->GetFixedDeltaTime());
}

void PhysicsManager::InterpolateAt(double time, double fixedTime, float fixedDeltaTime)
{
    SetColliderTransformMessagesEnabled(false);
    SetTransformMessageSupport(kRigidbodyClassID, false);

    // The difference is taken in double: the clock grows large, and two large floats keep little
    // of the fraction between them.
    const float elapsed = float(time - fixedTime);
    float t = elapsed / fixedDeltaTime;
    t = t < 0 ? 0 : std::min(1.0f, t);
    for (PhysicsListNode* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        InterpolationEntry& entry = *static_cast<InterpolationEntry*>(node->owner);
        Rigidbody& body = *entry.rigidbody;
        Varav::GameObject* gameObject = body.GetGameObjectPtr();
        if (entry.skip != 0 || body.IsSleeping() || gameObject == nullptr)
            continue;
        switch (body.GetInterpolation())
        {
            case Rigidbody::kExtrapolate:
            {
                const Vector3f position = body.GetPosition() + body.GetVelocity() * elapsed;
                const Quaternionf rotation = Extrapolated(body.GetRotation(), body.GetAngularVelocity(), elapsed);
                gameObject->GetTransformPtr()->SetPositionAndRotationNormalized(position, rotation);
                RememberShownPose(entry, *gameObject->GetTransformPtr());
                break;
            }
            case Rigidbody::kInterpolate:
            {
                const Vector3f position = entry.previousPosition * (1 - t) + body.GetPosition() * t;
                const Quaternionf rotation = SlerpQuaternion(entry.previousRotation, body.GetRotation(), t);
                gameObject->GetTransformPtr()->SetPositionAndRotationNormalized(position, rotation);
                RememberShownPose(entry, *gameObject->GetTransformPtr());
                break;
            }
            default:
                break;
        }
    }

    SetColliderTransformMessagesEnabled(true);
    SetTransformMessageSupport(kRigidbodyClassID, true);
}

void PhysicsManager::SimulatePaused()
{
    PhysicsManager* manager = SteppedManager();
    if (manager == nullptr)
        return;
    Scene& scene = *GetPhysicsScene();
    scene.simulate(0);
    scene.flushCaches();
    scene.flushStream();
    scene.fetchResults(1, true);
    ++manager->m_StepCount;
    manager->ProcessReports();
}

void PhysicsManager::UpdateSkinnedCloth()
{
    PhysicsManager* manager = GetPhysicsSDK() != nullptr ? GetPhysicsManagerPtr() : nullptr;
    TimeManager* time = GetTimeManagerPtr();
    if (manager == nullptr || time == nullptr)
        return;
    manager->BeginSkinnedClothStep(time->GetDeltaTime(), time->GetFixedDeltaTime());
    manager->EndSkinnedClothStep();
}

void PhysicsManager::BeginSkinnedClothStep(float deltaTime, float fixedDeltaTime)
{
    m_SmoothedFrameTime = m_SmoothedFrameTime == 0 ? deltaTime : deltaTime * 0.01f + m_SmoothedFrameTime * 0.99f;
    m_ClothJobs.clear();
    m_ClothJobGroup = -1;
    std::vector<Scene*>& slots = GetClothSceneSlots();
    PhysicsSDK* sdk = GetPhysicsSDK();
    if (slots.empty() || sdk == nullptr)
        return;
    // The cloths' renderers skin into their CPU buffers and hand them to their cloths.
    if (GetGfxDeviceUnchecked() != nullptr)
        SkinnedMeshRenderer::UpdateAllSkinning(0, &m_ClothSkinnedRenderers);

    // The jobs hold pointers into this array: it must not grow while they run.
    m_ClothJobs.reserve(slots.size());
    JobScheduler* scheduler = GetJobScheduler();
    m_ClothJobGroup = scheduler != nullptr ? scheduler->BeginGroup(int(slots.size())) : -1;
    // Until a frame took any time there is nothing to scale by: the cloths then take a step of
    // length 0 rather than infinite gravity.
    const float factor = m_SmoothedFrameTime > 0 ? fixedDeltaTime / m_SmoothedFrameTime : 0.0f;
    for (Scene*& slot : slots)
    {
        if (slot == nullptr)
            continue;
        if (slot->getNbCloths() == 0)
        {
            sdk->releaseScene(*slot);
            slot = nullptr;
            continue;
        }
        m_ClothJobs.push_back(ClothSceneJob{slot, m_SmoothedFrameTime, factor, m_Gravity});
        if (m_ClothJobGroup >= 0)
            scheduler->SubmitJob(m_ClothJobGroup, &PhysicsManager::SimulateClothSceneJob, &m_ClothJobs.back(), nullptr);
        else
            SimulateClothSceneJob(&m_ClothJobs.back());
    }
}

int32_t PhysicsManager::SimulateClothSceneJob(void* data)
{
    const ClothSceneJob& job = *static_cast<const ClothSceneJob*>(data);
    Scene& scene = *job.scene;
    const float f = job.factor;
    scene.setGravity(Vec3(job.gravity.x * f, job.gravity.y * f, job.gravity.z * f));
    const uint32_t count = scene.getNbCloths();
    ClothActor** cloths = scene.getCloths();
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vec3 a = cloths[i]->getExternalAcceleration();
        cloths[i]->setExternalAcceleration(Vec3(a.x * f, a.y * f, a.z * f));
    }
    scene.simulate(job.frameTime > 0 ? job.frameTime : 0.0f);
    scene.flushStream();
    scene.fetchResults(1, true);
    for (uint32_t i = 0; i < count; ++i)
    {
        Cloth* cloth = static_cast<Cloth*>(cloths[i]->userData);
        if (cloth != nullptr && cloth->IsDerivedFrom(SkinnedCloth::kClassID))
            static_cast<SkinnedCloth*>(cloth)->ReadBackSkinnedBuffers();
    }
    return 0;
}

void PhysicsManager::EndSkinnedClothStep()
{
    if (m_ClothJobGroup >= 0)
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(m_ClothJobGroup);
    m_ClothJobGroup = -1;
    m_ClothJobs.clear();
    if (!m_ClothSkinnedRenderers.empty())
        SkinnedMeshRenderer::UploadClothResults(m_ClothSkinnedRenderers);
    m_ClothSkinnedRenderers.clear();
}
