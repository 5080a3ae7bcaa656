#pragma once
// How one terrain patch's buffer is drawn, as the patch meshes fill it: the strip's index range and
// topology, the vertex range, and the patch's box in terrain-local coordinates.

#include <cstdint>

#include "Runtime/Core/Geometry/AABB.h"

struct PatchDrawRecord
{
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    int topology = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
};
