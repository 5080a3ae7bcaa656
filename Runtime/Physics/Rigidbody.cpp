/*
 * Keeps a component's stored settings and one kit actor in step with each other. Loading fills and
 * checks the fields, waking creates the actor in the scene that fits the game object's state, and
 * the setters then write to both field and actor. Transform changes arrive as messages and become
 * either a pose or a kinematic target, while script moves are remembered by step count so that a
 * later transform write does not lose them. Moving between scenes means releasing the actor and
 * creating another, so state that lives only on the actor has to be carried across in Create.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <cfloat>
#include <type_traits>

#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitVectors.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

using namespace PhysicsKit;

namespace
{
// Passed to the kit with each wake-up made here, so a body woken by a setting change gets the same
// counter as one woken by a script.
const float kRigidbodyWakeCounter = 0.39999998f;
// Shared by the stored-value check and the consistency check, so that both paths end at the same
// smallest mass.
const float kMinimumMass = 1e-7f;
// An exclusive bound: each component of an inertia tensor has to be greater than this to reach the
// actor.
const float kSmallestInertia = 1.1920929e-7f;
// Colliders of this class do not count as solid when mass is spread over the shapes.
const int kRigidbodyRaycastColliderClassID = 140;
// The change comes from an animation that animates physics.
const int kAnimatedPhysicsChanged = 0x10;
const TransferMetaFlags kRigidbodySettingMetaFlags = 2048;
const TransferMetaFlags kConstraintsMetaFlags = 0x400001;
// Colliders a release collects on the stack before it takes the heap.
const size_t kStackColliders = 496;

// The message's integer payload is the change mask, handed on unchanged to pick between pose,
// rotation and position updates.
void OnRigidbodyTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(static_cast<int>(data.data));
}

// Here the payload is a pointer to the record packed into an integer, so 0 means there is no
// record and nothing is applied.
void OnAnimatorMoveBuiltin(Object* receiver, int, MessageData& data)
{
    if (data.data != 0)
        static_cast<Rigidbody*>(receiver)->ApplyAnimatorMove(*reinterpret_cast<AnimatorRootMotionRecord*>(data.data));
}

// Without a manager the answer stays 0, so moves remembered then all count as belonging to the
// same step.
uint32_t CurrentStepCount()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetStepCount() : 0;
}

// Copies element by element by row and column, so the result does not depend on how either matrix
// type lays out its memory.
Mat33 ToKitRotation(const Quaternionf& q)
{
    Matrix3x3f matrix;
    QuaternionToMatrix(q, matrix);
    Mat33 rotation;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.m[r][c] = matrix.Get(r, c);
    return rotation;
}

// The inverse of ToKitRotation, with the same row and column order; changing one without the other
// would transpose the rotation, which turns it the opposite way.
Quaternionf FromKitRotation(const Mat33& rotation)
{
    Matrix3x3f matrix;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            matrix.Get(r, c) = rotation.m[r][c];
    Quaternionf q;
    Matrix3x3ToQuaternion(matrix, q);
    return q;
}

// The colliders of every shape on an actor, in shape order: on the stack for the usual few.
class ActorColliders
{
public:
    // Takes a snapshot of the actor's shape list, so callers can clean up or rebuild shapes while
    // looping without reading an array that changes under them. Exactly 496 shapes still fit the
    // stack array; 497 is the first count that takes the heap.
    explicit ActorColliders(const Actor& actor)
    {
        m_Count = actor.getNbShapes();
        if (m_Count > kStackColliders)
        {
            m_Heap.resize(m_Count);
            m_Colliders = m_Heap.data();
        }
        // The pointers come from each shape's user data and may be null, so callers test every
        // entry before using it.
        Shape* const* shapes = actor.getShapes();
        for (size_t i = 0; i < m_Count; ++i)
            m_Colliders[i] = static_cast<Collider*>(shapes[i]->userData);
    }
    size_t size() const { return m_Count; }
    Collider* operator[](size_t i) const { return m_Colliders[i]; }

private:
    // 496 pointers take 3968 bytes of stack where a pointer has 8 bytes. m_Colliders points into
    // this array by default, so a copied object would still refer to the first one's storage: use
    // it as a local and do not copy it.
    Collider* m_Stack[kStackColliders];
    Collider** m_Colliders = m_Stack;
    std::vector<Collider*> m_Heap;
    size_t m_Count;
};
}

IMPLEMENT_OBJECT_CLASS(Rigidbody)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(Rigidbody, "Rigidbody::CheckStoredValues")
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_WriteBackNode(this), m_Actor(nullptr), m_Mass(1.0f), m_Drag(0),
      m_AngularDrag(0.05f), m_InMainScene(false), m_AutomaticMassDistribution(true), m_UseGravity(true),
      m_IsKinematic(false), m_Constraints(0), m_CollisionDetection(0), m_AppliedCollisionDetection(0), m_Interpolate(0),
      m_MovedByKinematicTarget(0), m_InterpolationEntry(nullptr)
{
}

// No colliders are rebuilt, since the body they would attach to is going away. ReleaseActor
// deletes the interpolation entry and clears its pointer when there was an actor; the test after
// it covers an entry left without one, and cannot delete twice.
Rigidbody::~Rigidbody()
{
    ReleaseActor(false);
    if (m_InterpolationEntry != nullptr)
        VARAV_DELETE(m_InterpolationEntry, kMemPhysics);
}

// The parameter kind given with each message has to match how its callback reads the payload: an
// integer mask for the first, a record pointer for the second.
void Rigidbody::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &OnRigidbodyTransformChanged, kMessageParameterInt);
    RegisterMessageCallback(kClassID, kOnAnimatorMoveBuiltin, &OnAnimatorMoveBuiltin, kMessageParameterAnimatorRootMotion);
}

// The order of these calls is the stored layout, so fields cannot be reordered freely. A pass that
// only remaps object references stops after the base class, because none of the fields below is a
// reference.
template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kRigidbodySettingMetaFlags);
    transfer.Transfer(m_Drag, "m_Drag", kRigidbodySettingMetaFlags);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kRigidbodySettingMetaFlags);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kRigidbodySettingMetaFlags);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Three one-byte values (gravity, kinematic, interpolation) come just before, so padding is
    // needed to bring the following integer back to its boundary.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsMetaFlags);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    // Runs only when a stored form is being read, so writing never alters the live fields.
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredValues();
}

// A mass that is no number or below 0 left the body hanging where it was, and an infinite one or
// a drag that is no number sent it out of the world, carrying whatever touched it along: each
// value outside its range is put back to its default before anything reads it.
void Rigidbody::CheckStoredValues()
{
    // The upper bound of FLT_MAX is what keeps infinity out. For example, a mass of -5 becomes 1,
    // while a mass of 0 passes the range and is then raised to 1e-7 by the next test.
    m_StoredValues.Range(m_Mass, "mass", 0, FLT_MAX, 1.0f);
    // A mass of 0 up to the smallest is taken as the smallest, as the consistency check does.
    if (m_Mass <= kMinimumMass)
        m_Mass = kMinimumMass;
    m_StoredValues.Range(m_Drag, "drag", 0, FLT_MAX, 0);
    m_StoredValues.Range(m_AngularDrag, "angular drag", 0, FLT_MAX, 0.05f);
    // The count of 3 matches the enum values 0 to 2; a new interpolation or collision detection
    // mode needs its count raised here too, or stored bodies that use it fall back to the default.
    m_StoredValues.Choice(m_Interpolate, "interpolation", 3, uint8_t(kNoInterpolation));
    // Other bits would reach the kit's body flags as they stand (kinematic, gravity off).
    m_StoredValues.Bits(m_Constraints, "constraints", 0x7e);
    m_StoredValues.Choice(m_CollisionDetection, "collision detection mode", 3, int(kDiscrete));
    m_StoredValues.TakeWhileRead(GetInstanceID());
}

// Creation and moves between the scenes.

void Rigidbody::Create(bool inMainScene)
{
    // Without the kit there is nothing to create, and m_Actor stays null; the rest of the class
    // treats that as a valid state.
    if (GetPhysicsSDK() == nullptr)
        return;
    // An actor already in the wanted scene is kept, which makes repeated calls cheap and preserves
    // its velocity and shapes. With no actor the call goes on whatever the scene.
    if (m_Actor != nullptr && m_InMainScene == inMainScene)
        return;
    BodyDesc body;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        body.solverIterationCount = uint32_t(manager->GetSolverIterationCount());
    // The body state travels in the descriptor; the two actor flags a script can set would be lost
    // with the old actor, so they travel beside it.
    uint32_t actorFlags = 0;
    if (m_Actor != nullptr)
    {
        // The state must be saved before the release below, which destroys the actor it is read
        // from. Velocity and other values the component does not store survive a scene change only
        // through this descriptor.
        m_Actor->saveBodyToDesc(body);
        for (uint32_t flag : {uint32_t(kActorDisableCollision), uint32_t(kActorForceConeFriction)})
            if (m_Actor->readActorFlag(flag))
                actorFlags |= flag;
        ReleaseActor(true);
    }
    else
    {
        // A first actor is built from the stored fields. The unit inertia is a starting value that
        // UpdateMassDistribution replaces once solid shapes are on the actor.
        body.massSpaceInertia = Vec3(1, 1, 1);
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        if (!m_UseGravity)
            body.flags |= kBodyDisableGravity;
        if (m_IsKinematic)
            body.flags |= kBodyKinematic;
        body.flags |= uint32_t(m_Constraints);
    }
    ActorDesc desc;
    // The descriptor only points at the local body description, so both have to stay alive until
    // createActor returns.
    desc.body = &body;
    desc.density = 0;
    desc.userData = this;
    Scene* scene = inMainScene ? GetPhysicsScene() : GetInactiveActorScene();
    // A missing scene or a refusal by the kit both leave m_Actor null. The wanted scene is
    // recorded even then, which is why IsInMainScene tests the pointer as well as the flag.
    m_Actor = scene != nullptr ? scene->createActor(desc) : nullptr;
    m_InMainScene = inMainScene;
    if (m_Actor != nullptr && actorFlags != 0)
        m_Actor->raiseActorFlag(actorFlags);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // The contact report group belongs to the actor and is not among the carried flags, so a new
    // actor in the main scene gets it again from the game object's current message mask.
    if (m_Actor != nullptr && inMainScene && gameObject != nullptr)
        SupportedMessagesDidChange(gameObject->GetSupportedMessages());
    UpdateInterpolationEntry();
}

// Takes the shapes off through their colliders, then releases the actor, then optionally lets the
// colliders build shapes again. The collider list is taken up front because it can no longer be
// read once the actor is gone.
void Rigidbody::ReleaseActor(bool rebuildColliders)
{
    if (m_Actor != nullptr)
    {
        const ActorColliders colliders(*m_Actor);
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i] != nullptr)
                colliders[i]->Cleanup();
        m_Actor->getScene().releaseActor(*m_Actor);
        // Cleared before the rebuild, so a collider that asks this body for its actor during
        // CreateShape gets null and not the released one.
        m_Actor = nullptr;
        if (rebuildColliders)
            for (size_t i = 0; i < colliders.size(); ++i)
            {
                Collider* collider = colliders[i];
                Varav::GameObject* gameObject = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
                // Colliders that are disabled or on inactive game objects stay without a shape.
                if (gameObject != nullptr && gameObject->IsActive() && collider->GetEnabled())
                    collider->CreateShape(this);
            }
        if (m_InterpolationEntry != nullptr)
        {
            VARAV_DELETE(m_InterpolationEntry, kMemPhysics);
            m_InterpolationEntry = nullptr;
        }
        // The applied mode now equals the stored one, so setting that same mode later does not
        // recreate the colliders again.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    m_WriteBackNode.Unlink();
}

// Any other operation moves the body into the inactive scene, where its state is kept until it
// wakes again. The unlink after it is still needed, because for operation 3, or when Create
// returns early, nothing else has taken the body out of the write-back order.
void Rigidbody::Deactivate(int operation)
{
    // A whole game object going away takes its colliders with it: nothing to rebuild.
    if (operation != 3)
        Create(false);
    m_WriteBackNode.Unlink();
}

void Rigidbody::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // A game object without a transform (damaged data) gives the body no place: it stays out of the step.
    if (gameObject != nullptr && gameObject->GetTransformPtr() == nullptr)
        return;
    if (gameObject != nullptr)
        m_StoredValues.Report(GetClassName().c_str(), gameObject->GetName(), GetInstanceID());
    const bool active = gameObject != nullptr && gameObject->IsActive();
    // Comes before the settings below, which write to the actor. When an actor already stood in
    // the right scene this does nothing, and those setters are then what brings freshly loaded
    // fields to it.
    Create(active);
    if ((awakeMode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        if (m_Actor != nullptr)
        {
            m_Actor->setLinearDamping(m_Drag);
            m_Actor->setAngularDamping(m_AngularDrag);
        }
        SetUseGravity(m_UseGravity);
        // Loading writes m_CollisionDetection directly, so the setter compares with the applied
        // mode instead. For a new body loaded with mode 2 the applied mode is still 0, the two
        // differ, and the colliders are recreated with mode 2.
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationEntry();
    // Follows the settings because it asks the actor whether it is kinematic, and because
    // SetIsKinematic clears the target mark that this call may set.
    if (active)
        FetchPoseFromTransform();
    if (!IsKinematic())
        m_MovedByKinematicTarget = 0;
    if ((awakeMode & 8) != 0 && gameObject != nullptr)
    {
        MessageData data;
        // Goes to the whole hierarchy, since colliders on descendants can have their shapes on
        // this body too.
        gameObject->GetTransformPtr()->SendMessageRecursively(kForceRecreateCollider, data);
    }
    // Done last, once the scene is settled, because only a body in the main scene is put in the
    // order.
    UpdateWriteBackOrder();
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Mass <= kMinimumMass)
        m_Mass = kMinimumMass;
}

// Needs a game object with a transform; the actor alone is tested here. A kinematic body also gets
// the pose as its target, so pose and target agree from the start.
void Rigidbody::FetchPoseFromTransform()
{
    if (m_Actor == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransformPtr();
    const Pose pose = PoseFromPositionRotation(transform.GetPosition(), transform.GetRotation());
    m_Actor->setGlobalPose(pose);
    if (IsKinematic())
    {
        m_Actor->moveGlobalPose(pose);
        m_MovedByKinematicTarget = 1;
    }
}

// Unlinks first, so a repeated call refiles the body under its current depth and never links the
// node twice. A body outside the main scene simply ends up unlinked.
void Rigidbody::UpdateWriteBackOrder()
{
    m_WriteBackNode.Unlink();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (IsInMainScene() && manager != nullptr && gameObject != nullptr)
        manager->AddToRigidbodyOrder(gameObject->GetTransformPtr()->GetDepth(), m_WriteBackNode);
}

// Keeps one rule: an entry exists exactly when interpolation is on and the actor is in the main
// scene. Call it after changing either of the two; an entry that already fits is kept with its
// state.
void Rigidbody::UpdateInterpolationEntry()
{
    if (m_Interpolate != kNoInterpolation && IsInMainScene())
    {
        if (m_InterpolationEntry != nullptr)
            return;
        m_InterpolationEntry = VARAV_NEW(InterpolationEntry, kMemPhysics)(this);
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddToInterpolationList(*m_InterpolationEntry);
    }
    else if (m_InterpolationEntry != nullptr)
    {
        VARAV_DELETE(m_InterpolationEntry, kMemPhysics);
        m_InterpolationEntry = nullptr;
    }
}

// Bit 0 wins over bit 1: a mask of 3 or 1 gives group 2, a mask of 2 gives group 1, and a mask
// with neither bit gives group 0.
void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    // Actor groups 2 and 1 report ongoing touch and touch start and end.
    if (m_Actor != nullptr)
        m_Actor->setGroup((mask & 1u) != 0 ? 2 : ((mask & 2u) != 0 ? 1 : 0));
}

// With an actor the defaults go to both the actor and the fields; without one only the fields are
// written, as there is nothing to wake or recreate.
void Rigidbody::ResetToDefaults()
{
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        m_AngularDrag = 0.05f;
        m_Actor->setAngularDamping(0.05f);
        m_Drag = 0;
        m_Actor->setLinearDamping(0);
        SetConstraints(0);
        m_Actor->clearBodyFlag(kBodyKinematic);
        m_IsKinematic = false;
        UpdateInterpolationEntry();
        m_MovedByKinematicTarget = 0;
        m_Actor->clearBodyFlag(kBodyDisableGravity);
        m_Actor->wakeUp(kRigidbodyWakeCounter);
        m_UseGravity = true;
        SetCollisionDetectionMode(kDiscrete);
    }
    else
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_MovedByKinematicTarget = 0;
        m_UseGravity = true;
        m_CollisionDetection = m_AppliedCollisionDetection = kDiscrete;
    }
    m_Interpolate = kNoInterpolation;
    // No entry may outlive the interpolation it serves.
    UpdateInterpolationEntry();
}

// Settings.

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    if (m_AutomaticMassDistribution)
        UpdateMassDistribution();
    else if (m_Actor != nullptr)
        m_Actor->setMass(mass);
}

// Triggers and raycast colliders have no part in the body's weight, so at least one other shape is
// needed to derive mass properties. The search stops at the first one found.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr || !m_AutomaticMassDistribution)
        return;
    bool anySolid = false;
    const uint32_t count = m_Actor->getNbShapes();
    Shape* const* shapes = m_Actor->getShapes();
    for (uint32_t i = 0; i < count && !anySolid; ++i)
    {
        const Collider* collider = static_cast<const Collider*>(shapes[i]->userData);
        anySolid = !shapes[i]->getFlag(kShapeTriggerEnable) &&
                   (collider == nullptr || collider->GetClassID() != kRigidbodyRaycastColliderClassID);
    }
    if (anySolid)
    {
        // A density of 0 with a total mass asks the kit to spread that mass over the shapes;
        // SetDensity makes the opposite call, with a density and a total of 0.
        m_Actor->updateMassFromShapes(0, m_Mass);
        return;
    }
    // With no solid shape there is no volume to compute from, so the body gets its mass, a centre
    // at its origin and unit inertia, which still lets it move and turn.
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassOffsetLocalPosition(Vec3(0, 0, 0));
    m_Actor->setMassSpaceInertiaTensor(Vec3(1, 1, 1));
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

// Turning gravity on wakes the body, since a sleeping one would otherwise hang in place until
// something touched it. Turning it off needs no wake-up.
void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor != nullptr)
    {
        if (use)
        {
            m_Actor->clearBodyFlag(kBodyDisableGravity);
            m_Actor->wakeUp(kRigidbodyWakeCounter);
        }
        else
            m_Actor->raiseBodyFlag(kBodyDisableGravity);
    }
    m_UseGravity = use;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->raiseBodyFlag(kBodyKinematic);
        else
            m_Actor->clearBodyFlag(kBodyKinematic);
    }
    m_IsKinematic = kinematic;
    UpdateInterpolationEntry();
    m_MovedByKinematicTarget = 0;
}

// Keeps only the freeze bits, so other body flags cannot be changed through this call. Going from
// frozen X and Y rotation to X alone leaves Y in the released set, which wakes the body; adding a
// freeze does not.
void Rigidbody::SetConstraints(int constraints)
{
    const uint32_t frozen = uint32_t(constraints) & kBodyFrozen;
    if (m_Actor != nullptr)
    {
        // Releasing a freeze must not leave the body asleep in its frozen pose.
        if ((uint32_t(GetConstraints()) & ~frozen) != 0)
            m_Actor->wakeUp(kRigidbodyWakeCounter);
        // Clearing all freeze flags first drops those that are absent from the new set, as raising
        // flags alone only adds.
        m_Actor->clearBodyFlag(kBodyFrozen);
        m_Actor->raiseBodyFlag(frozen);
    }
    m_Constraints = int(frozen);
}

// Changes the three rotation bits and keeps the position freezes, starting from the actor's flags
// when there is one and from the stored field otherwise.
void Rigidbody::SetFreezeRotation(bool freeze)
{
    const int rotation = kBodyFrozenRotX | kBodyFrozenRotY | kBodyFrozenRotZ;
    int constraints = m_Actor != nullptr ? GetConstraints() : m_Constraints;
    if (freeze)
        constraints |= rotation;
    else
        constraints &= ~(rotation | 1);
    SetConstraints(constraints);
}

void Rigidbody::RecreateAllColliders()
{
    if (m_Actor == nullptr)
        return;
    // Recreating a collider changes the actor's shapes, so the loop walks a copy of the list.
    const ActorColliders colliders(*m_Actor);
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i] != nullptr)
            colliders[i]->Recreate();
}

// Compares with the mode the shapes were last built with, not with the stored field. The mode is
// taken up by the shapes when they are built, hence the recreation on a real change.
void Rigidbody::SetCollisionDetectionMode(int mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    RecreateAllColliders();
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode);
    UpdateInterpolationEntry();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (m_Actor == nullptr)
        return;
    if (detect)
        m_Actor->clearActorFlag(kActorDisableCollision);
    else
        m_Actor->raiseActorFlag(kActorDisableCollision);
}

void Rigidbody::SetUseConeFriction(bool use)
{
    if (m_Actor == nullptr)
        return;
    if (use)
        m_Actor->clearActorFlag(kActorForceConeFriction);
    else
        m_Actor->raiseActorFlag(kActorForceConeFriction);
}

// Setting the centre by hand ends automatic distribution, even without an actor. Otherwise the
// next SetMass would recompute the centre from the shapes and overwrite it.
void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor != nullptr)
        m_Actor->setCMassOffsetLocalPosition(ToKitVector(center));
    m_AutomaticMassDistribution = false;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_AutomaticMassDistribution = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassOffsetLocalOrientation(ToKitRotation(rotation));
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutomaticMassDistribution = false;
    // All three axes have to pass: a tensor of (1, 0, 1) is reported as an error and the actor
    // keeps the one it had.
    if (tensor.x > kSmallestInertia && tensor.y > kSmallestInertia && tensor.z > kSmallestInertia)
    {
        if (m_Actor != nullptr)
            m_Actor->setMassSpaceInertiaTensor(ToKitVector(tensor));
        return;
    }
    ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
}

// The kit works out the mass from the shapes' volume. m_Mass is not updated, so GetStoredMass and
// GetMass can differ afterwards.
void Rigidbody::SetDensity(float density)
{
    if (m_Actor != nullptr)
        m_Actor->updateMassFromShapes(density, 0);
}

// Pass-through settings and read-backs; without an actor the getters answer the defaults.

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToKitVector(velocity));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToKitVector(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetMaxAngularVelocity(float maximum)
{
    if (m_Actor != nullptr)
        m_Actor->setMaxAngularVelocity(maximum);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getMaxAngularVelocity() : 0.0f;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    if (m_Actor != nullptr)
        m_Actor->setSolverIterationCount(uint32_t(count));
}

int Rigidbody::GetSolverIterationCount() const
{
    return m_Actor != nullptr ? int(m_Actor->getSolverIterationCount()) : 0;
}

void Rigidbody::SetSleepVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setSleepLinearVelocity(velocity);
}

float Rigidbody::GetSleepVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getSleepLinearVelocity() : 0.0f;
}

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setSleepAngularVelocity(velocity);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getSleepAngularVelocity() : 0.0f;
}

float Rigidbody::GetDrag() const
{
    return m_Actor != nullptr ? m_Actor->getLinearDamping() : 0.0f;
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor != nullptr ? m_Actor->getAngularDamping() : 0.0f;
}

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->getMass() : 0.0f;
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getCMassLocalPosition()) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getCMassGlobalPosition()) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? FromKitRotation(m_Actor->getCMassLocalOrientation()) : Quaternionf::identity();
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPosition()) : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor == nullptr)
        return Quaternionf::identity();
    const Quat q = m_Actor->getGlobalOrientationQuat();
    return Quaternionf(q.x, q.y, q.z, q.w);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->putToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->wakeUp(kRigidbodyWakeCounter);
}

bool Rigidbody::GetUseGravity() const
{
    return m_Actor != nullptr && !m_Actor->readBodyFlag(kBodyDisableGravity);
}

// Answers from the actor's flag and not from m_IsKinematic, so a body without an actor is never
// kinematic here, whatever is stored.
bool Rigidbody::IsKinematic() const
{
    return m_Actor != nullptr && m_Actor->readBodyFlag(kBodyKinematic);
}

int Rigidbody::GetConstraints() const
{
    if (m_Actor == nullptr)
        return 0;
    int constraints = 0;
    // Walks the flags by doubling, which relies on the freeze flags being consecutive single bits
    // from X position to Z rotation.
    for (uint32_t bit = kBodyFrozenPosX; bit <= kBodyFrozenRotZ; bit <<= 1)
        if (m_Actor->readBodyFlag(bit))
            constraints |= int(bit);
    return constraints;
}

bool Rigidbody::GetFreezeRotation() const
{
    return m_Actor != nullptr && m_Actor->readBodyFlag(kBodyFrozenRotX | kBodyFrozenRotY | kBodyFrozenRotZ);
}

bool Rigidbody::GetDetectCollisions() const
{
    return m_Actor == nullptr || !m_Actor->readActorFlag(kActorDisableCollision);
}

bool Rigidbody::GetUseConeFriction() const
{
    return m_Actor == nullptr || !m_Actor->readActorFlag(kActorForceConeFriction);
}

// The transform and the actor.

void Rigidbody::SkipNextInterpolation()
{
    if (m_InterpolationEntry != nullptr)
        m_InterpolationEntry->skip = 1;
}

// Kinematic and sleeping bodies pass the test below even during write-back, so their transform
// changes still reach the actor.
void Rigidbody::TransformChanged(int changeMask)
{
    if (m_Actor == nullptr)
        return;
    const bool kinematic = IsKinematic();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The simulation's own write-back moves an awake body to where the kit already has it.
    if (manager != nullptr && !manager->GetColliderTransformMessagesEnabled() && !kinematic && !m_Actor->isSleeping())
        return;
    SetKinematicTargetOrPose(changeMask);
}

void Rigidbody::SetKinematicTargetOrPose(int changeMask)
{
    Transform& transform = *GetGameObject().GetTransformPtr();
    const bool kinematic = IsKinematic();
    // A script that puts back the pose the interpolation showed (a tween's hand-off reads and
    // restores it) has not moved the body: it goes back to its own pose, from which the next step
    // and its blend go on. Taking it to the shown pose would drag an interpolated body back every
    // frame.
    InterpolationEntry* entry = m_InterpolationEntry;
    // The comparison is exact on purpose: only the very pose that was shown counts as a put-back,
    // and any other value is a real move.
    if (entry != nullptr && entry->shown != 0 && transform.GetPosition() == entry->shownPosition &&
        transform.GetRotation() == entry->shownRotation)
    {
        m_Actor->setGlobalPose(PoseFromPositionRotation(entry->bodyPosition, entry->bodyRotation));
        if (kinematic)
            m_MovedByKinematicTarget = 0;
        ReapplyScriptMoves();
        return;
    }
    // An animation that drives physics moves a kinematic body by its target only, so that it
    // pushes what it meets.
    const bool teleport = (changeMask & kAnimatedPhysicsChanged) == 0;
    bool set = false;
    // Picks the narrowest update the mask allows. Both position and rotation, or any scale change,
    // send the whole pose; a single one of them sends just that part, leaving the other as the
    // actor has it.
    if ((changeMask & (kPositionChanged | kRotationChanged)) == (kPositionChanged | kRotationChanged) ||
        (changeMask & kScaleChanged) != 0)
    {
        const Pose pose = PoseFromPositionRotation(transform.GetPosition(), transform.GetRotation());
        if (kinematic)
        {
            // A plain transform write places the body at once and also sets the target to the same
            // pose. With bit 0x10 in the mask only the target is set, and the body travels there
            // during the step.
            if (teleport)
                m_Actor->setGlobalPose(pose);
            m_Actor->moveGlobalPose(pose);
            // The mark is 1 only when the target came from the transform; script moves and setters
            // put it back to 0.
            m_MovedByKinematicTarget = 1;
        }
        else
        {
            m_Actor->setGlobalPose(pose);
            set = true;
        }
    }
    else if ((changeMask & kRotationChanged) != 0)
    {
        const Quaternionf r = transform.GetRotation();
        const Quat q(r.x, r.y, r.z, r.w);
        if (kinematic)
        {
            if (teleport)
                m_Actor->setGlobalOrientationQuat(q);
            m_Actor->moveGlobalOrientationQuat(q);
            m_MovedByKinematicTarget = 1;
        }
        else
        {
            m_Actor->setGlobalOrientationQuat(q);
            set = true;
        }
    }
    else if ((changeMask & kPositionChanged) != 0)
    {
        const Vec3 p = ToKitVector(transform.GetPosition());
        if (kinematic)
        {
            if (teleport)
                m_Actor->setGlobalPosition(p);
            m_Actor->moveGlobalPosition(p);
            m_MovedByKinematicTarget = 1;
        }
        else
        {
            m_Actor->setGlobalPosition(p);
            set = true;
        }
    }
    // A moved dynamic body must not be blended from its old place to the new one. Kinematic bodies
    // leave this unset.
    if (set)
        SkipNextInterpolation();
    // Comes last, so that a script's pending move wins over the pose just written.
    ReapplyScriptMoves();
}

// Moves within one step add up, and the first move of a later step drops the old ones.
// MovePosition and MoveRotation at step 7 give 1 | 2 = 3; a MoveRotation at step 8 then leaves
// just 2.
void Rigidbody::RememberScriptMove(int what)
{
    const uint32_t step = CurrentStepCount();
    if (m_ScriptMoveStep != step)
        m_ScriptMoves = 0;
    m_ScriptMoveStep = step;
    m_ScriptMoves |= what;
}

// A script's move is carried out at the next step. A transform write between the move and that
// step (the put-back of a tween's hand-off, another tween's turn or scale on the same object)
// sets the pose it names but does not cancel the move: the move is given to the kit again.
void Rigidbody::ReapplyScriptMoves()
{
    // A move remembered at step 7 is repeated only while the count is still 7. Once the step has
    // run it is spent, and repeating it would pull the body back.
    if (m_ScriptMoves == 0 || m_ScriptMoveStep != CurrentStepCount())
        return;
    const bool kinematic = IsKinematic();
    if ((m_ScriptMoves & kScriptMovedPosition) != 0)
    {
        if (kinematic)
            m_Actor->moveGlobalPosition(ToKitVector(m_ScriptMovePosition));
        else
            m_Actor->setGlobalPosition(ToKitVector(m_ScriptMovePosition));
    }
    if ((m_ScriptMoves & kScriptMovedRotation) != 0)
    {
        if (kinematic)
            m_Actor->moveGlobalOrientation(ToKitRotation(m_ScriptMoveRotation));
        else
            m_Actor->setGlobalOrientation(ToKitRotation(m_ScriptMoveRotation));
    }
    if (kinematic)
        m_MovedByKinematicTarget = 0;
}

// Places the body at once. A kinematic one also has its target set to the same point, so it does
// not head for an earlier target; a dynamic one skips the next blend, so the jump is not smoothed.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    const Vec3 p = ToKitVector(position);
    if (IsKinematic())
    {
        m_Actor->setGlobalPosition(p);
        m_Actor->moveGlobalPosition(p);
        m_MovedByKinematicTarget = 0;
        return;
    }
    SkipNextInterpolation();
    m_Actor->setGlobalPosition(p);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    const Quat q(rotation.x, rotation.y, rotation.z, rotation.w);
    if (IsKinematic())
    {
        m_Actor->setGlobalOrientationQuat(q);
        m_Actor->moveGlobalOrientationQuat(q);
        m_MovedByKinematicTarget = 0;
        return;
    }
    SkipNextInterpolation();
    m_Actor->setGlobalOrientationQuat(q);
}

// Unlike SetPosition, a kinematic body gets only a target and travels there in the step, and a
// dynamic body is placed without skipping interpolation, so the move is still blended. The
// position is kept so that ReapplyScriptMoves can send it again.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    RememberScriptMove(kScriptMovedPosition);
    m_ScriptMovePosition = position;
    if (IsKinematic())
    {
        m_Actor->moveGlobalPosition(ToKitVector(position));
        m_MovedByKinematicTarget = 0;
        return;
    }
    m_Actor->setGlobalPosition(ToKitVector(position));
}

// The rotation counterpart of MovePosition, remembered under its own bit, so a move and a turn
// asked for before the same step are both kept.
void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    RememberScriptMove(kScriptMovedRotation);
    m_ScriptMoveRotation = rotation;
    if (IsKinematic())
    {
        m_Actor->moveGlobalOrientation(ToKitRotation(rotation));
        m_MovedByKinematicTarget = 0;
        return;
    }
    m_Actor->setGlobalOrientation(ToKitRotation(rotation));
}
