#pragma once
// A two-level segregated fit heap over one memory pool whose control block sits at the start of
// the pool: constant-time allocation and release with good-fit lists.
// On x86_64 the granule is 8 bytes (pointer width), so blocks below 256 bytes share the first
// size class in steps of 8 and 23 first-level classes reach 2^30 bytes; the control block and
// the pool bounds follow from those sizes.

#include <cstddef>

namespace Tlsf
{
typedef void* Handle;

enum
{
    kAlignSizeLog2 = 3,
    kAlignSize = 1 << kAlignSizeLog2,
    kSecondLevelCountLog2 = 5,
    kSecondLevelCount = 1 << kSecondLevelCountLog2,
    kFirstLevelMax = 30,
    kFirstLevelShift = kSecondLevelCountLog2 + kAlignSizeLog2,
    kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1,
    kSmallBlockSize = 1 << kFirstLevelShift
};

size_t ControlSize();
// Bytes of a pool that are not available to blocks: the control block and the block overhead.
size_t PoolOverhead();
size_t MinimumPoolSize();
size_t MaximumPoolSize();
size_t MinimumBlockSize();

// Null when the size is outside [MinimumPoolSize, MaximumPoolSize].
Handle CreateWithPool(void* memory, size_t bytes);
// Bytes of the single free block a new pool of `bytes` holds.
size_t InitialFreeBlockSize(size_t bytes);

void* Malloc(Handle tlsf, size_t size);
void Free(Handle tlsf, void* ptr);
// Grows in place into a free successor when possible, gives back a tail of 16 bytes or more
// when shrinking; otherwise moves. Null leaves the old block intact.
void* Realloc(Handle tlsf, void* ptr, size_t size);
size_t BlockSize(const void* ptr);

// Returns the number of inconsistencies found (0 for a sound heap).
int Check(Handle tlsf);
typedef void (*Walker)(void* ptr, size_t size, bool used, void* user);
void WalkPool(Handle tlsf, Walker walker, void* user);
// The default walker prints each block on the console.
void PrintBlock(void* ptr, size_t size, bool used, void* user);
}
