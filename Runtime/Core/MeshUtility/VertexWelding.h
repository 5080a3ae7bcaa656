#pragma once
// Merges vertices whose positions are exactly equal, so that shared corners become shared
// vertices before a mesh goes to the physics kit.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"

#include <cstdint>

enum
{
    // 16-bit indices and remap entries address at most this many vertices.
    kMaxWeldableVertices = 65536
};

// True when at least one vertex was merged: positions are compacted in place (first occurrences
// keep their order), each index is rewritten and remap[i] is the new index of incoming vertex i.
// False when every position is unique (positions and indices unchanged, remap the identity), and
// also when there are more vertices than 16-bit indices can address or an index names no vertex:
// then nothing is changed at all.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
