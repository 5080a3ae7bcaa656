#pragma once
// Map from engine texture ID to the API's native texture name, the same table as the object
// registry's instance-ID map. The process-wide map has no lock: the device's texture code uses it
// on the main thread. A bucket is the 32-bit key and the 32-bit native name (8 bytes).

#include "Runtime/Core/Containers/IntKeyOpenHashMap.h"

extern template class IntKeyOpenHashMap<int32_t, kMemGfxDevice>;

class TextureIDToNameMap : public IntKeyOpenHashMap<int32_t, kMemGfxDevice>
{
public:
    using IntKeyOpenHashMap::IntKeyOpenHashMap;

    // The device's names for the two steps of an insertion.
    void ResizeDelta(uint32_t delta = 1, uint32_t minBucketsWanted = 0) { GrowForInsert(delta, minBucketsWanted); }
    std::pair<iterator, bool> InsertNoResize(int32_t key, int32_t value) { return InsertNoGrow(key, value); }
};

// The device's one map, made on first use.
TextureIDToNameMap& GetTextureIDToNameMap();
