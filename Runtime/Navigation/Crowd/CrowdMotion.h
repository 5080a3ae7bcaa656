#pragma once
// The crowd phases that follow the corridors and move the agents: corners and shortcuts with the
// corridor check, the desired velocity with braking and separation, integration, the pushes that
// part overlapping agents, and the final placement on the mesh surface.

#include "Runtime/Navigation/Crowd/NavMeshCrowdAgent.h"

class dtNavMeshQuery;

float distanceToGoal(const NavMeshCrowdAgent& agent, float range);
void updateCornersAndShortcuts(const CrowdSlice& slice, const CrowdFrameData& frame, const dtNavMeshQuery& query);
void checkCorridorValid(NavMeshCrowdAgent& agent, const dtNavMeshQuery& query, const dtQueryFilter& filter);
void computeDesiredVelocities(const CrowdSlice& slice, const CrowdFrameData& frame, float dt);
void integrateVelocities(const CrowdSlice& slice, float dt);
void resolveCollisions(const CrowdFrameData& frame);
void moveAgentsOnSurface(const CrowdSlice& slice, const CrowdFrameData& frame, const dtNavMeshQuery& query, float dt);
float pathLengthThroughCorners(const float* point, const NavMeshCrowdAgent& agent);
