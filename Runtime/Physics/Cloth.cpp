/*
 * Keeps a cloth's settings, pushes them to the kit cloth that simulates it, and rules when that
 * kit cloth wakes, sleeps and goes away. Setters store a value, mark a wake when it changed and
 * pass most settings straight to the kit; the two accelerations reach it only through FixedUpdate,
 * which also spends the wake mark. AwakeAfterLoad either re-applies the settings to an existing
 * kit cloth or calls Create, for which SetUpClothDesc carries the same settings. Pausing is
 * counted, so several requests can overlap. One random generator serves all cloths, so the order
 * in which they update decides which draws each gets.
 */
#include "Runtime/Physics/Cloth.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"

IMPLEMENT_OBJECT_CLASS(Cloth)
IMPLEMENT_OBJECT_SERIALIZE(Cloth)

const char* const kClothAtLeastZero = "value must be greater than or equal to 0";
const char* const kClothAboveZero = "value must be greater than 0";
const char* const kClothAtMostOne = "value must be smaller than or equal to 1";
// The float whose bits are 0x3ECCCCCC.
const float kClothWakeCounter = 0.39999998f;

namespace
{
// Ahead of the scripts' FixedUpdate.
const int kClothExecutionOrder = -1;

struct RandomState
{
    uint32_t x, y, z, w;
};
// An xorshift state must never be all zero, since it would then yield zero for ever; any
// replacement start needs at least one set bit.
const RandomState kRandomStart = {1u, 0x6C078966u, 0x714ACB3Fu, 0xDBFFE6DCu};
RandomState gRandom = kRandomStart;

// Keeps the low 23 bits and scales them by 2^-23, so the result lies in [0, 1) and every value is
// exact in a float. For example 0x400000 is 4194304, which gives 0.5.
float UnitFloat(uint32_t bits)
{
    return float(bits & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

// One axis of the step's acceleration, in single precision in exactly this order.
float AccelerationAxis(float external, float random, float u)
{
    // The result runs from external + random at u = 0 down towards external - random, which is not
    // reached because u stays below 1. With external 1, random 2 and u 0.25, up is 1.5, down is
    // 0.5 and the axis gets 2.
    const float up = random * (1.0f - u);
    const float down = random * u;
    return external + (up - down);
}
}

void LogClothClamp(const char* message)
{
    LogMessage(message, 0, "", __LINE__, kLogModeError);
}

float ClothClampAtLeastZero(float value)
{
    if (value < 0)
    {
        LogClothClamp(kClothAtLeastZero);
        return 0;
    }
    return value;
}

float ClothClampAboveZero(float value)
{
    if (value <= 0)
    {
        LogClothClamp(kClothAboveZero);
        return 0;
    }
    return value;
}

float ClothClampAtMostOne(float value)
{
    if (value > 1)
    {
        LogClothClamp(kClothAtMostOne);
        return 1;
    }
    return value;
}

// The render pointers start at this object's own simulation arrays, so a member-wise copy would
// still point into the object it was copied from.
ClothMeshBuffers::ClothMeshBuffers()
    : simPositions(kMemPhysics), simNormals(kMemPhysics), simIndices(kMemPhysics), parentIndices(kMemPhysics),
      remap(kMemPhysics), renderPositionArray(kMemPhysics), renderNormalArray(kMemPhysics),
      renderIndexArray(kMemPhysics), uv0(kMemPhysics), uv1(kMemPhysics), colors(kMemPhysics), tangents(kMemPhysics),
      renderPositions(&simPositions), renderNormals(&simNormals), renderIndices(&simIndices)
{
}

Cloth::Cloth(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_KitCloth(nullptr), m_KitScene(nullptr), m_PauseCount(0), m_PausedToSleep(false),
      m_WakePending(false), m_HoldsDisabledPause(false), m_BendingStiffness(0), m_StretchingStiffness(1), m_Damping(0), m_Thickness(0.2f),
      m_UseGravity(true), m_SelfCollision(false), m_ExternalAcceleration(0, 0, 0), m_RandomAcceleration(0, 0, 0)
{
    m_FixedUpdateNode.prev = m_FixedUpdateNode.next = nullptr;
    m_FixedUpdateNode.owner = this;
}

// The qualified call states what a destructor does anyway: only the base Cleanup runs here, so
// whatever a subclass attached must be let go in the subclass's own destructor.
Cloth::~Cloth()
{
    Cloth::Cleanup();
    m_FixedUpdateNode.RemoveFromList();
}

void Cloth::InitializeClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Add(&Cloth::ResetRandomState);
}

// Must name the same function as InitializeClass, so that no callback stays listed after the class
// is gone.
void Cloth::CleanupClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Remove(&Cloth::ResetRandomState);
}

void Cloth::ResetRandomState()
{
    gRandom = kRandomStart;
}

uint32_t Cloth::NextRandom()
{
    RandomState& s = gRandom;
    // The oldest word x is mixed into t before the words shift down, since the next line
    // overwrites it. From the start state t is 0x801, and the first draw is 0xDBFFE6DC ^ 0x1B7F ^
    // 0x801 ^ 0x8 = 0xDBFFF5AA.
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

// Writes the fields only, with the values the constructor uses; a kit cloth that already exists
// learns of them in AwakeAfterLoad.
void Cloth::ResetToDefaults()
{
    m_BendingStiffness = 0;
    m_StretchingStiffness = 1;
    m_Damping = 0;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f(0, 0, 0);
    m_RandomAcceleration = Vector3f(0, 0, 0);
}

template <class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    // Pads after the two bools so that the vectors start aligned; moving it or adding a field
    // before it changes the stored layout.
    transfer.Align();
    TransferPhysicsVector3(transfer, m_ExternalAcceleration, "m_ExternalAcceleration", 0);
    TransferPhysicsVector3(transfer, m_RandomAcceleration, "m_RandomAcceleration", 0);
}

// What the cloth kit takes: an acceleration of no number stopped the whole scene's step.
const StoredFieldRange kClothRanges[] = {
    StoredFromTo("m_BendingStiffness", 0.0, 1.0, 0.0),
    StoredFromTo("m_StretchingStiffness", 1e-6, 1.0, 1.0),
    StoredFromTo("m_Damping", 0.0, 1.0, 0.0),
    StoredFromTo("m_Thickness", 1e-6, 1e4, 0.2f),
    StoredFinite("m_ExternalAcceleration", 0.0, 1e6),
    StoredFinite("m_RandomAcceleration", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(Cloth, kClothRanges)

// The interactive cloth's transfer starts with this one, from its own file.
template void Cloth::Transfer(BinaryReadTransfer&);
template void Cloth::Transfer(BinaryWriteTransfer&);
template void Cloth::Transfer(ReferenceRemapTransfer&);
template void Cloth::Transfer(TypeTreeTransfer&);

template <class T>
bool Cloth::StoreSetting(T& field, const T& value)
{
    // Storing an equal value leaves the wake mark alone, so a script that sets the same value
    // every frame does not keep a resting cloth awake. The setters still pass the value to the kit
    // in that case, which is what lets AwakeAfterLoad push loaded fields by handing each one to
    // its own setter.
    if (field == value)
        return false;
    field = value;
    m_WakePending = true;
    return true;
}
template bool Cloth::StoreSetting<float>(float&, const float&);
template bool Cloth::StoreSetting<bool>(bool&, const bool&);

void Cloth::SetKitFlag(uint32_t flag, bool set)
{
    // Without a kit cloth nothing is lost: the setting is already in its field, and SetUpClothDesc
    // derives the flag from there.
    if (m_KitCloth == nullptr)
        return;
    const uint32_t flags = m_KitCloth->getFlags();
    m_KitCloth->setFlags(set ? flags | flag : flags & ~flag);
}

void Cloth::SetBendingStiffness(float value)
{
    // At most one of the two clamps logs: -0.2 becomes 0 and 1.4 becomes 1, and neither result
    // trips the other clamp.
    value = ClothClampAtMostOne(ClothClampAtLeastZero(value));
    StoreSetting(m_BendingStiffness, value);
    if (m_KitCloth == nullptr)
        return;
    // Zero switches bending off through the flag and leaves the kit's last positive stiffness in
    // place; SetUpClothDesc uses the same test for a new cloth.
    if (value > 0)
    {
        m_KitCloth->setBendingStiffness(value);
        SetKitFlag(PhysicsKit::kClothBending, true);
    }
    else
        SetKitFlag(PhysicsKit::kClothBending, false);
}

void Cloth::SetStretchingStiffness(float value)
{
    value = ClothClampAtMostOne(ClothClampAboveZero(value));
    StoreSetting(m_StretchingStiffness, value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = ClothClampAtMostOne(ClothClampAtLeastZero(value));
    StoreSetting(m_Damping, value);
    if (m_KitCloth == nullptr)
        return;
    if (value > 0)
    {
        m_KitCloth->setDampingCoefficient(value);
        SetKitFlag(PhysicsKit::kClothDamping, true);
    }
    else
        SetKitFlag(PhysicsKit::kClothDamping, false);
}

void Cloth::SetThickness(float value)
{
    value = ClothClampAboveZero(value);
    StoreSetting(m_Thickness, value);
    if (m_KitCloth == nullptr)
        return;
    // One setting feeds both kit thicknesses, as in SetUpClothDesc; change the two places
    // together.
    m_KitCloth->setThickness(value);
    m_KitCloth->setSelfCollisionThickness(value);
}

void Cloth::SetUseGravity(bool value)
{
    StoreSetting(m_UseGravity, value);
    SetKitFlag(PhysicsKit::kClothGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    StoreSetting(m_SelfCollision, value);
    SetKitFlag(PhysicsKit::kClothSelfCollision, value);
}

// Does not call the kit, because FixedUpdate hands over the sum of this and the random part at
// every step.
void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    if (m_ExternalAcceleration.x == value.x && m_ExternalAcceleration.y == value.y && m_ExternalAcceleration.z == value.z)
        return;
    m_ExternalAcceleration = value;
    m_WakePending = true;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (m_RandomAcceleration.x == value.x && m_RandomAcceleration.y == value.y && m_RandomAcceleration.z == value.z)
        return;
    m_RandomAcceleration = value;
    m_WakePending = true;
}

void Cloth::FixedUpdate()
{
    if (m_KitCloth != nullptr)
    {
        // The draws go into locals because C++ leaves the evaluation order of constructor
        // arguments open, and x, y and z must take them in that order for a replay to match. All
        // three are drawn even when the random acceleration is zero, so that setting does not
        // shift the draws of other cloths.
        const float ux = UnitFloat(NextRandom());
        const float uy = UnitFloat(NextRandom());
        const float uz = UnitFloat(NextRandom());
        const PhysicsKit::Vec3 acceleration(AccelerationAxis(m_ExternalAcceleration.x, m_RandomAcceleration.x, ux),
                                AccelerationAxis(m_ExternalAcceleration.y, m_RandomAcceleration.y, uy),
                                AccelerationAxis(m_ExternalAcceleration.z, m_RandomAcceleration.z, uz));
        m_KitCloth->setExternalAcceleration(acceleration);
        // A paused cloth must not be woken by a changed setting. Its mark is still dropped below,
        // which loses nothing, since ResumeSimulation wakes the cloth itself.
        if (m_WakePending && !m_PausedToSleep)
            m_KitCloth->wakeUp(kClothWakeCounter);
    }
    m_WakePending = false;
}

void Cloth::PauseSimulation()
{
    // A cloth that is already asleep is not marked as paused, so ResumeSimulation will not wake
    // one that had come to rest by itself.
    if (m_KitCloth == nullptr || m_KitCloth->isSleeping())
        return;
    m_PausedToSleep = true;
    m_KitCloth->putToSleep();
}

void Cloth::ResumeSimulation()
{
    if (!m_PausedToSleep)
        return;
    m_PausedToSleep = false;
    if (m_KitCloth != nullptr)
        m_KitCloth->wakeUp(kClothWakeCounter);
}

void Cloth::AdjustPauseCount(bool pause)
{
    // The count changes even without a kit cloth, and AwakeAfterLoad applies it once one is made.
    // With two requests standing, taking one back leaves 1 and the cloth stays asleep; the second
    // brings 0 and resumes it.
    m_PauseCount += pause ? 1 : -1;
    if (m_KitCloth == nullptr)
        return;
    if (m_PauseCount != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

void Cloth::SetEnabled(bool enabled)
{
    // Repeating the current state must stop here, or the same component would add or take back its
    // pause request twice.
    if (GetEnabled() == enabled)
        return;
    Behaviour::SetEnabled(enabled);
    m_HoldsDisabledPause = !enabled;
    AdjustPauseCount(!enabled);
}

// Transfer writes the fields directly, so an existing kit cloth gets them here first. The pause
// bookkeeping follows, then the kit cloth is kept, created or released depending on whether the
// object is active. Pausing comes last because it needs the kit cloth that Create may just have
// made.
void Cloth::AwakeAfterLoad(int awakeMode)
{
    if (m_KitCloth != nullptr)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetExternalAcceleration(m_ExternalAcceleration);
        SetRandomAcceleration(m_RandomAcceleration);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    // A component loaded disabled holds its pause request from the start, so that enabling it
    // takes exactly that request back.
    if (!GetEnabled() && !m_HoldsDisabledPause)
    {
        // The flag keeps a second load of a disabled component from counting again: the count goes
        // from 0 to 1 once, and SetEnabled(true) brings it back to 0.
        m_HoldsDisabledPause = true;
        ++m_PauseCount;
    }
    else if (GetEnabled() && m_HoldsDisabledPause)
    {
        m_HoldsDisabledPause = false;
        --m_PauseCount;
    }
    Behaviour::AwakeAfterLoad(awakeMode);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        if (m_KitCloth != nullptr)
            m_WakePending = true;
        else
            Create();
    }
    else
        Cleanup();
    if (!GetEnabled() || m_PauseCount != 0)
        PauseSimulation();
}

// Settings and pause count outlive the kit cloth, so the next AwakeAfterLoad on an active object
// can build it anew from them.
void Cloth::Deactivate(int operation)
{
    Behaviour::Deactivate(operation);
    Cleanup();
}

void Cloth::AddToManagers()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, kClothExecutionOrder);
}

void Cloth::RemoveFromManagers()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}

void Cloth::Cleanup()
{
    if (m_KitCloth != nullptr)
    {
        // The mesh is reachable only through the cloth, so it is fetched before the cloth is
        // released, and released after it because the cloth uses it until then.
        PhysicsKit::ClothMesh* mesh = m_KitCloth->getClothMesh();
        if (m_KitScene != nullptr)
            m_KitScene->releaseCloth(*m_KitCloth);
        if (mesh != nullptr && GetPhysicsSDK() != nullptr)
            GetPhysicsSDK()->releaseClothMesh(*mesh);
        m_KitCloth = nullptr;
    }
    // Runs even when there was no kit cloth. Only the counts are cleared; the arrays keep their
    // storage.
    m_Buffers.simVertexCount = 0;
    m_Buffers.kitVertexCount = 0;
    m_Buffers.renderVertexCount = 0;
    m_Buffers.simIndexCount = 0;
    m_Buffers.kitIndexCount = 0;
    m_Buffers.renderIndexCount = 0;
}

void Cloth::SetUpClothDesc(PhysicsKit::ClothDesc& desc, bool tearable)
{
    SetUpMeshReceiveBuffers(desc.meshData);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    desc.collisionGroup = uint16_t(gameObject != nullptr ? gameObject->GetLayer() : 0);
    // Null when cooking fails, so the caller has to look at desc.clothMesh before it creates a
    // cloth from the descriptor.
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    // Leads from the kit cloth back to this component, so the component must outlive it; Cleanup
    // in the destructor sees to that.
    desc.userData = this;
    // Each of the four bits is set or cleared explicitly, so the kit's defaults for them do not
    // matter, while its other default bits are kept.
    uint32_t flags = desc.flags;
    flags = m_BendingStiffness > 0 ? flags | PhysicsKit::kClothBending : flags & ~uint32_t(PhysicsKit::kClothBending);
    flags = m_Damping > 0 ? flags | PhysicsKit::kClothDamping : flags & ~uint32_t(PhysicsKit::kClothDamping);
    flags = m_UseGravity ? flags | PhysicsKit::kClothGravity : flags & ~uint32_t(PhysicsKit::kClothGravity);
    flags = m_SelfCollision ? flags | PhysicsKit::kClothSelfCollision : flags & ~uint32_t(PhysicsKit::kClothSelfCollision);
    desc.flags = flags;
}
