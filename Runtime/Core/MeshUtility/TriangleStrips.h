#pragma once
// Conversions between triangle lists and triangle strips. Strip triangle i is (s[i], s[i+1], s[i+2])
// for even i and (s[i+1], s[i], s[i+2]) for odd i, so every triangle keeps one winding; a triangle
// with two equal indices is degenerate and draws nothing.

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// One strip with every input triangle in its winding, separate strips joined by degenerate
// triangles. False (and out empty) for an empty list and for a mesh in which an edge is shared by
// more than two triangles. A count that is not a multiple of 3 ignores the trailing indices.
bool Stripify(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& out);

int CountTrianglesInStrip16(const uint16_t* strip, int count);
int CountTrianglesInStrip32(const uint32_t* strip, int count);
// The output holds 3 x the strip's triangle count.
void DestripifyIndices16(const uint16_t* strip, int count, uint16_t* out);
void DestripifyIndices32(const uint32_t* strip, int count, uint32_t* out);
void DestripifyIndices16To32(const uint16_t* strip, int count, uint32_t* out);
void AppendStripAsTriangles16(const uint16_t* strip, int count, dynamic_array<uint32_t>& out);
void AppendStripAsTriangles32(const uint32_t* strip, int count, dynamic_array<uint32_t>& out);
