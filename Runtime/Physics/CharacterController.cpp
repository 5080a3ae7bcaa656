/*
 * Runs a capsule controller of the physics kit for a scene object and carries the result of each
 * move back to the transform. CreateControllerManager has to run before CreateShape can make a
 * controller. SimpleMove and OnAnimatorMove add gravity to a kept vertical speed and then go
 * through Move, which sweeps the capsule, sends the hit messages, and updates flags, velocity and
 * transform in that order. Hits pass through one report object shared by all controllers, and
 * handlers may move or destroy the controller while the messages go out, so the order of steps in
 * Move matters.
 */
#include "Runtime/Physics/CharacterController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(CharacterController)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(CharacterController, "CharacterController::Transfer")
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

namespace CharacterControllerDetail
{
// Least radius and cylinder height handed to the kit, so a zero scale or size never gives a
// capsule of no size.
const float kMinimumCapsuleSize = 1e-5f;
const float kDegreesToRadians = 2.0f * 3.1415927f / 360.0f;
// Climbing: the capsule's rounded end meets step edges.
const int kClimbingRounded = 1;
const uint32_t kInteractionUseFilter = 2;

// The controller library takes its memory straight from the C library.
class ControllerManagerAllocator final : public PhysicsKit::Allocator
{
public:
    void* mallocDebug(size_t size, const char*, int) override { return std::malloc(size); }
    void* mallocDebug(size_t size, const char* fileName, int line, const char*, int) override
    {
        // Drops the extra arguments and lands in the three-argument overload above.
        return mallocDebug(size, fileName, line);
    }
    void* malloc(size_t size) override { return std::malloc(size); }
    void* malloc(size_t size, int) override { return malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
    void check() override {}
};

// Owns the manager and its allocator together. A null gHolder means that no controller can be
// made.
struct ControllerManagerHolder
{
    PhysicsKit::ControllerManager* manager = nullptr;
    ControllerManagerAllocator* allocator = nullptr;
};

ControllerManagerHolder* gHolder = nullptr;
// May stay null; the hit messages then go out without a managed object.
ControllerHitConverter gConverter = nullptr;

// Shared by every controller. Hits are collected during the kit's move; the component takes the
// list away before it sends any message, so a move made from a handler fills a fresh one.
class ControllerHitReport final : public PhysicsKit::UserControllerHitReport
{
public:
    int onShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        // Runs inside the kit's move, so it only records. Nothing is recorded unless the object
        // handles the hit message, which spares the work for controllers nobody listens to.
        if (hit.controller == nullptr || hit.shape == nullptr)
            return 0;
        // The user data is the component pointer that CreateShape put in the descriptor.
        CharacterController* controller = static_cast<CharacterController*>(hit.controller->getUserData());
        Varav::GameObject* gameObject = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || !gameObject->WillHandleMessage(kOnControllerColliderHit))
            return 0;
        ControllerHitRecord record;
        record.collider = static_cast<Collider*>(hit.shape->userData);
        record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
        record.normal = Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
        record.motionDirection = Vector3f(hit.dir.x, hit.dir.y, hit.dir.z);
        record.motionLength = hit.length;
        hits.push_back(record);
        return 0;
    }
    // Contacts between two controllers are not recorded, so they send no message from here.
    int onControllerHit(const PhysicsKit::ControllersHit&) override { return 0; }

    std::vector<ControllerHitRecord> hits;
};

ControllerHitReport gHitReport;

void OnControllerAnimatorMove(Object* receiver, int, MessageData& data)
{
    // The message's data word holds the address of the record, so the handler writes its answer
    // straight into the sender's record.
    static_cast<CharacterController*>(receiver)->OnAnimatorMove(*reinterpret_cast<AnimatorRootMotionRecord*>(data.data));
}

float CurrentDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float CurrentInverseDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetInvDeltaTime() : 0.0f;
}

Vector3f GravityNow()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0);
}

// Works on the whole class, not on one controller, so each switch to false must be followed by a
// switch back to true. Does nothing before the registry exists.
void SetOwnTransformMessage(bool supported)
{
    if (IsMessageRegistryCreated())
        GetMessageRegistry().SetMessageCallbackSupported(CharacterController::kClassID, kOnTransformChanged.messageID,
                                                         supported);
}
}

using namespace CharacterControllerDetail;

void SetControllerHitConverter(ControllerHitConverter converter)
{
    gConverter = converter;
}

CharacterController::CharacterController(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Controller(nullptr), m_MinMoveDistance(0), m_SkinWidth(0.08f), m_SlopeLimit(45),
      m_StepOffset(0.3f), m_Height(2), m_Radius(0.3f), m_Center(0, 0, 0), m_DetectCollisions(true), m_VerticalSpeed(0),
      m_Velocity(0, 0, 0), m_LastGroundedSpeed(0, 0, 0), m_CollisionFlags(0)
{
}

CharacterController::~CharacterController()
{
    // Inside a destructor the call resolves to this class's own Cleanup, which is the one that
    // gives the controller back.
    Cleanup();
}

void CharacterController::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnAnimatorMoveBuiltin, &OnControllerAnimatorMove,
                            kMessageParameterAnimatorRootMotion);
}

void CharacterController::CreateControllerManager()
{
    // A second call keeps the existing manager.
    if (gHolder != nullptr)
        return;
    gHolder = new ControllerManagerHolder;
    gHolder->allocator = new ControllerManagerAllocator;
    gHolder->manager = PhysicsKit::CreateControllerManager(gHolder->allocator);
}

void CharacterController::ReleaseControllerManager()
{
    if (gHolder == nullptr)
        return;
    // The manager goes before its allocator, since its memory came from there. Clearing gHolder
    // afterwards makes GetControllerManager return null, which CreateShape and Cleanup both test
    // for.
    PhysicsKit::ReleaseControllerManager(gHolder->manager);
    delete gHolder->allocator;
    delete gHolder;
    gHolder = nullptr;
}

PhysicsKit::ControllerManager* CharacterController::GetControllerManager()
{
    return gHolder != nullptr ? gHolder->manager : nullptr;
}

void CharacterController::ResetToDefaults()
{
    m_MinMoveDistance = 0;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45;
    m_StepOffset = 0.3f;
    m_Height = 2;
    m_Radius = 0.3f;
    m_Center = Vector3f(0, 0, 0);
}

template <class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    // The collider's material, trigger and enabled fields are not part of this class's form.
    Varav::Component::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
    transfer.Transfer(m_StepOffset, "m_StepOffset");
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    TransferPhysicsVector3(transfer, m_Center, "m_Center", 0);
    if constexpr (IsStoredFormRead<TransferFunction>())
    {
        // The last argument is the value put back for a number out of range, and matches the
        // constructor's defaults.
        m_StoredValues.Range(m_Height, "height", 0, FLT_MAX, 2);
        m_StoredValues.Range(m_Radius, "radius", 0, FLT_MAX, 0.3f);
        m_StoredValues.Range(m_SlopeLimit, "slope limit", 0, 180, 45);
        m_StoredValues.Range(m_StepOffset, "step offset", 0, FLT_MAX, 0.3f);
        m_StoredValues.Range(m_SkinWidth, "skin width", 0, FLT_MAX, 0.08f);
        m_StoredValues.Range(m_MinMoveDistance, "least move distance", 0, FLT_MAX, 0);
        CheckStoredCenter(m_Center);
    }
}

// With unit scale, height 2 and radius 0.3 the result is 0.3 and 2 - 0.6 = 1.4. Height 1 with
// radius 0.5 leaves nothing between the caps, so the minimum is used. Negative scales count by
// their absolute value.
std::pair<float, float> CharacterController::GetScaledSize()
{
    const Vector3f s = GetOwnTransform().GetLossyScale();
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float radius = std::max(kMinimumCapsuleSize, r);
    const float height =
        std::max(kMinimumCapsuleSize, std::max(kMinimumCapsuleSize, std::fabs(m_Height * s.y)) - 2.0f * r);
    return {radius, height};
}

void CharacterController::ApplyScaledSize()
{
    if (m_Controller == nullptr)
        return;
    const std::pair<float, float> size = GetScaledSize();
    m_Controller->setRadius(size.first);
    m_Controller->setHeight(size.second);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    // Passes false whatever was asked for, so the base never sees this collider become a trigger.
    Collider::SetIsTrigger(false);
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    // The object's rotation plays no part, because the capsule stays upright. The defaults at unit
    // scale give a half height of 1.4 / 2 + 0.3 = 1.
    const std::pair<float, float> size = GetScaledSize();
    const Vector3f c = GetOwnTransform().TransformPoint(m_Center);
    return AABB(c, Vector3f(size.first, size.second * 0.5f + size.first, size.first));
}

// Also serves as a rebuild for settings that are only read at creation. If the SDK, the manager or
// the scene is missing it returns before Cleanup, so an existing controller is kept.
void CharacterController::CreateShape(Rigidbody*)
{
    PhysicsKit::ControllerManager* manager = GetControllerManager();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || manager == nullptr || scene == nullptr)
        return;
    PhysicsKit::CapsuleControllerDesc desc;
    const Vector3f position = GetOwnTransform().TransformPoint(m_Center);
    desc.position = PhysicsKit::ExtendedVec3(position.x, position.y, position.z);
    desc.upDirection = 1;
    // The kit takes the cosine of the limit: 45 degrees becomes about 0.707. Limits beyond 90
    // degrees have a negative cosine and are held at 0.
    desc.slopeLimit = std::max(0.0f, std::cos(m_SlopeLimit * kDegreesToRadians));
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &gHitReport;
    desc.interactionFlag = kInteractionUseFilter;
    desc.userData = this;
    const std::pair<float, float> size = GetScaledSize();
    desc.radius = size.first;
    desc.height = size.second;
    desc.climbingMode = kClimbingRounded;

    // The old controller is released before the new one is made, so that two capsules of one
    // component never stand in the scene together.
    if (m_Controller != nullptr)
        Cleanup();
    m_Controller = static_cast<PhysicsKit::CapsuleController*>(manager->createController(scene, desc));
    if (m_Controller == nullptr)
        return;
    PhysicsKit::Actor* actor = m_Controller->getActor();
    if (actor != nullptr && actor->getNbShapes() > 0)
    {
        m_Shape = actor->getShapes()[0];
        // Lets a hit on this shape be traced back to its component, as the hit report does with
        // the shape's user data.
        m_Shape->userData = this;
        m_Shape->setGroup(static_cast<uint16_t>(GetGameObject().GetLayer()));
    }
    // A fresh controller knows nothing of the earlier setting, so it is applied after each
    // rebuild.
    m_Controller->setCollision(m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    if (m_Controller == nullptr)
        return;
    // The manager may already be gone at shutdown; then only the pointers are dropped.
    if (PhysicsKit::ControllerManager* manager = GetControllerManager())
        manager->releaseController(*m_Controller);
    m_Controller = nullptr;
    // The shape belongs to the controller's actor, so it is forgotten here and not released by
    // itself.
    m_Shape = nullptr;
}

void CharacterController::ScaleChanged()
{
    ApplyScaledSize();
}

void CharacterController::TransformChanged(int changeMask)
{
    if (m_Controller == nullptr)
        return;
    if (changeMask & kScaleChanged)
        ApplyScaledSize();
    // Rotation is not looked at, since the capsule does not turn. A position set from outside
    // counts as a fresh start, so the fall speed gathered so far is dropped.
    if (changeMask & kPositionChanged)
    {
        const Vector3f p = GetOwnTransform().TransformPoint(m_Center);
        m_Controller->setPosition(PhysicsKit::ExtendedVec3(p.x, p.y, p.z));
        m_VerticalSpeed = 0;
    }
}

// Returns the kit's collision flags for this move, or 0 without a controller. Handlers run in the
// middle of it and may call Move again.
uint32_t CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    // Taken before the sweep, as the velocity is worked out from the distance really covered and
    // not from the one asked for.
    const PhysicsKit::ExtendedVec3 p0 = m_Controller->getDebugPosition();
    m_Controller->reportSceneChanged();

    // All groups collide unless the object's layer has a row in the collision matrix; layer 3 uses
    // row 3 as its mask.
    uint32_t activeGroups = 0xFFFFFFFFu;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const int layer = GetGameObject().GetLayer();
    if (manager != nullptr && layer >= 0 && size_t(layer) < manager->GetLayerCollisionMatrix().size())
        activeGroups = manager->GetLayerCollisionMatrix()[size_t(layer)];
    uint32_t flags = 0;
    m_Controller->move(ToKitVector(displacement), activeGroups, m_MinMoveDistance, flags, 1.0f, nullptr);

    // The old value is kept, not assumed false: a move started by a handler must leave the ban in
    // place for the outer move still sending its messages.
    const bool wasForbidden = IsDestroyImmediateForbidden();
    SetDestroyImmediateForbidden(true);
    std::vector<ControllerHitRecord> hits;
    // The swap leaves the shared list empty before the first message, and the local list keeps
    // each record's address valid while its message is sent.
    hits.swap(gHitReport.hits);
    for (const ControllerHitRecord& hit : hits)
    {
        ManagedObjectWrapper* managed = gConverter != nullptr ? gConverter(*this, hit) : nullptr;
        MessageData data(kMessageParameterScriptObject, reinterpret_cast<intptr_t>(&hit), managed);
        SendMessageAny(kOnControllerColliderHit, data);
        // Has to be tested after each message, because the code below uses the controller without
        // another check. On this way out flags, velocity and transform keep their earlier values.
        if (m_Controller == nullptr)
        {
            // A handler disabled or destroyed the controller: the rest of this move is void.
            SetDestroyImmediateForbidden(wasForbidden);
            return flags;
        }
    }
    SetDestroyImmediateForbidden(wasForbidden);

    // Stored only after the messages, so a handler that asks for the flags does not yet see those
    // of this move.
    m_CollisionFlags = flags;
    // Ground contact ends a fall but leaves an upward speed alone.
    if ((flags & PhysicsKit::kCollisionDown) != 0 && m_VerticalSpeed < 0)
        m_VerticalSpeed = 0;

    const PhysicsKit::ExtendedVec3& filtered = m_Controller->getFilteredPosition();
    const Vector3f p1(float(filtered.x), float(filtered.y), float(filtered.z));
    // A frame of no time (time scale 0) has no speed, rather than an infinite one.
    const float inverse = CurrentInverseDeltaTime();
    // A distance of 0.1 in a frame of 0.02 seconds (inverse 50) gives a speed of 5.
    if (std::isfinite(inverse) && CurrentDeltaTime() > 0)
        m_Velocity = Vector3f(float((filtered.x - p0.x) * inverse), float((filtered.y - p0.y) * inverse),
                              float((filtered.z - p0.z) * inverse));
    else
        m_Velocity = Vector3f(0, 0, 0);

    // Without this pair the component's own write could come back as TransformChanged, which would
    // set the capsule's position again and clear the vertical speed.
    SetOwnTransformMessage(false);
    // The capsule's position stands for the local centre, so the transform is placed to bring that
    // point to p1, the reverse of what CreateShape does with TransformPoint.
    GetOwnTransform().MovePointTo(p1, m_Center);
    SetOwnTransformMessage(true);
    return flags;
}

// Ignores speed.y. With gravity -9.81 and a frame of 0.02 seconds a resting controller gets a
// vertical speed of -0.1962 and a step of about -0.0039, which presses it onto the ground so that
// contact is found again. In the air the horizontal speed stays that of the last grounded call.
bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const float dt = CurrentDeltaTime();
    m_VerticalSpeed += dt * GravityNow().y;
    Vector3f move;
    if (IsGrounded())
    {
        move = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        m_LastGroundedSpeed = move;
    }
    else
        move = Vector3f(m_LastGroundedSpeed.x, m_VerticalSpeed, m_LastGroundedSpeed.z);
    Move(move * dt);
    // Asked again after the move, so the answer is the new state and may differ from the branch
    // taken above.
    return IsGrounded();
}

void CharacterController::OnAnimatorMove(AnimatorRootMotionRecord& record)
{
    if (!GetEnabled())
        return;
    const float dt = CurrentDeltaTime();
    m_VerticalSpeed += dt * GravityNow().y;
    const float w = std::clamp(record.gravityWeight, 0.0f, 1.0f);
    Vector3f displacement = record.deltaPosition;
    // The weight blends the gravity step with the animation's own rise. With weight 0.25, a
    // gravity step of -0.004 and an animated rise of 0.1 the result is -0.001 + 0.075 = 0.074.
    displacement.y = dt * m_VerticalSpeed * w + record.deltaPosition.y * (1.0f - w);
    Move(displacement);
    GetOwnTransform().SetRotationUnnormalized(record.targetRotation);
    // Set only when the motion was applied here; a disabled controller leaves the record
    // untouched.
    record.handled = 1;
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    // Sends both sizes, since the cylinder height depends on the radius.
    ApplyScaledSize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyScaledSize();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    // The limit goes to the kit only through the creation descriptor, so a live controller is
    // rebuilt.
    if (m_Controller != nullptr)
        CreateShape(nullptr);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The rebuild places the new capsule at the moved centre.
    if (m_Controller != nullptr)
        CreateShape(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        m_Controller->setStepOffset(offset);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
        m_Controller->setCollision(detect);
}

void CharacterController::AwakeAfterLoad(int awakeMode)
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // An inactive object gets no controller here. For an active one CreateShape replaces any
    // existing controller, which brings in all the loaded values.
    if (gameObject != nullptr && gameObject->IsActive())
        CreateShape(nullptr);
    Collider::AwakeAfterLoad(awakeMode);
}

// Uses the setters, so a live controller is resized at once.
void CharacterController::ResetFromSurroundings()
{
    AABB bounds;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateColliderFitBounds(*gameObject, bounds))
    {
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0f * (c.y + e.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}
