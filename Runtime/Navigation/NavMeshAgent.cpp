/*
 * Mirrors a game object's agent settings into an agent of the navigation manager's crowd, with
 * m_CrowdHandle tying the two together while the agent is placed. Setters store a value and pass
 * through UpdateActiveAgentParameters, which holds the fields to their ranges, scales the cylinder
 * by the transform and hands the crowd one parameter block. Registration comes before placement,
 * so an agent that finds no mesh stays known to the manager and can be placed by a later
 * OnNavMeshAdded. Transform changes flow to the crowd through a message callback, and a changed
 * mesh makes a placed agent reattach or leave the crowd.
 */
#include "Runtime/Navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/NavMeshCylinder.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"

IMPLEMENT_OBJECT_CLASS(NavMeshAgent)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

namespace
{
// Marks a destination or yaw that has not been set yet, since no real position or angle equals it.
const float kInfinity = std::numeric_limits<float>::infinity();

void HandleAgentTransformChanged(Object* receiver, int, MessageData& data)
{
    // The message's integer parameter is the mask of what changed: position, rotation, scale or
    // several at once.
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(int(data.data));
}

float ClampSpeed(float speed)
{
    // A speed of -3 becomes 0, and one above kMaximumSpeed becomes kMaximumSpeed.
    return speed < 0.0f ? 0.0f : std::min(speed, NavMeshAgent::kMaximumSpeed);
}

// Anything not above 0, NaN included, becomes 0.
float PositiveOrZero(float value)
{
    return value > 0.0f ? value : 0.0f;
}
} // namespace

NavMeshAgent::NavMeshAgent(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Destination(kInfinity, kInfinity, kInfinity),
      m_RequestedDestination(kInfinity, kInfinity, kInfinity), m_CurrentYaw(kInfinity)
{
    // Cleared first because ResetToDefaults sets single bits and leaves the others as it finds
    // them.
    m_StateFlags = 0;
    ResetToDefaults();
}

// An agent deleted without being disabled first must not stay in the crowd or the registry.
NavMeshAgent::~NavMeshAgent()
{
    NavMeshAgent::RemoveFromManagers();
}

void NavMeshAgent::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &HandleAgentTransformChanged, kMessageParameterInt);
}

// Writes the fields without telling the crowd, so a placed agent keeps its old parameters until
// UpdateActiveAgentParameters runs. Several of these numbers also stand in kNavMeshAgentRanges
// (radius 0.5, speed 3.5, height 2) and have to be changed in both places.
void NavMeshAgent::ResetToDefaults()
{
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    m_AvoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xFFFFFFFFu;
    m_ObstacleAvoidanceType = 4;
    // The flags are set directly, not through SetUpdatePosition and SetUpdateRotation: those also
    // touch the crowd and the transform, and the latter would replace the constructor's infinite
    // yaw.
    SetStateFlag(kUpdatePosition, true);
    SetStateFlag(kUpdateRotation, true);
    SetStateFlag(kStoppedUpdates, false);
}

template <class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields below are plain numbers and switches with no object references, so a pass that
    // remaps references has nothing to do here.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // The order and the names are the stored layout: moving a line or renaming a string breaks
        // the reading of existing data. The range table looks values up by the same strings,
        // including "avoidancePriority" without the prefix.
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Acceleration, "m_Acceleration");
        transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
        transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
        transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
        transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
        transfer.Transfer(m_AutoBraking, "m_AutoBraking");
        transfer.Transfer(m_AutoRepath, "m_AutoRepath");
        // Brings the stream back to its alignment after the three switches, before the next float.
        transfer.Align();
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_BaseOffset, "m_BaseOffset");
        transfer.Transfer(m_WalkableMask, "m_WalkableMask");
        transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
        if constexpr (IsStoredFormRead<TransferFunction>())
            CheckStoredValues();
    }
}

// The reader holds the stored values to the table below; the file is noted for the agent's later
// lines.
void NavMeshAgent::CheckStoredValues()
{
    m_StoredValues.TakeWhileRead(GetInstanceID());
}

// A radius or height that is no number or not above 0 made the consistency step's least cylinder
// of it, an agent that slips through what it should walk round, with nothing said.
const StoredFieldRange kNavMeshAgentRanges[] = {
    // The ranges the consistency step and the setters hold them to: a cylinder of at least the
    // crowd's smallest size, a speed up to the agent's greatest, the others not below 0.
    StoredFromTo("m_Radius", kNavMeshCylinderMinimumSize, kStoredFloatLimit, 0.5),
    StoredFromTo("m_Speed", 0.0, NavMeshAgent::kMaximumSpeed, 3.5),
    StoredAtLeast("m_Acceleration", 0.0, kStoredFloatLimit, 8.0),
    StoredAtLeast("m_AngularSpeed", 0.0, kStoredFloatLimit, 120.0),
    StoredAtLeast("m_StoppingDistance", 0.0, kStoredFloatLimit, 0.0),
    StoredFromTo("m_Height", kNavMeshCylinderMinimumSize, kStoredFloatLimit, 2.0),
    StoredFinite("m_BaseOffset", 0.0),
    StoredWhole("avoidancePriority", 0, 99, 50),
};
REGISTER_STORED_FIELD_RANGES(NavMeshAgent, kNavMeshAgentRanges)

std::string NavMeshAgent::Naming()
{
    const Varav::GameObject* gameObject = GetGameObjectPtr();
    return FormatString(" (the NavMeshAgent of game object '%s'%s)", gameObject != nullptr ? gameObject->GetName() : "",
                        m_StoredValues.InFilePhrase().c_str());
}

void NavMeshAgent::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        m_StoredValues.Report("NavMeshAgent", gameObject->GetName(), GetInstanceID());
    // Runs on load even for an agent outside the crowd, because its first step holds the loaded
    // values to their ranges.
    UpdateActiveAgentParameters();
}

// The one place where the plain setters' values are held to their ranges:
// SetAvoidancePriority(150) stores 150, and this turns it into 99 before the crowd sees it.
void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    m_Speed = ClampSpeed(m_Speed);
    m_StoppingDistance = PositiveOrZero(m_StoppingDistance);
    m_Acceleration = PositiveOrZero(m_Acceleration);
    m_AngularSpeed = PositiveOrZero(m_AngularSpeed);
    m_Height = AtLeastMinimumCylinderSize(m_Height);
    m_Radius = AtLeastMinimumCylinderSize(m_Radius);
}

// Goes through the setters so that a placed agent takes on the fitted cylinder at once. The base
// offset comes last and may move the transform.
void NavMeshAgent::ResetFromSurroundings()
{
    const NavMeshCylinderFit fit = FitNavMeshCylinder(GetGameObjectPtr());
    SetRadius(fit.radius);
    SetHeight(fit.height);
    SetBaseOffset(fit.baseOffset);
}

void NavMeshAgent::AddToManagers()
{
    // Registered before the crowd is tried, since placement can fail while the registration still
    // has to stand.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterAgent(*this, m_ManagerIndex);
    AddToCrowdSystem();
}

void NavMeshAgent::RemoveFromManagers()
{
    // The crowd is left first, while the agent is still registered with the manager.
    RemoveFromCrowdSystem();
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterAgent(m_ManagerIndex);
}

// The crowd works with the point at the agent's feet, the transform with its origin. Unrotated and
// unscaled at height 5 with a base offset of 1, the feet are at height 4.
Vector3f NavMeshAgent::GetFeetPoint()
{
    Transform* transform = GetTransform();
    return transform != nullptr ? transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) : Vector3f(0, 0, 0);
}

void NavMeshAgent::FillParamBlock(AgentParamBlock& block)
{
    Transform* transform = GetTransform();
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    // The minimum is applied again after scaling, because a small or zero scale can shrink a valid
    // radius or height below it.
    block.radius = AtLeastMinimumCylinderSize(ScaledCylinderRadius(m_Radius, scale));
    block.height = AtLeastMinimumCylinderSize(ScaledCylinderHeight(m_Height, scale));
    block.acceleration = m_Acceleration;
    block.speed = m_Speed;
    // The scale is turned round for the crowd: a stored 0 gives 99, the default 50 gives 49 and 99
    // gives 0. It relies on the priority having been clamped to 0 to 99.
    block.priority = 99 - m_AvoidancePriority;
    // Type 0 switches avoidance off through the missing flag, although the preset below is then 0
    // as well.
    block.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? kCrowdUpdateAvoidance : 0) |
                                (m_AutoTraverseOffMeshLink ? kCrowdUpdateAutoTraverse : 0) |
                                (m_AutoBraking ? kCrowdUpdateAutoBraking : 0));
    // The stored type stays as set; the crowd has only presets 0 to 4.
    block.avoidancePreset = uint8_t(std::clamp(int(m_ObstacleAvoidanceType), 0, kHighestAvoidancePreset));
    block.areaMask = m_WalkableMask;
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    CheckConsistency();
    if (!IsPlaced())
        return;
    AgentParamBlock block;
    FillParamBlock(block);
    // A placed agent got its handle from this manager's crowd, so the manager is used here without
    // a null test.
    GetNavMeshManager().GetCrowd()->setAgentParams(m_CrowdHandle, block);
}

void NavMeshAgent::AddToCrowdSystem()
{
    // Agents join the crowd in play mode only, and a second call for a placed agent changes
    // nothing, so it cannot be added twice.
    if (!IsInPlayMode() || IsPlaced())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || manager->GetNavMeshQuery() == nullptr)
    {
        const char* const line = "Failed to create agent because there is no valid NavMesh";
        // With a manager, its FirstReportWithoutMesh decides whether the line is logged, so many
        // agents without a mesh need not repeat it; with no manager there is nothing to ask and
        // the warning goes out.
        if (manager == nullptr || manager->FirstReportWithoutMesh(line))
            WarningString(line + Naming());
        return;
    }
    AgentParamBlock block;
    FillParamBlock(block);
    const Vector3f start = GetFeetPoint();
    NavMeshCrowd& crowd = *manager->GetCrowd();
    if (!crowd.addAgent(m_CrowdHandle, &start.x, block))
    {
        // A failed add must leave the handle at -1, or later calls would take the agent for a
        // placed one.
        m_CrowdHandle = -1;
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh" + Naming(), GetInstanceID());
        return;
    }
    const AgentCorridor& corridor = crowd.getAgent(m_CrowdHandle).corridor;
    m_LastTargetPolygon = corridor.firstPoly();
    // Both destinations start at the corridor's position, the point the crowd gave the agent, and
    // not at the feet point passed in. Any destination from before the placement is overwritten.
    m_Destination = m_RequestedDestination = Vector3f(corridor.position[0], corridor.position[1], corridor.position[2]);
    m_CurrentYaw = kInfinity;
    float costs[NavMeshLayers::kLayerCount];
    // Costs of 1 are filled in first, so the crowd gets a full, neutral table when there is no
    // layer object.
    for (float& cost : costs)
        cost = 1.0f;
    if (const NavMeshLayers* layers = GetNavMeshLayersPtr())
        layers->GetLayerCosts(costs);
    crowd.setAgentAreaCosts(m_CrowdHandle, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveFromCrowdSystem()
{
    if (IsPlaced())
    {
        NavMeshManager* manager = GetNavMeshManagerPtr();
        // The manager or its crowd may already be gone during shutdown; the handle is dropped
        // either way.
        if (manager != nullptr && manager->GetCrowd() != nullptr)
            manager->GetCrowd()->removeAgent(m_CrowdHandle);
        m_CrowdHandle = -1;
    }
    m_LastTargetPolygon = NavPolyRef(-1);
}

void NavMeshAgent::OnNavMeshAdded()
{
    if (!IsPlaced())
        AddToCrowdSystem();
    else
        OnNavMeshChanged();
}

void NavMeshAgent::OnNavMeshChanged()
{
    if (!IsPlaced())
        return;
    // The remembered polygon belongs to the mesh as it was, and its reference may mean nothing
    // after the change.
    m_LastTargetPolygon = NavPolyRef(-1);
    if (!GetNavMeshManager().GetCrowd()->reattachAgent(m_CrowdHandle))
    {
        // No place was found on the changed mesh, so the agent leaves the crowd but stays
        // registered, and a later OnNavMeshAdded can place it again.
        RemoveFromCrowdSystem();
        return;
    }
    if (!m_AutoRepath || (m_StateFlags & kHasRequestedDestination) == 0)
        return;
    // A re-path caused by the mesh does not resume a stopped agent.
    const bool stopped = (m_StateFlags & kStopped) != 0;
    // Taken before SetDestination and put back after it, like the stopped flag, so the re-path
    // leaves the agent's switches as they were. If the flag has to go from off to on,
    // SetUpdatePosition also moves the crowd agent to the transform's feet.
    const bool updatePosition = GetUpdatePosition();
    SetDestination(m_RequestedDestination);
    SetStateFlag(kStopped, stopped);
    SetUpdatePosition(updatePosition);
}

// The tests are separate because one message can carry several changes.
void NavMeshAgent::OnTransformChanged(int changeMask)
{
    if (!IsPlaced())
        return;
    if ((changeMask & kPositionChanged) != 0)
    {
        const Vector3f feet = GetFeetPoint();
        GetNavMeshManager().GetCrowd()->setAgentPosition(m_CrowdHandle, &feet.x);
    }
    // The yaw held so far no longer matches the transform, so it is marked as unknown.
    if ((changeMask & kRotationChanged) != 0)
        m_CurrentYaw = kInfinity;
    // The crowd's radius and height include the transform's scale, so the block has to be built
    // again.
    if ((changeMask & kScaleChanged) != 0)
        UpdateActiveAgentParameters();
}

NavPolyRef NavMeshAgent::GetCurrentLinkReference() const
{
    if (!IsPlaced())
        return 0;
    return GetNavMeshManager().GetCrowd()->getLinkTraversal(m_CrowdHandle).linkRef;
}

void NavMeshAgent::SetCurrentLinkReference(NavPolyRef ref)
{
    if (IsPlaced())
        GetNavMeshManager().GetCrowd()->setAgentLinkRef(m_CrowdHandle, ref);
}

void NavMeshAgent::SetRadius(float radius)
{
    m_Radius = AtLeastMinimumCylinderSize(radius);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetHeight(float height)
{
    m_Height = AtLeastMinimumCylinderSize(height);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetSpeed(float speed)
{
    m_Speed = ClampSpeed(speed);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration)
{
    // Stored as given; the update's consistency step turns a negative value or NaN into 0.
    m_Acceleration = acceleration;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAngularSpeed(float angularSpeed)
{
    m_AngularSpeed = angularSpeed;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAvoidancePriority(int priority)
{
    m_AvoidancePriority = priority;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetObstacleAvoidanceType(int type)
{
    m_ObstacleAvoidanceType = type;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAutoTraverseOffMeshLink(bool autoTraverse)
{
    m_AutoTraverseOffMeshLink = autoTraverse;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAutoBraking(bool autoBraking)
{
    m_AutoBraking = autoBraking;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetWalkableMask(uint32_t mask)
{
    if (mask == m_WalkableMask)
        return;
    m_WalkableMask = mask;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    if (!IsPlaced() || !GetUpdatePosition())
        return;
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    // The crowd's position stays put and the transform moves: with the crowd agent at height 4 and
    // an offset of 1, an upright, unscaled transform ends at height 5. This is GetFeetPoint turned
    // round.
    const float* position = GetNavMeshManager().GetCrowd()->getAgent(m_CrowdHandle).position;
    transform->MovePointTo(Vector3f(position[0], position[1], position[2]), Vector3f(0, -offset, 0));
}

void NavMeshAgent::SetUpdatePosition(bool update)
{
    // Setting the same value again must not reach the code below, which would pull the crowd agent
    // back to the transform.
    if (GetUpdatePosition() == update)
        return;
    SetStateFlag(kUpdatePosition, update);
    if (update && IsPlaced())
    {
        // While the switch was off the two positions could drift apart; on switching it on, the
        // transform's feet win and the crowd agent is moved there.
        const Vector3f feet = GetFeetPoint();
        GetNavMeshManager().GetCrowd()->setAgentPosition(m_CrowdHandle, &feet.x);
    }
}

void NavMeshAgent::SetUpdateRotation(bool update)
{
    SetStateFlag(kUpdateRotation, update);
    if (!update)
        return;
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    // The yaw is read from the transform so that turning goes on from where the object faces now.
    // There is no test for an unchanged value, so a repeated true reads it afresh.
    Vector3f euler;
    QuaternionToEuler(transform->GetRotation(), euler);
    m_CurrentYaw = euler.y;
}
