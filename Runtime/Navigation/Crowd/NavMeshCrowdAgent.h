#pragma once
// The crowd's records as far as the neighbour, wall and avoidance phases read them: the agent,
// the moving obstacle, one frame's shared data and a slice of the active agents.

#include "Runtime/Navigation/Crowd/AgentBoundary.h"
#include "Runtime/Navigation/Crowd/AgentCorridor.h"
#include "Runtime/Navigation/Crowd/AvoidanceSampler.h"
#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

class CrowdGrid;
struct dtQueryFilter;

enum CrowdAgentState : uint8_t
{
    kCrowdAgentIdle = 0,
    kCrowdAgentWalking = 1,
    kCrowdAgentOnLink = 2,
    kCrowdAgentAtLink = 3
};

constexpr uint8_t kCrowdUpdateAvoidance = 1;
constexpr uint8_t kCrowdUpdateAutoTraverse = 2;
constexpr uint8_t kCrowdUpdateAutoBraking = 4;

struct CrowdNeighbour
{
    int32_t id;
    float time;
};

struct NavMeshCrowdAgent
{
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;

    AgentCorridor corridor;
    AgentBoundary boundary;
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    // Neighbours of a lower priority are passed over.
    int32_t priority = 0;
    uint8_t updateFlags = kCrowdUpdateAvoidance;
    uint8_t avoidancePreset = 0;
    uint32_t areaMask = 0xFFFFFFFFu;
    CrowdNeighbour neighbours[kMaxNeighbours];
    int32_t neighbourCount = 0;
    NavPolyRef cornerRefs[kMaxCorners];
    float cornerPoints[kMaxCorners * 3];
    uint8_t cornerFlags[kMaxCorners];
    int32_t cornerCount = 0;
    float position[3] = {0, 0, 0};
    float collisionDisplacement[3] = {0, 0, 0};
    float desiredVelocity[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float newVelocity[3] = {0, 0, 0};
    float stepVelocity[3] = {0, 0, 0};
    float remainingDistance = -1.0f;
    float refineTimer = 0.0f;
    float desiredSpeed = 0.0f;
    uint8_t state = kCrowdAgentIdle;
    uint8_t active = 0;
    uint8_t stopped = 0;
    uint8_t braking = 0;
    uint8_t pathPending = 0;
};

// A moving obstacle: a vertical cylinder standing on its position.
struct CrowdObstacle
{
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float radius = 0.0f;
    float height = 0.0f;
};

// An agent's crossing of an off-mesh link; elapsed and length are planar distances.
struct LinkTraversal
{
    float startPoint[3] = {0, 0, 0};
    float linkStart[3] = {0, 0, 0};
    float linkEnd[3] = {0, 0, 0};
    NavPolyRef linkRef = 0;
    float elapsed = 0.0f;
    float length = 0.0f;
};

struct CrowdFrameData
{
    const AvoidancePreset* presets;
    CrowdGrid* grid;
    const dtQueryFilter* filters;
    NavMeshCrowdAgent* agents;
    const CrowdObstacle* obstacles;
    const int32_t* activeAgents;
    const int32_t* activeObstacles;
    int32_t activeAgentCount;
    int32_t activeObstacleCount;
};

struct CrowdSlice
{
    NavMeshCrowdAgent* agents;
    LinkTraversal* linkTraversals;
    const int32_t* first;
    int32_t count;
};
