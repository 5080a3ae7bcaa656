#include "Runtime/Physics2D/Physics2DManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/QueryTree2D.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
const int kCollider2DClassID = 53;
const int kRigidbody2DClassID = 50;

// The process-wide record of the 2D world; empty outside the module's lifetime.
struct Physics2DState
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D listener;
    ContactFilter2D filter;

    void Create();
    void Destroy();
};

Physics2DState gPhysics2D;
Collision2DConverter gCollision2DConverter = nullptr;

void Physics2DFixedUpdateHook()
{
    if (gPhysics2D.manager != nullptr)
        gPhysics2D.manager->FixedUpdate();
}

void Physics2DInterpolateHook()
{
    if (gPhysics2D.manager != nullptr)
        gPhysics2D.manager->Interpolate();
}

int OnTransformChangedIndex2D()
{
    return IsMessageRegistryCreated() ? kOnTransformChanged.messageID : -1;
}

// Only classes whose handler is registered may have their receiver bit set again.
bool ClassHandlesTransformChanged2D(int classID, int messageIndex)
{
    const MessageCallbackTable* table = GetMessageRegistry().GetClassTable(classID);
    if (table == nullptr)
        return false;
    if (size_t(messageIndex) < table->handlers.size() && table->handlers[size_t(messageIndex)] != nullptr)
        return true;
    return table->catchAllHandler != nullptr;
}

bool AnyNotFinite2D(float a, float b, float c)
{
    return !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c);
}

// A world-space turn about z by angle θ = ω × elapsed, on the left of the current rotation.
Quaternionf Extrapolated2D(const Quaternionf& current, float angularVelocity, float elapsed)
{
    if (std::fabs(angularVelocity) <= 0.00001f)
        return current;
    const float half = angularVelocity * elapsed * 0.5f;
    Quaternionf delta(0, 0, std::sin(half), std::cos(half));
    const float length = Magnitude(delta);
    delta = length < 0.00001f ? Quaternionf::identity() : delta / length;
    return delta * current;
}
}

void Physics2DState::Create()
{
    manager = new Physics2DManager();
    SetIPhysics2D(manager);
    world = new b2World(b2Vec2(0, -9.81f));
    world->SetContactListener(&listener);
    world->SetContactFilter(&filter);
    b2BodyDef ground;
    ground.type = b2_staticBody;
    groundBody = Box2DGuard::CreateBody(*world, ground);
    ModuleHookTable& hooks = GetModuleHookTable();
    hooks.slots[kPhysics2DFixedUpdate] = &Physics2DFixedUpdateHook;
    hooks.slots[kPhysics2DInterpolate] = &Physics2DInterpolateHook;
}

void Physics2DState::Destroy()
{
    if (world != nullptr)
    {
        // Deleting the world frees every body and fixture in it: the components that still point
        // at them forget them first, so that their own clean-up later touches nothing freed.
        for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext())
            if (Joint2D* owner = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer))
                owner->ForgetJoint();
        for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                if (Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer))
                    collider->ForgetFixtures();
            if (Physics2DBody* owner = reinterpret_cast<Physics2DBody*>(body->GetUserData().pointer))
                owner->ForgetBox2DBody();
        }
        delete world;
    }
    world = nullptr;
    groundBody = nullptr;
    delete manager;
    manager = nullptr;
    SetIPhysics2D(nullptr);
}

void InitializePhysics2D()
{
    if (gPhysics2D.world == nullptr)
        gPhysics2D.Create();
}

void CleanupPhysics2D()
{
    gPhysics2D.Destroy();
}

b2World* GetPhysics2DWorld()
{
    return gPhysics2D.world;
}

b2Body* GetPhysics2DGroundBody()
{
    return gPhysics2D.groundBody;
}

Physics2DManager* GetPhysics2DManager()
{
    return gPhysics2D.manager;
}

CollisionListener2D* GetCollisionListener2D()
{
    return gPhysics2D.world != nullptr ? &gPhysics2D.listener : nullptr;
}

void SetCollision2DConverter(Collision2DConverter converter)
{
    gCollision2DConverter = converter;
}

_MonoObject* Physics2DManager::ConvertCollision2DToManaged(ContactRecord2D& record)
{
    return gCollision2DConverter != nullptr ? gCollision2DConverter(record) : nullptr;
}

ColliderPair::ColliderPair(Collider2D* a, Collider2D* b) : first(a), second(b)
{
    if (a != nullptr && b != nullptr && b->GetInstanceID() < a->GetInstanceID())
        std::swap(first, second);
}

size_t ColliderPairHash::operator()(const ColliderPair& pair) const
{
    const uint32_t a = pair.first != nullptr ? uint32_t(pair.first->GetInstanceID()) : 0;
    const uint32_t b = pair.second != nullptr ? uint32_t(pair.second->GetInstanceID()) : 0;
    return size_t((uint64_t(a) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(b) + 0x7F4A7C15u + (uint64_t(a) << 6)));
}

Physics2DManager::Physics2DManager()
    : m_QueryTree(new QueryTree2D()), m_TransformMessagesEnabled(true), m_InterpolationListDirty(true)
{
    Box2DGuard::SetFixtureWatcher(m_QueryTree.get());
    Object::FindAllDerivedClasses(kCollider2DClassID, m_ColliderClassIDs, true);
}

// The bodies keep their nodes; they only leave the lists.
Physics2DManager::~Physics2DManager()
{
    if (Box2DGuard::GetFixtureWatcher() == m_QueryTree.get())
        Box2DGuard::SetFixtureWatcher(nullptr);
    for (Physics2DBodyList& bucket : m_DepthBuckets)
        bucket.Clear();
    m_InterpolationList.Clear();
}

void Physics2DManager::FixedUpdate()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        StepFixed(time->GetFixedDeltaTime());
}

void Physics2DManager::StepFixed(float fixedDeltaTime)
{
    b2World* world = gPhysics2D.world;
    if (world == nullptr)
        return;

    m_InterpolationList.ForEach([](Physics2DBody& body) {
        if (!body.IsSimulated())
            return;
        if (body.GetInterpolationMode() == Physics2DBody::kInterpolateNone)
            body.poseValid = false;
        else
            body.CaptureInterpolationPose();
    });

    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const int velocityIterations = settings != nullptr ? settings->GetVelocityIterations() : 8;
    const int positionIterations = settings != nullptr ? settings->GetPositionIterations() : 3;
    world->Step(fixedDeltaTime, velocityIterations, positionIterations);
    Box2DGuard::NoteWorldStepped();
    gPhysics2D.listener.UpdateSensorPairs(*world);

    SetTransformMessagesEnabled(false);
    if (m_InterpolationListDirty)
        m_InterpolationList.Clear();
    for (Physics2DBodyList& bucket : m_DepthBuckets)
        bucket.ForEach([this](Physics2DBody& body) {
            if (!body.IsSimulated())
                return;
            body.EndMovePosition();
            body.EndMoveRotation();
            if (m_InterpolationListDirty && body.GetInterpolationMode() != Physics2DBody::kInterpolateNone)
            {
                body.poseValid = false;
                m_InterpolationList.PushBack(body.interpolationNode);
            }
            if (body.IsAwake())
                WriteBackBody(body);
        });
    m_InterpolationListDirty = false;
    SetTransformMessagesEnabled(true);

    const bool wasForbidden = IsDestroyImmediateForbidden();
    SetDestroyImmediateForbidden(true);
    gPhysics2D.listener.ReportCollisions();
    SetDestroyImmediateForbidden(wasForbidden);
}

void Physics2DManager::WriteBackBody(Physics2DBody& body)
{
    b2Body* box2DBody = body.GetBox2DBody();
    Transform* transform = body.GetBodyTransform();
    if (box2DBody == nullptr || transform == nullptr)
        return;
    b2Vec2 position = box2DBody->GetPosition();
    float angle = box2DBody->GetAngle();
    if (AnyNotFinite2D(position.x, position.y, angle))
    {
        body.ResetInvalidPose();
        position = box2DBody->GetPosition();
        angle = box2DBody->GetAngle();
    }
    Vector3f worldPosition = transform->GetPosition();
    worldPosition.x = position.x;
    worldPosition.y = position.y;
    Vector3f euler;
    QuaternionToEuler(transform->GetRotation(), euler);
    euler.z = angle;
    body.writingTransform = true;
    transform->SetPositionAndRotationNormalized(worldPosition, EulerToQuaternion(euler));
    body.writingTransform = false;
}

void Physics2DManager::Interpolate()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        InterpolateAt(time->GetCurTime(), time->GetFixedTime(), time->GetFixedDeltaTime());
}

void Physics2DManager::InterpolateAt(double frameTime, double fixedTime, float fixedDeltaTime)
{
    if (m_InterpolationList.Empty())
        return;
    SetTransformMessagesEnabled(false);
    const int message = OnTransformChangedIndex2D();
    const bool bodyBit = message >= 0 && GetMessageRegistry().HasMessageCallback(kRigidbody2DClassID, message);
    if (bodyBit)
        GetMessageRegistry().SetMessageCallbackSupported(kRigidbody2DClassID, message, false);

    // Both clocks run far past float precision in a long session: the difference is taken first.
    const float elapsed = float(frameTime - fixedTime);
    float t = fixedDeltaTime > 0 ? elapsed / fixedDeltaTime : 1.0f;
    t = t < 0 ? 0 : std::min(t, 1.0f);

    m_InterpolationList.ForEach([&](Physics2DBody& body) {
        const int mode = body.GetInterpolationMode();
        Transform* transform = body.GetBodyTransform();
        if (!body.IsSimulated() || !body.poseValid || mode == Physics2DBody::kInterpolateNone || !body.IsAwake() ||
            transform == nullptr)
            return;
        const Vector3f current = body.GetWorldPosition3D();
        const Quaternionf currentRotation = body.GetWorldRotation3D();
        Vector3f position;
        Quaternionf rotation;
        if (mode == Physics2DBody::kInterpolate)
        {
            position = current * t + body.previousPosition * (1 - t);
            rotation = SlerpQuaternion(body.previousRotation, currentRotation, t);
        }
        else
        {
            const Vector2f velocity = body.GetVelocity();
            position = Vector3f(current.x + velocity.x * elapsed, current.y + velocity.y * elapsed, current.z);
            rotation = Extrapolated2D(currentRotation, body.GetAngularVelocity(), elapsed);
        }
        body.writingTransform = true;
        transform->SetPositionAndRotationNormalized(position, rotation);
        body.writingTransform = false;
    });

    if (bodyBit)
        GetMessageRegistry().SetMessageCallbackSupported(kRigidbody2DClassID, message, true);
    SetTransformMessagesEnabled(true);
}

void Physics2DManager::AddRigidbody(Physics2DBody& body)
{
    Transform* transform = body.GetBodyTransform();
    const int depth = transform != nullptr ? transform->GetDepth() : 0;
    m_DepthBuckets[std::clamp(depth, 0, int(kDepthBucketCount) - 1)].PushBack(body.depthNode);
    m_InterpolationListDirty = true;
}

void Physics2DManager::RemoveRigidbody(Physics2DBody& body)
{
    body.depthNode.Unlink();
    body.interpolationNode.Unlink();
    m_InterpolationListDirty = true;
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    const int message = OnTransformChangedIndex2D();
    if (message >= 0)
        for (int classID : m_ColliderClassIDs)
            if (!enabled || ClassHandlesTransformChanged2D(classID, message))
                GetMessageRegistry().SetMessageCallbackSupported(classID, message, enabled);
    m_TransformMessagesEnabled = enabled;
}

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const ColliderPair pair(a, b);
    if (ignore)
        m_IgnoredPairs.insert(pair);
    else if (m_IgnoredPairs.erase(pair) == 0)
        return;
    pair.first->Refilter();
    pair.second->Refilter();
}

bool Physics2DManager::GetIgnoreCollision(Collider2D* a, Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoredPairs.count(ColliderPair(a, b)) != 0;
}

void Physics2DManager::RemoveIgnoredPairs(Collider2D& collider)
{
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
        if (it->first == &collider || it->second == &collider)
            it = m_IgnoredPairs.erase(it);
        else
            ++it;
}

void Physics2DManager::InvalidateColliderContacts(Collider2D& collider, int state)
{
    gPhysics2D.listener.InvalidateColliderContacts(collider, state);
}

void Physics2DManager::RemoveColliderContacts(Collider2D& collider)
{
    gPhysics2D.listener.RemoveColliderContacts(collider);
}
