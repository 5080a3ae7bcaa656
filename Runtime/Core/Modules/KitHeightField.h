#pragma once
// What the terrain hands the physics module to make, reload or update a kit height field
// (IPhysics::CreateKitHeightField). Each sample is one 32-bit word: bits 0-15 the height sample,
// bits 16-22 the material index, bit 23 the tessellation flag, bits 24-30 the material index again.
//
// With target null a new field is made from the whole description and returned. With a target
// the field's samples are replaced in place and the target returned: the rectangle of rowCount
// rows from firstRow and columnCount columns from firstColumn (the whole field for a reload, with
// firstRow and firstColumn 0), the words row by row, rowStride bytes apart.

#include <cstdint>

struct KitHeightFieldDesc
{
    void* target = nullptr;
    uint32_t firstRow = 0;
    uint32_t firstColumn = 0;
    uint32_t rowCount = 0;
    uint32_t columnCount = 0;
    // 1: the 32-bit word above.
    uint32_t sampleFormat = 1;
    uint32_t sampleStride = 4;
    uint32_t rowStride = 0;
    const uint32_t* samples = nullptr;
    float verticalExtent = 0.0f;
    float thickness = 0.0f;
    float convexEdgeThreshold = 4.0f;
    uint32_t flags = 0;
};

// The word of one sample with the material index taken to its low 7 bits.
inline uint32_t KitHeightFieldWord(int sample, int materialIndex)
{
    const uint32_t m = static_cast<uint32_t>(materialIndex) & 0x7Fu;
    return (m * 0x01010000u + static_cast<uint32_t>(sample)) | 0x00800000u;
}
