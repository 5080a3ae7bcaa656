#pragma once
// The index strips of a terrain patch, one per edge mask, shared by every patch of every terrain.
// Mask bit d set means side d needs no stitching (side 0 x = 0, 1 x = 16, 2 z = 16, 3 z = 0, in
// patch vertices, vertex x * 17 + z); a stitched side uses only its even vertices, so that its
// edge matches a neighbour one level coarser. All triangles wind (x, z) -> (x, z + 1) ->
// (x + 1, z + 1).
//
// The cache's 16 slots are made at engine start-up and freed at shutdown; a slot is filled the
// first time its mask is asked for and kept. Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

enum { kPatchEdgeMaskCount = 16 };

void CreatePatchStripCache();
void DestroyPatchStripCache();

// The strip of a mask (0..15); null with count 0 when the cache is not made or the mask's
// triangles give no single strip.
const uint16_t* GetPatchStrip(int edgeMask, int& count);

// The mask's triangle list, three vertex indices a triangle, before it becomes a strip.
void BuildPatchTriangleList(int edgeMask, dynamic_array<uint32_t>& triangles);
