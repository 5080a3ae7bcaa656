#pragma once
// The crowd phases that gather what each agent might run into and choose its velocity round it:
// the grid rebuilt from the swept boxes, the neighbours and boundary walls of every agent of a
// slice, and the velocity sampling.

#include "Runtime/Navigation/Crowd/NavMeshCrowdAgent.h"

class AvoidanceSampler;
class dtNavMeshQuery;

// The grid of one update: agents first (id = position in the active list), then obstacles. The
// level extent (the largest x or z distance from the origin an agent can reach) bounds the cell
// size from below so that every cell fits the grid's 16 bits.
void rebuildCrowdGrid(CrowdGrid& grid, const CrowdFrameData& frame, float levelExtent);
void collectNeighbours(NavMeshCrowdAgent& agent, const CrowdFrameData& frame);
void updateNeighboursAndBoundaries(const CrowdSlice& slice, const CrowdFrameData& frame, const dtNavMeshQuery& query);
void computeAvoidance(const CrowdSlice& slice, const CrowdFrameData& frame, AvoidanceSampler& sampler);
