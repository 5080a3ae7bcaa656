#pragma once
// How the core and the other modules reach the 3D physics module's ray casts, and the segment
// helpers its batched queries use.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"

#include <cstdint>

class IRaycast
{
public:
    virtual ~IRaycast() {}
};

IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* implementation);

// Seven 32-bit words; the first is the query's own and not read here.
struct RaycastSegment
{
    uint32_t user;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(RaycastSegment) == 28, "seven 32-bit words");

// The smallest box holding every start and end point; an empty list gives the inverted box
// (+infinity minimum, -infinity maximum).
MinMaxAABB SegmentsBounds(const dynamic_array<RaycastSegment>& segments);
// Whether the segment's own box overlaps or touches any of the first count boxes.
bool SegmentOverlapsAnyBox(const RaycastSegment& segment, const AABB* boxes, int count);
