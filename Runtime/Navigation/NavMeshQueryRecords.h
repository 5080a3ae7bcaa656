#pragma once
// The records the scene and agent queries hand to scripts: a hit on or near the surface, one
// computed path of polygons, and an off-mesh link's description. Their layouts are what the
// managed structures mirror.

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

struct NavMeshHit
{
    Vector3f position;
    Vector3f normal;
    float distance;
    // The polygon flags of the polygon concerned.
    uint32_t mask;
    int32_t hit;

    // The no-hit state: every query that finds nothing leaves the record so.
    void Reset();
};

enum NavMeshPathStatus
{
    kPathComplete = 0,
    kPathPartial = 1,
    kPathInvalid = 2
};

// One computed path. The polygon array is left as it is on construction; only the first
// polygonCount entries are ever read.
struct NavMeshPath
{
    static constexpr int kMaxPolygons = 256;

    uint32_t changeCounter = 0;
    int32_t status = kPathInvalid;
    NavPolyRef polygons[kMaxPolygons];
    int32_t polygonCount = 0;
    Vector3f start{0, 0, 0};
    Vector3f end{0, 0, 0};
};

struct OffMeshLinkData
{
    int32_t valid;
    int32_t activated;
    int32_t instanceID;
    int32_t linkType;
    Vector3f start;
    Vector3f end;
};
