#pragma once
// A fuzz input as the memory blocks a serialized file is opened from.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"

struct FuzzMemoryBlocks
{
    static constexpr size_t kMaximumBlocks = 64;

    // Copied so that the blocks are exactly the input's bytes, with nothing after them. False for
    // an input of more blocks than the targets take.
    bool Take(const uint8_t* data, size_t size)
    {
        bytes.assign(data, data + size);
        const size_t count = (size + kSerializedFileMemoryBlockSize - 1) / kSerializedFileMemoryBlockSize;
        if (count > kMaximumBlocks)
            return false;
        for (size_t i = 0; i < count; ++i)
            blocks[i] = bytes.data() + i * kSerializedFileMemoryBlockSize;
        return true;
    }

    std::vector<uint8_t> bytes;
    uint8_t* blocks[kMaximumBlocks] = {};
};
