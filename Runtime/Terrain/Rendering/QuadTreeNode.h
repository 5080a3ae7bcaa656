#pragma once
// One patch of a terrain renderer's level-of-detail tree, at the heightmap's patch index: its
// buffer while it is drawn, its draw record and this frame's choice. Children of (px, pz, L) are
// (2px, 2pz), (2px + 1, 2pz), (2px, 2pz + 1), (2px + 1, 2pz + 1) at L - 1; neighbours by direction
// 0 (px - 1), 1 (px + 1), 2 (pz + 1), 3 (pz - 1).

#include <cstdint>

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Terrain/Rendering/PatchDrawRecord.h"

class VBO;

enum QuadTreeNodeState
{
    // Covered by a coarser patch.
    kNodeNotDrawn = 0,
    // The children decide.
    kNodeSplit = 1,
    kNodeDrawn = 2
};

enum QuadTreeNodeFlags
{
    // Within the base-map distance: drawn with the splat passes, else with the base map.
    kNodeNear = 1,
    kNodeRebuildVertices = 2,
    kNodeRebuildIndices = 4
};

struct QuadTreeNode
{
    VBO* vertexBuffer = nullptr;
    PatchDrawRecord draw;
    int maskInUse = -1;
    float error = 0.0f;
    int state = kNodeNotDrawn;
    int lastState = kNodeNotDrawn;
    int x = 0;
    int z = 0;
    int level = 0;
    AABB worldBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    uint8_t flags = 0;
};
