/*
 * Presents a game object to navigation either as a moving cylinder in the crowd or as a shape cut
 * out of the mesh. Enabling registers it with the manager, and UpdateCarveRegistration then moves
 * it between crowd and carving registry as m_Carve asks. Transform messages go straight to the
 * crowd, while for carving they only set change flags. NeedsCarveUpdate weighs those flags against
 * the pose saved by the last GetCarveShape, which also clears them, so the two work as a pair.
 */
#include "Runtime/Navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshCylinder.h"
#include "Runtime/Navigation/NavMeshManager.h"

IMPLEMENT_OBJECT_CLASS(NavMeshObstacle)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

// The obstacle holds its radius and height at least the least cylinder (its setters too); a stored
// -1 became that least cylinder with nothing said, an obstacle the agents walked through.
const StoredFieldRange kNavMeshObstacleRanges[] = {
    StoredAtLeast("m_Radius", kNavMeshCylinderMinimumSize, 1e6, 0.5),
    StoredAtLeast("m_Height", kNavMeshCylinderMinimumSize, 1e6, 2.0),
    StoredAtLeast("m_MoveThreshold", 0.0, 1e6, 0.0),
};
REGISTER_STORED_FIELD_RANGES(NavMeshObstacle, kNavMeshObstacleRanges)

namespace
{
void HandleObstacleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(int(data.data));
}

void HandleObstacleVelocityChanged(Object* receiver, int, MessageData& data)
{
    // The message carries a pointer to the vector; SetVelocity copies the value, so the pointer is
    // not kept.
    static_cast<NavMeshObstacle*>(receiver)->SetVelocity(*reinterpret_cast<const Vector3f*>(data.data));
}

float LengthSquared(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

NavMeshCrowd* ObstacleCrowd()
{
    // Null both without a manager and while no mesh is loaded.
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}
} // namespace

NavMeshObstacle::NavMeshObstacle(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    ResetToDefaults();
}

// An obstacle deleted without being disabled first must not stay in the crowd or the registry.
NavMeshObstacle::~NavMeshObstacle()
{
    // The qualified name calls this class's own version, as a destructor cannot reach an override.
    // After a normal disable the indices are already -1 and nothing more happens.
    NavMeshObstacle::RemoveFromManagers();
}

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &HandleObstacleTransformChanged, kMessageParameterInt);
    RegisterMessageCallback(kClassID, kOnDidVelocityChange, &HandleObstacleVelocityChanged, kMessageParameterVector3);
}

void NavMeshObstacle::ResetToDefaults()
{
    m_MoveThreshold = 0.0f;
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_Carve = false;
}

template <class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
        transfer.Transfer(m_Carve, "m_Carve");
    }
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = AtLeastMinimumCylinderSize(m_Radius);
    m_Height = AtLeastMinimumCylinderSize(m_Height);
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0 along
    // with negative values.
    if (!(m_MoveThreshold > 0.0f))
        m_MoveThreshold = 0.0f;
}

void NavMeshObstacle::ResetFromSurroundings()
{
    const NavMeshCylinderFit fit = FitNavMeshCylinder(GetGameObjectPtr());
    // The setters apply the minimum size and update the crowd; the fit's baseOffset has no use
    // here.
    SetRadius(fit.radius);
    SetHeight(fit.height);
}

Transform* NavMeshObstacle::GetTransform()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

float NavMeshObstacle::GetScaledRadius()
{
    Transform* transform = GetTransform();
    // Without a transform the scale counts as 1. A radius of 0.5 under scale (2, 1, 3) gives 1.5.
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    return ScaledCylinderRadius(m_Radius, scale);
}

float NavMeshObstacle::GetScaledHeight()
{
    Transform* transform = GetTransform();
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    return ScaledCylinderHeight(m_Height, scale);
}

void NavMeshObstacle::PushShape()
{
    // The crowd pointer needs no test: an unload takes every registered obstacle out before
    // deleting the crowd, so being in the crowd means there is one.
    if (IsInCrowd())
        ObstacleCrowd()->setObstacleShape(m_CrowdHandle, GetScaledRadius(), GetScaledHeight());
}

void NavMeshObstacle::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Only a registered obstacle has a place to change. This comes before the crowd test because
    // loaded data may have switched m_Carve, and with it whether the obstacle is in the crowd.
    if (m_ManagerIndex != -1)
        UpdateCarveRegistration();
    if (IsInCrowd())
    {
        if (Transform* transform = GetTransform())
        {
            const Vector3f position = transform->GetPosition();
            ObstacleCrowd()->setObstaclePosition(m_CrowdHandle, &position.x);
        }
        PushShape();
    }
}

void NavMeshObstacle::AddToManagers()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterObstacle(*this, m_ManagerIndex);
    // Joins the crowd first; if it carves and the registry exists, the next call takes it out
    // again.
    AddToCrowdSystem();
    UpdateCarveRegistration();
}

void NavMeshObstacle::RemoveFromManagers()
{
    // Done first and without the manager test, so the handle is cleared even when no manager is
    // left.
    RemoveFromCrowdSystem();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    manager->UnregisterObstacle(m_ManagerIndex);
    // The carving registry outlives the mesh, so the record must be removed even when nothing is
    // loaded; otherwise it would keep a pointer to this obstacle.
    if (m_CarvingIndex != -1 && manager->GetCarving() != nullptr)
        manager->GetCarving()->RemoveObstacle(m_CarvingIndex);
}

void NavMeshObstacle::AddToCrowdSystem()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    // Outside play mode, or with no mesh, the obstacle stays registered only; OnNavMeshAdded tries
    // again at the next load.
    if (!IsInPlayMode() || IsInCrowd() || manager == nullptr || manager->GetNavMeshQuery() == nullptr)
        return;
    NavMeshCrowd& crowd = *manager->GetCrowd();
    if (!crowd.addObstacle(m_CrowdHandle))
    {
        // A refused obstacle must not look placed, or later calls would use a handle the crowd
        // never gave.
        m_CrowdHandle = -1;
        return;
    }
    Transform* transform = GetTransform();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    crowd.setObstaclePosition(m_CrowdHandle, &position.x);
    // m_Velocity is kept while outside the crowd, so a velocity set before a load takes effect
    // here.
    crowd.setObstacleVelocity(m_CrowdHandle, &m_Velocity.x);
    PushShape();
}

void NavMeshObstacle::RemoveFromCrowdSystem()
{
    if (!IsInCrowd())
        return;
    if (NavMeshCrowd* crowd = ObstacleCrowd())
        crowd->removeObstacle(m_CrowdHandle);
    m_CrowdHandle = -1;
}

void NavMeshObstacle::OnNavMeshAdded()
{
    if (!IsInCrowd())
        AddToCrowdSystem();
    // The new mesh has no cut from this obstacle yet, so it must be carved even if it has not
    // moved since the last one.
    m_ChangeFlags |= kCarveAgain;
}

// Until the first mesh load makes the registry, a carving obstacle is a crowd obstacle like any
// other. Either way round, the mesh is carved again at the next update.
void NavMeshObstacle::UpdateCarveRegistration()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMeshCarving* carving = manager != nullptr ? manager->GetCarving() : nullptr;
    if (carving == nullptr)
        return;
    if (m_Carve && m_CarvingIndex == -1)
    {
        // The record's index doubles as the registered mark: with it set, a second call adds
        // nothing.
        m_CarvingIndex = carving->AddObstacle(*this);
        RemoveFromCrowdSystem();
    }
    else if (!m_Carve && m_CarvingIndex != -1)
    {
        // Sets m_CarvingIndex back to -1, which lets a later switch to carving register again.
        carving->RemoveObstacle(m_CarvingIndex);
        AddToCrowdSystem();
    }
    m_ChangeFlags |= kCarveAgain;
}

void NavMeshObstacle::OnTransformChanged(int changeMask)
{
    // The flags add up over several messages until the next GetCarveShape. They are set even
    // outside the crowd, which is where a registered carver is normally found.
    if ((changeMask & kPositionChanged) != 0)
        m_ChangeFlags |= kPositionMoved;
    if ((changeMask & kRotationChanged) != 0)
        m_ChangeFlags |= kRotationMoved;
    if ((changeMask & kScaleChanged) != 0)
        m_ChangeFlags |= kScaleMoved;
    if (!IsInCrowd())
        return;
    if ((changeMask & kPositionChanged) != 0)
        if (Transform* transform = GetTransform())
        {
            const Vector3f position = transform->GetPosition();
            ObstacleCrowd()->setObstaclePosition(m_CrowdHandle, &position.x);
        }
    // Rotation sends nothing to the crowd, since the cylinder there stays upright.
    if ((changeMask & kScaleChanged) != 0)
        PushShape();
}

void NavMeshObstacle::SetRadius(float radius)
{
    m_Radius = AtLeastMinimumCylinderSize(radius);
    PushShape();
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Height = AtLeastMinimumCylinderSize(height);
    PushShape();
}

void NavMeshObstacle::SetVelocity(const Vector3f& velocity)
{
    // Stored before the crowd test so that AddToCrowdSystem can hand it over later.
    m_Velocity = velocity;
    if (IsInCrowd())
        ObstacleCrowd()->setObstacleVelocity(m_CrowdHandle, &m_Velocity.x);
}

void NavMeshObstacle::SetCarving(bool carve)
{
    // Setting the same value again would otherwise mark the obstacle for a needless new carve.
    if (carve == m_Carve)
        return;
    m_Carve = carve;
    UpdateCarveRegistration();
}

Vector3f NavMeshObstacle::GetCarveExtents()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    // Taken from the current bounds at each call; the unscaled radius and height serve only when
    // there are none.
    if (gameObject != nullptr && CalculateRendererColliderFitBounds(*gameObject, bounds))
        return bounds.m_Extent;
    return Vector3f(m_Radius, m_Height, m_Radius);
}

void NavMeshObstacle::GetCarveShape(NavMeshCarveShape& shape)
{
    Transform* transform = GetTransform();
    shape.extents = GetCarveExtents();
    if (transform != nullptr)
    {
        transform->GetLocalToWorldMatrix(shape.localToWorld);
        // The pose handed out becomes the reference for later movement. Calling this without
        // carving the result would lose the pending change, because the flags are cleared below.
        m_SnapshotPosition = transform->GetPosition();
        m_SnapshotRotation = transform->GetRotation();
        m_SnapshotScale = transform->GetLossyScale();
    }
    m_SnapshotExtentsSquared = LengthSquared(shape.extents);
    m_ChangeFlags = 0;
}

bool NavMeshObstacle::NeedsCarveUpdate() const
{
    if (m_ChangeFlags == 0)
        return false;
    // A forced carve skips the thresholds, as after a new mesh or a change of registration.
    if ((m_ChangeFlags & kCarveAgain) != 0)
        return true;
    // The cast is there only because GetTransform is not const; nothing is changed through it.
    NavMeshObstacle& self = const_cast<NavMeshObstacle&>(*this);
    Transform* transform = self.GetTransform();
    if (transform == nullptr)
        return false;
    // Everything is compared squared, which saves the roots. Distance counts from the last carve,
    // not the last frame: with threshold 1, steps of 0.4 in one direction pass at the third, 1.44
    // against 1. With threshold 0 any measurable move passes.
    const float limit = m_MoveThreshold * m_MoveThreshold;
    if ((m_ChangeFlags & kPositionMoved) != 0 && LengthSquared(transform->GetPosition() - m_SnapshotPosition) > limit)
        return true;
    if ((m_ChangeFlags & kRotationMoved) != 0)
    {
        const Quaternionf q = transform->GetRotation();
        const float dot = q.x * m_SnapshotRotation.x + q.y * m_SnapshotRotation.y + q.z * m_SnapshotRotation.z +
                          q.w * m_SnapshotRotation.w;
        // For unit quaternions the dot product is the cosine of half the turn. fabs makes q and
        // -q, the same rotation, give angle 0, and min keeps a dot rounded just above 1 from
        // turning acos into NaN.
        const float angle = 2.0f * std::acos(std::min(std::fabs(dot), 1.0f));
        // Estimates how far the farthest corner travels, as angle times reach. A quarter turn with
        // extents of length 1 and scale (1, 1, 1) gives about 2.47 * 1 * 3 = 7.4, which passes
        // threshold 2 (limit 4). The product of the two lengths is never below the true scaled
        // reach, so it leans towards carving.
        if (angle * angle * m_SnapshotExtentsSquared * LengthSquared(m_SnapshotScale) > limit)
            return true;
    }
    // Growth is weighed by size: extents (1, 1, 1) and a scale going from 1 to 1.1 on one axis
    // give 3 * 0.01 = 0.03, past threshold 0.1 (limit 0.01).
    if ((m_ChangeFlags & kScaleMoved) != 0 &&
        m_SnapshotExtentsSquared * LengthSquared(transform->GetLossyScale() - m_SnapshotScale) > limit)
        return true;
    // The flags stay set here, so a small change is measured again at the next call and can still
    // add up to a carve.
    return false;
}
