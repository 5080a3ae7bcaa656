#pragma once
// How the core and the other modules reach the 3D physics module's ray casts, and the segment
// helpers its batched queries use.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"

#include <cstdint>

class Ray;

// Seven 32-bit words; the first is the query's own and not read here.
struct RaycastSegment
{
    uint32_t user;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(RaycastSegment) == 28, "seven 32-bit words");

struct RaycastInterfaceHit
{
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID;
    // The collider's rigid body, or the collider itself when it has none.
    int bodyInstanceID;
};

struct RaycastBatchResult
{
    // Which segment of the batch hit.
    int segmentIndex;
    RaycastInterfaceHit hit;
};

class IRaycast
{
public:
    virtual ~IRaycast() {}
    // The nearest non-trigger hit of every segment, appended to results; the number appended.
    // With staticOnly only colliders without a moving body are hit. Safe to call from several
    // threads at once while the scene does not step.
    virtual int RaycastBatch(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastBatchResult>& results,
                             uint32_t layerMask, bool staticOnly)
    {
        return 0;
    }
    // The nearest hit along a unit-direction ray. Main thread only.
    virtual bool Raycast(const ::Ray& ray, float maxDistance, uint32_t layerMask, RaycastInterfaceHit& hit) { return false; }
};

IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* implementation);

// The smallest box holding every start and end point; an empty list gives the inverted box
// (+infinity minimum, -infinity maximum).
MinMaxAABB SegmentsBounds(const dynamic_array<RaycastSegment>& segments);
// Whether the segment's own box overlaps or touches any of the first count boxes.
bool SegmentOverlapsAnyBox(const RaycastSegment& segment, const AABB* boxes, int count);
