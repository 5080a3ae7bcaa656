// The placed agent's paths, stops, queries, off-mesh links and the per-frame state and transform
// write-back (NavMeshAgent.h).
#include "Runtime/Navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"

namespace
{
const float kAgentInfinity = std::numeric_limits<float>::infinity();
const float kTwoPi = 6.28318530717958647692f;
const float kPi = 3.14159265358979323846f;
// Below this squared planar speed the heading is not worth following.
const float kMinimumTurningSpeedSquared = 0.001f;

// The crowd pointer is dereferenced unchecked, so callers test that the agent is placed before
// coming here. Private helpers such as CrowdAgent and GetCurrentPolygonMask make no test of their
// own and rely on that too.
NavMeshCrowd& Crowd()
{
    return *GetNavMeshManager().GetCrowd();
}

Vector3f ToVector(const float* v)
{
    return Vector3f(v[0], v[1], v[2]);
}

// Null when there are no settings or they hold no mesh; callers test for it even on a placed
// agent.
NavMesh* SettingsAsset()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    return settings != nullptr ? settings->GetNavMesh().Deref() : nullptr;
}
} // namespace

// Placement is judged by the crowd handle alone. The guarded methods call this first and return
// their neutral value when it answers false.
bool NavMeshAgent::CheckPlaced(const char* operation)
{
    if (IsPlaced())
        return true;
    const std::string line =
        FormatString("\"%s\" can only be called on an active agent that has been placed on a NavMesh.", operation);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    // With a mesh loaded each failed call is logged. With a manager but no query, the manager
    // decides whether this line is a first report, so a script calling every frame need not flood
    // the log. The null test comes first because the later operands use the manager.
    if (manager == nullptr || manager->GetNavMeshQuery() != nullptr || manager->FirstReportWithoutMesh(line))
        ErrorString(line);
    return false;
}

NavMeshCrowdAgent& NavMeshAgent::CrowdAgent()
{
    return Crowd().getAgent(m_CrowdHandle);
}

Transform* NavMeshAgent::GetTransform()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

// Snaps the point to the nearest polygon the agent's filter allows, then either requests a new
// path or shifts the end of the present one. False means no polygon was found or the crowd
// refused; m_Destination then keeps its former value.
bool NavMeshAgent::SetDestination(const Vector3f& point)
{
    if (!CheckPlaced("SetDestination"))
        return false;
    // Stored before the search can fail, so that UpdateState still has the unsnapped point to try
    // again with when auto re-path is on.
    m_RequestedDestination = point;
    SetStateFlag(kHasRequestedDestination, true);
    NavMeshCrowd& crowd = Crowd();
    NavPolyRef ref = 0;
    Vector3f nearest;
    // A search may succeed and still find nothing within the extents; a zero ref catches that
    // case.
    if (NavFailed(crowd.mainQuery()->findNearestPoly(&point.x, crowd.searchExtents(), crowd.getAgentFilter(m_CrowdHandle),
                                                     &ref, &nearest.x)) ||
        ref == 0)
        return false;
    bool accepted;
    // A target that moves within the same polygon only needs its end point adjusted. A first
    // target, another polygon or a stale corridor needs a full request. m_LastTargetPolygon
    // changes only once the crowd accepts, so it names the polygon of an accepted target.
    if (m_LastTargetPolygon == NavPolyRef(-1) || ref != m_LastTargetPolygon || IsPathStale())
    {
        accepted = crowd.requestDestination(m_CrowdHandle, ref, &nearest.x);
        if (accepted)
            m_LastTargetPolygon = ref;
    }
    else
        accepted = crowd.adjustDestination(m_CrowdHandle, m_LastTargetPolygon, &nearest.x);
    if (!accepted)
        return false;
    m_Destination = nearest;
    // A new destination sets a stopped agent walking again. kStoppedUpdates is left for
    // UpdateState to clear once it sees kStopped gone.
    if ((m_StateFlags & kStopped) != 0)
    {
        SetStateFlag(kStopped, false);
        SetUpdatePosition(true);
    }
    return true;
}

float NavMeshAgent::GetRemainingDistance()
{
    if (!CheckPlaced("GetRemainingDistance"))
        return kAgentInfinity;
    return Crowd().getRemainingDistance(m_CrowdHandle);
}

int NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPath& path)
{
    if (!CheckPlaced("CalculatePolygonPath"))
        return 0;
    NavMesh* asset = SettingsAsset();
    if (asset == nullptr)
        return 0;
    // The path starts at the corridor's position, not the transform's, and obeys the agent's own
    // area mask and costs. The agent's current path is not touched.
    return asset->CalculatePolygonPath(path, ToVector(CrowdAgent().corridor.position), target,
                                       Crowd().getAgentFilter(m_CrowdHandle));
}

// Replaces the agent's path with one computed beforehand. The path must be non-empty and not
// invalid; a partial one is accepted and passed on as partial.
bool NavMeshAgent::SetPath(const NavMeshPath& path)
{
    if (!CheckPlaced("SetPath"))
        return false;
    // Resetting comes before the checks, so a rejected path leaves the agent with none. It also
    // drops the requested destination, which keeps UpdateState from replacing this path with one
    // to an older destination.
    ResetPath();
    if (path.status == kPathInvalid || path.polygonCount == 0)
        return false;
    Crowd().setAgentPath(m_CrowdHandle, &path.start.x, &path.end.x, path.polygons, path.polygonCount,
                         path.status == kPathPartial);
    // Success is judged by the corridor's end: if it does not finish on the path's last polygon,
    // the path was not taken whole. m_LastTargetPolygon then stays at -1 and HasPath answers
    // false.
    const NavPolyRef last = CrowdAgent().corridor.lastPoly();
    if (last != path.polygons[path.polygonCount - 1])
        return false;
    m_LastTargetPolygon = last;
    return true;
}

// Forgets the path, the stop and the requested destination together. With m_LastTargetPolygon back
// at -1, HasPath is false and the next SetDestination makes a full request instead of an
// adjustment.
void NavMeshAgent::ResetPath()
{
    if (!CheckPlaced("ResetPath"))
        return;
    Crowd().resetAgentPath(m_CrowdHandle);
    SetStateFlag(kWithinStoppingDistance, false);
    SetStateFlag(kStopped, false);
    SetStateFlag(kHasRequestedDestination, false);
    m_LastTargetPolygon = NavPolyRef(-1);
}

bool NavMeshAgent::DistanceToEdge(NavMeshHit& hit)
{
    if (!CheckPlaced("DistanceToEdge"))
        return false;
    NavMesh* asset = SettingsAsset();
    if (asset == nullptr)
    {
        hit.Reset();
        return false;
    }
    return asset->FindClosestEdge(hit, ToVector(CrowdAgent().corridor.position), Crowd().getAgentFilter(m_CrowdHandle));
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit& hit)
{
    if (!CheckPlaced("Raycast"))
        return false;
    NavMesh* asset = SettingsAsset();
    if (asset == nullptr)
    {
        hit.Reset();
        return false;
    }
    return asset->Raycast(hit, ToVector(CrowdAgent().corridor.position), target, Crowd().getAgentFilter(m_CrowdHandle));
}

uint32_t NavMeshAgent::GetCurrentPolygonMask()
{
    const NavMeshCrowdAgent& agent = CrowdAgent();
    // An agent crossing a link is on the link's own polygon, so the traversal supplies the ref
    // there; otherwise the corridor's first polygon is the one underfoot.
    const NavPolyRef ref =
        agent.state == kCrowdAgentOnLink ? Crowd().getLinkTraversal(m_CrowdHandle).linkRef : agent.corridor.firstPoly();
    return Crowd().mainQuery()->getPolyFlags(ref);
}

// Walks the straight legs between the agent's known corners, casting a ray along each, until
// maxDistance is used up or a ray is blocked. True means something was hit, false that the way was
// clear or there was nothing to sample. Only the corners the crowd currently holds are covered,
// which may be less than the whole path.
bool NavMeshAgent::SamplePathPosition(uint32_t areaMask, float maxDistance, NavMeshHit& hit)
{
    if (!CheckPlaced("SamplePathPosition"))
        return false;
    NavMeshCrowd& crowd = Crowd();
    // A copy, so narrowing the mask for this query leaves the agent's own filter as it was.
    dtQueryFilter filter = crowd.getAgentFilter(m_CrowdHandle);
    filter.areaMask &= areaMask;
    const NavMeshCrowdAgent& agent = CrowdAgent();
    // Written as a negated comparison so that a NaN distance also ends here, along with zero and
    // negative ones.
    if (agent.cornerCount == 0 || !(maxDistance > 0.0f))
    {
        hit.position = ToVector(agent.position);
        hit.normal = Vector3f(0, 0, 0);
        hit.distance = 0;
        hit.mask = GetCurrentPolygonMask();
        hit.hit = 0;
        return false;
    }
    // Standing on a polygon the narrowed mask excludes is itself a hit, at distance 0.
    if (!crowd.mainQuery()->passesFilter(agent.corridor.firstPoly(), filter))
    {
        hit.position = ToVector(agent.corridor.position);
        hit.normal = Vector3f(0, 0, 0);
        hit.distance = 0;
        hit.mask = GetCurrentPolygonMask();
        hit.hit = 1;
        return true;
    }
    NavMesh* asset = SettingsAsset();
    if (asset == nullptr)
    {
        hit.Reset();
        return false;
    }
    Vector3f start = ToVector(agent.corridor.position);
    float travelled = 0;
    for (int i = 0; i < agent.cornerCount; ++i)
    {
        const Vector3f corner = ToVector(&agent.cornerPoints[i * 3]);
        // Each leg gets what the earlier ones left over. With maxDistance 5 and legs of 3 and 4,
        // the first is cast whole; the second has 2 remaining, so t is 2 / 4 = 0.5 and the ray
        // ends halfway along it.
        const float remaining = maxDistance - travelled;
        const float dx = corner.x - start.x, dy = corner.y - start.y, dz = corner.z - start.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const bool last = length >= remaining;
        Vector3f end = corner;
        if (last && length > 0.0f)
        {
            const float t = remaining / length;
            end = Vector3f(start.x + dx * t, start.y + dy * t, start.z + dz * t);
        }
        if (asset->Raycast(hit, start, end, filter))
        {
            // The ray measures from the start of its leg, so the earlier legs are added: a hit 1
            // into the second leg of the example reports 4.
            hit.distance += travelled;
            return true;
        }
        if (last)
        {
            hit.distance = maxDistance;
            return false;
        }
        start = end;
        travelled += length;
    }
    return false;
}

// Moves the agent by an offset from its crowd position, bypassing path following.
void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!CheckPlaced("Move"))
        return;
    const float* position = CrowdAgent().position;
    const Vector3f target(position[0] + offset.x, position[1] + offset.y, position[2] + offset.z);
    Crowd().moveAgent(m_CrowdHandle, &target.x);
    // The transform follows at once instead of waiting for UpdateTransform. The position is read
    // again because the crowd may have put the agent somewhere other than the target.
    if (GetUpdatePosition())
        if (Transform* transform = GetTransform())
            transform->MovePointTo(ToVector(CrowdAgent().position), Vector3f(0, -m_BaseOffset, 0));
}

// Sets only the flag; UpdateState passes the stop to the crowd on its next pass. With stopUpdates
// the velocity is zeroed as well, and the transform is no longer written: position through
// kUpdatePosition, rotation through kStoppedUpdates.
void NavMeshAgent::Stop(bool stopUpdates)
{
    if (!CheckPlaced("Stop"))
        return;
    SetStateFlag(kStopped, true);
    if (!stopUpdates)
        return;
    SetVelocity(Vector3f(0, 0, 0));
    SetStateFlag(kUpdatePosition, false);
    SetStateFlag(kStoppedUpdates, true);
}

// Rotation comes back by way of UpdateState, which clears kStoppedUpdates when kStopped is off. As
// that pass runs before the transforms, the same frame already turns the agent.
void NavMeshAgent::Resume()
{
    if (!CheckPlaced("Resume"))
        return;
    SetStateFlag(kStopped, false);
    SetUpdatePosition(true);
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (!CheckPlaced("CompleteOffMeshLink"))
        return;
    Crowd().releaseAgentLink(m_CrowdHandle);
}

void NavMeshAgent::SetLayerCost(unsigned int layer, float cost)
{
    if (!CheckPlaced("SetLayerCost"))
        return;
    // Layers are the 32 areas of the mask, so 31 is the highest index; the check keeps the cost
    // table from being indexed past its end.
    if (layer >= 32u)
    {
        ErrorString("Index out of bounds");
        return;
    }
    Crowd().setAreaCost(m_CrowdHandle, int(layer), cost);
}

float NavMeshAgent::GetLayerCost(unsigned int layer)
{
    if (!CheckPlaced("GetLayerCost"))
        return 0.0f;
    if (layer >= 32u)
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return Crowd().getAgentFilter(m_CrowdHandle).areaCost[layer];
}

// While a path is pending the corridor still ends at the old target, so the stored, already
// snapped destination is the better answer.
Vector3f NavMeshAgent::GetDestination()
{
    if (IsPlaced() && HasPath() && !PathPending())
        return ToVector(CrowdAgent().corridor.target);
    return m_Destination;
}

// Needs an accepted target as well as a crowd state that shows progress along it: on a link,
// waiting at one, or walking with at least one corner ahead.
bool NavMeshAgent::HasPath()
{
    if (!IsPlaced())
        return false;
    const NavMeshCrowdAgent& agent = CrowdAgent();
    if (m_LastTargetPolygon == NavPolyRef(-1))
        return false;
    return agent.state == kCrowdAgentOnLink || agent.state == kCrowdAgentAtLink ||
           (agent.state == kCrowdAgentWalking && agent.cornerCount > 0);
}

bool NavMeshAgent::PathPending()
{
    return IsPlaced() && CrowdAgent().pathPending != 0;
}

bool NavMeshAgent::IsPathStale()
{
    return IsPlaced() && CrowdAgent().corridor.isStale();
}

int NavMeshAgent::GetPathStatus()
{
    if (!IsPlaced())
        return kPathInvalid;
    const AgentCorridor& corridor = CrowdAgent().corridor;
    if (!corridor.isValid())
        return kPathInvalid;
    return corridor.isPartial() ? kPathPartial : kPathComplete;
}

// Copies at most kMaxPolygons polygons. On a longer corridor the list is cut short, while the end
// point and status still describe the whole corridor.
int NavMeshAgent::CopyPath(NavMeshPath& path)
{
    if (!IsPlaced())
    {
        path.polygonCount = 0;
        path.status = kPathInvalid;
        return kPathInvalid;
    }
    const AgentCorridor& corridor = CrowdAgent().corridor;
    const int count = std::min<int>(corridor.pathCount, NavMeshPath::kMaxPolygons);
    std::memcpy(path.polygons, corridor.path, sizeof(NavPolyRef) * size_t(count));
    path.polygonCount = count;
    path.start = ToVector(corridor.position);
    path.end = ToVector(corridor.target);
    path.status = GetPathStatus();
    return path.status;
}

Vector3f NavMeshAgent::GetPathEndPosition()
{
    return IsPlaced() ? ToVector(CrowdAgent().corridor.target) : m_Destination;
}

Vector3f NavMeshAgent::GetVelocity()
{
    return IsPlaced() ? ToVector(CrowdAgent().stepVelocity) : Vector3f(0, 0, 0);
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (IsPlaced())
        Crowd().setAgentVelocity(m_CrowdHandle, &velocity.x);
}

Vector3f NavMeshAgent::GetDesiredVelocity()
{
    return IsPlaced() ? ToVector(CrowdAgent().newVelocity) : Vector3f(0, 0, 0);
}

Vector3f NavMeshAgent::GetSteeringTarget()
{
    if (!IsPlaced())
    {
        Transform* transform = GetTransform();
        return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    }
    Vector3f target;
    Crowd().getSteeringTarget(m_CrowdHandle, &target.x);
    return target;
}

// Converts the crowd's feet position into the transform position that would put the feet there.
// This is what UpdateTransform would write, so it is useful when position updates are off.
Vector3f NavMeshAgent::GetNextPosition()
{
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return Vector3f(0, 0, 0);
    if (!IsPlaced())
        return transform->GetPosition();
    return transform->CalculatePositionForPoint(ToVector(CrowdAgent().position), Vector3f(0, -m_BaseOffset, 0));
}

void NavMeshAgent::SetNextPosition(const Vector3f& position)
{
    Transform* transform = GetTransform();
    if (!IsPlaced() || transform == nullptr)
        return;
    // The difference of the two points carries the rotation and scale of the transform. Upright,
    // at scale 1 and with a base offset of 1, it is (0, -1, 0), so a requested height of 5 puts
    // the feet at 4.
    const Vector3f offset = transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) - transform->GetPosition();
    const Vector3f feet = position + offset;
    Crowd().moveAgent(m_CrowdHandle, &feet.x);
}

bool NavMeshAgent::IsOnOffMeshLink()
{
    return IsPlaced() && CrowdAgent().state == kCrowdAgentOnLink;
}

// Leaves the crowd, moves the transform and joins again, so the agent is placed afresh at the new
// feet point without being walked there. It also works on an unplaced agent. False means no
// placement was made, though the transform has moved all the same.
bool NavMeshAgent::Warp(const Vector3f& position)
{
    RemoveFromCrowdSystem();
    if (Transform* transform = GetTransform())
        transform->SetPosition(position);
    AddToCrowdSystem();
    return IsPlaced();
}

// Acts only while the agent is on a link. Deactivating remembers the link's owner, and the next
// activation uses that id up; activating without a remembered owner goes to the link's polygon
// instead.
void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    const NavPolyRef link = Crowd().getLinkTraversal(m_CrowdHandle).linkRef;
    int32_t owner = 0;
    if (!activated)
    {
        uint32_t userId = 0;
        GetNavMeshManager().GetInternalNavMesh()->getOffMeshLinkUserId(link, userId);
        owner = int32_t(userId);
        m_DeactivatedLinkOwner = owner;
    }
    else
    {
        owner = m_DeactivatedLinkOwner;
        m_DeactivatedLinkOwner = 0;
    }
    Object* component = owner != 0 ? Object::FindLoadedObject(owner) : nullptr;
    // The id may belong to no loaded object, or to one of another class, so the class is tested
    // before the cast. Without an OffMeshLink component, access is switched on the polygon itself.
    if (component != nullptr && component->IsDerivedFrom(OffMeshLink::kClassID))
        static_cast<OffMeshLink*>(component)->SetActivated(activated);
    else if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshPolyAccess(link, activated);
}

// Writes data only when the ref is an off-mesh link, which lets GetNextOffMeshLinkData use the
// result as its test for one. The end points are left to the caller.
bool NavMeshAgent::FillOffMeshLinkData(OffMeshLinkData& data, NavPolyRef link)
{
    uint32_t userId = 0;
    uint16_t linkType = 0;
    int activated = 0;
    if (!GetNavMeshManager().GetInternalNavMesh()->getOffMeshLinkData(link, &userId, &linkType, &activated))
        return false;
    data.valid = 1;
    data.activated = activated;
    data.instanceID = int32_t(userId);
    data.linkType = linkType;
    return true;
}

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData& data)
{
    // Cleared first, so a false answer leaves no values from an earlier call.
    data = OffMeshLinkData{};
    if (!IsOnOffMeshLink())
        return false;
    const LinkTraversal& traversal = Crowd().getLinkTraversal(m_CrowdHandle);
    if (!FillOffMeshLinkData(data, traversal.linkRef))
        return false;
    data.start = ToVector(traversal.linkStart);
    data.end = ToVector(traversal.linkEnd);
    return true;
}

bool NavMeshAgent::GetNextOffMeshLinkData(OffMeshLinkData& data)
{
    data = OffMeshLinkData{};
    if (!IsPlaced())
        return false;
    const AgentCorridor& corridor = CrowdAgent().corridor;
    if (!corridor.isValid())
        return false;
    // Finds the first link ahead in the corridor. It starts at 1 because the end points are looked
    // up from the polygon before the link, which also gives the direction of crossing.
    for (int i = 1; i < corridor.pathCount; ++i)
    {
        if (!FillOffMeshLinkData(data, corridor.path[i]))
            continue;
        if (NavFailed(GetNavMeshManager().GetInternalNavMesh()->getOffMeshLinkEndPoints(corridor.path[i - 1], corridor.path[i],
                                                                                         &data.start.x, &data.end.x)))
        {
            data = OffMeshLinkData{};
            return false;
        }
        return true;
    }
    return false;
}

// Turns the flags into a stop or resume for the crowd, then renews the path if it was lost. Runs
// before UpdateTransform, which reads kStoppedUpdates as settled here.
void NavMeshAgent::UpdateState()
{
    if (!IsPlaced())
        return;
    NavMeshCrowd& crowd = Crowd();
    const float remaining = crowd.getRemainingDistance(m_CrowdHandle);
    // Strictly inside: an agent exactly at its stopping distance walks on.
    SetStateFlag(kWithinStoppingDistance, m_StoppingDistance > remaining && HasPath());
    if ((m_StateFlags & kStopped) == 0)
        SetStateFlag(kStoppedUpdates, false);
    if ((m_StateFlags & (kWithinStoppingDistance | kStopped)) != 0)
        crowd.stopAgent(m_CrowdHandle);
    else
        crowd.resumeAgent(m_CrowdHandle);

    // Only a destination given through SetDestination can be renewed; SetPath and ResetPath clear
    // the flag.
    if (!m_AutoRepath || (m_StateFlags & kHasRequestedDestination) == 0)
        return;
    const NavMeshCrowdAgent& agent = CrowdAgent();
    const AgentCorridor& corridor = agent.corridor;
    // A stale partial path is followed until at most one radius remains, and only then asked for
    // again. An invalid corridor is renewed at once, and an agent on a link is not disturbed for
    // staleness.
    const bool nearStaleEnd = !IsOnOffMeshLink() && corridor.isPartial() && corridor.isStale() && remaining <= agent.radius;
    if (!corridor.isValid() || nearStaleEnd)
    {
        // Clearing the polygon makes SetDestination send a full request; otherwise the same
        // polygon could lead to a mere adjustment. If the request fails, the flag stays set and a
        // later pass tries again.
        m_LastTargetPolygon = NavPolyRef(-1);
        SetDestination(m_RequestedDestination);
    }
}

void NavMeshAgent::UpdateTransform(float deltaTime)
{
    if (!IsPlaced())
        return;
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    uint32_t changed = 0;
    if (GetUpdatePosition())
    {
        // Position and rotation are both written silently, so that one message below covers the
        // two changes.
        transform->SetPositionWithoutNotification(
            transform->CalculatePositionForPoint(ToVector(CrowdAgent().position), Vector3f(0, -m_BaseOffset, 0)));
        changed |= kPositionChanged;
    }
    if (GetUpdateRotation() && (m_StateFlags & kStoppedUpdates) == 0)
    {
        UpdateRotation(deltaTime);
        changed |= kRotationChanged;
    }
    if (changed == 0)
        return;
    // The other components and the children hear of the move; the agents themselves do not.
    MessageRegistry& messages = GetMessageRegistry();
    // Without this the agent would take its own write-back for an outside move. Support is
    // switched off for the whole class, so it must be restored straight after sending.
    messages.SetMessageCallbackSupported(kClassID, kOnTransformChanged.messageID, false);
    transform->SendTransformChanged(changed);
    messages.SetMessageCallbackSupported(kClassID, kOnTransformChanged.messageID, true);
}

// Turns the yaw towards the planar velocity, by the shorter way and without overshooting. The
// caller has checked the transform.
void NavMeshAgent::UpdateRotation(float deltaTime)
{
    Transform* transform = GetTransform();
    // Infinity marks a yaw not yet known; it is then taken from the transform, so turning starts
    // from the present heading.
    if (m_CurrentYaw == kAgentInfinity)
    {
        Vector3f euler;
        QuaternionToEuler(transform->GetRotation(), euler);
        m_CurrentYaw = euler.y;
    }
    const float* v = CrowdAgent().velocity;
    const float speedSquared = v[0] * v[0] + v[2] * v[2];
    if (speedSquared > kMinimumTurningSpeedSquared)
    {
        const float target = std::atan2(v[0], v[2]);
        float d = target - m_CurrentYaw;
        // Brings the difference into 0 to two pi, then into half a turn either way. From yaw 3 to
        // target -3, d is -6, becomes about 0.28, and the agent turns a little forward instead of
        // almost fully round.
        d -= std::floor(d / kTwoPi) * kTwoPi;
        if (d > kPi)
            d -= kTwoPi;
        // The turn rate is the angular speed in radians, eased down as the heading closes in and
        // raised with speed. At 120 degrees a second the cap is about 2.09; with d at 0.5 and
        // speed 1 the rate is 0.5 * 2 = 1. The step is then held to d itself, so a long frame
        // cannot swing past the target.
        const float limit = std::min(m_AngularSpeed / 360.0f * kTwoPi, std::fabs(d) * (std::sqrt(speedSquared) + 1.0f));
        const float step = std::min(limit * deltaTime, std::fabs(d));
        m_CurrentYaw += d < 0.0f ? -step : step;
    }
    // Built from yaw alone, so pitch and roll on the transform are dropped while rotation updates
    // are on.
    transform->SetRotationWithoutNotification(
        Quaternionf(0.0f, std::sin(m_CurrentYaw * 0.5f), 0.0f, std::cos(m_CurrentYaw * 0.5f)));
}
