#pragma once
// The component that walks its game object on the level's navigation mesh. While enabled it is
// registered with the navigation manager; while a mesh is loaded (and the player runs) it owns one
// agent of the crowd, placed at the transform's feet point: the local point (0, -base offset, 0).
// Settings are clamped whenever they reach the crowd. Main thread only.

#include <cstdint>
#include <string>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/Mesh/NavMeshTypes.h"
#include "Runtime/Navigation/NavMeshCylinder.h"
#include "Runtime/Serialize/StoredValueCheck.h"

struct AgentParamBlock;
struct NavMeshCrowdAgent;
struct NavMeshHit;
struct NavMeshPath;
struct OffMeshLinkData;
class Transform;

class NavMeshAgent : public Behaviour
{
    DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour, 195)
public:
    // State bits.
    enum : uint8_t
    {
        kUpdatePosition = 1,
        kUpdateRotation = 2,
        kWithinStoppingDistance = 4,
        kStopped = 8,
        kStoppedUpdates = 16,
        kHasRequestedDestination = 32
    };
    static constexpr float kMinimumSize = kNavMeshCylinderMinimumSize;
    static constexpr float kMaximumSpeed = 1.0e15f;
    static constexpr int kHighestAvoidancePreset = 4;

    NavMeshAgent(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Placement, used by the navigation manager.
    void AddToCrowdSystem();
    void RemoveFromCrowdSystem();
    void OnNavMeshAdded();
    void OnNavMeshChanged();
    void OnTransformChanged(int changeMask);
    NavPolyRef GetCurrentLinkReference() const;
    void SetCurrentLinkReference(NavPolyRef ref);

    bool IsPlaced() const { return m_CrowdHandle != -1; }
    int32_t GetCrowdHandle() const { return m_CrowdHandle; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    uint8_t GetStateFlags() const { return m_StateFlags; }
    NavPolyRef GetLastTargetPolygon() const { return m_LastTargetPolygon; }
    const Vector3f& GetDestinationPoint() const { return m_Destination; }
    const Vector3f& GetRequestedDestination() const { return m_RequestedDestination; }
    float GetCurrentYaw() const { return m_CurrentYaw; }

    // The block the crowd gets: sizes scaled by the lossy scale, the priority turned round and the
    // avoidance preset held to the crowd's five.
    void FillParamBlock(AgentParamBlock& block);
    // Clamps and, when placed, hands the crowd a fresh block.
    void UpdateActiveAgentParameters();
    Vector3f GetFeetPoint();

    // Paths, stops and queries. The guarded ones log "\"<name>\" can only be called on an active
    // agent that has been placed on a NavMesh." and answer their neutral value when unplaced.
    bool SetDestination(const Vector3f& point);
    float GetRemainingDistance();
    int CalculatePolygonPath(const Vector3f& target, NavMeshPath& path);
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    bool DistanceToEdge(NavMeshHit& hit);
    bool Raycast(const Vector3f& target, NavMeshHit& hit);
    bool SamplePathPosition(uint32_t areaMask, float maxDistance, NavMeshHit& hit);
    void Move(const Vector3f& offset);
    void Stop(bool stopUpdates);
    void Resume();
    void CompleteOffMeshLink();
    void SetLayerCost(unsigned int layer, float cost);
    float GetLayerCost(unsigned int layer);

    Vector3f GetDestination();
    bool HasPath();
    bool PathPending();
    bool IsPathStale();
    int GetPathStatus();
    int CopyPath(NavMeshPath& path);
    // Unplaced: the stored destination, the last one a request snapped to.
    Vector3f GetPathEndPosition();
    Vector3f GetVelocity();
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity();
    Vector3f GetSteeringTarget();
    Vector3f GetNextPosition();
    void SetNextPosition(const Vector3f& position);
    bool IsOnOffMeshLink();
    bool Warp(const Vector3f& position);
    void ActivateCurrentOffMeshLink(bool activated);
    bool GetCurrentOffMeshLinkData(OffMeshLinkData& data);
    bool GetNextOffMeshLinkData(OffMeshLinkData& data);

    // The manager's two passes of each frame: every agent's stop and re-path decision, then every
    // agent's transform.
    void UpdateState();
    void UpdateTransform(float deltaTime);

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float angularSpeed);
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetAvoidancePriority(int priority);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int type);
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool autoTraverse);
    bool GetAutoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool autoBraking);
    bool GetAutoRepath() const { return m_AutoRepath; }
    void SetAutoRepath(bool autoRepath) { m_AutoRepath = autoRepath; }
    uint32_t GetWalkableMask() const { return m_WalkableMask; }
    void SetWalkableMask(uint32_t mask);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance) { m_StoppingDistance = distance; }
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetBaseOffset(float offset);
    bool GetUpdatePosition() const { return (m_StateFlags & kUpdatePosition) != 0; }
    void SetUpdatePosition(bool update);
    bool GetUpdateRotation() const { return (m_StateFlags & kUpdateRotation) != 0; }
    void SetUpdateRotation(bool update);

private:
    // Notes the file for the agent's lines; its stored sizes and speeds are held to its table of
    // stored ranges (NavMeshAgent.cpp) as they are read.
    void CheckStoredValues();
    // " (the NavMeshAgent of game object '<name>' in '<file>')", for the lines that name the agent.
    std::string Naming();
    bool CheckPlaced(const char* operation);
    NavMeshCrowdAgent& CrowdAgent();
    Transform* GetTransform();
    bool FillOffMeshLinkData(OffMeshLinkData& data, NavPolyRef link);
    uint32_t GetCurrentPolygonMask();
    void UpdateRotation(float deltaTime);
    void SetStateFlag(uint8_t flag, bool on) { m_StateFlags = uint8_t(on ? m_StateFlags | flag : m_StateFlags & ~flag); }

    Vector3f m_Destination;
    Vector3f m_RequestedDestination;
    float m_Radius;
    float m_Speed;
    float m_Acceleration;
    float m_AngularSpeed;
    float m_StoppingDistance;
    float m_Height;
    float m_BaseOffset;
    float m_CurrentYaw;
    int32_t m_CrowdHandle = -1;
    int32_t m_DeactivatedLinkOwner = 0;
    int m_ManagerIndex = -1;
    NavPolyRef m_LastTargetPolygon = NavPolyRef(-1);
    int32_t m_AvoidancePriority;
    uint32_t m_WalkableMask;
    int32_t m_ObstacleAvoidanceType;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    uint8_t m_StateFlags = 0;
    // What the stored form held out of range, told of once the agent wakes.
    StoredValueCheck m_StoredValues;
};
