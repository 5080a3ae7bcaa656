#pragma once
// The header in front of every block of the default and heap allocators: inside memory of
// size + alignment + kAllocationHeaderExtra bytes come `pad` bytes (so the caller's pointer is a
// multiple of the alignment), then the header word (size x 2, plus 1 when pad is not 0), then
// the caller's bytes; when pad is not 0 the word before the header word holds pad.
// The words are pointer-wide, so sizes beyond 4 GB keep working on x86_64.

#include <cstddef>
#include <cstdint>

namespace AllocationHeader
{
typedef size_t Word;
enum : size_t
{
    kWordSize = sizeof(Word),
    kAllocationHeaderExtra = kWordSize - 1,
    // Accounted per block on top of the requested size, whatever the alignment.
    kBookkeepingPerBlock = 16 + kAllocationHeaderExtra
};

inline size_t RequestSize(size_t size, int alignment)
{
    return size + size_t(alignment) + kAllocationHeaderExtra;
}

// For moving a block: also room for the old bytes at their old offset, which lies further in
// when the block was made with a larger alignment than it is moved with.
inline size_t ReallocateRequestSize(size_t size, int alignment, size_t oldPad, size_t oldSize)
{
    const size_t keep = oldPad + kWordSize + (oldSize < size ? oldSize : size);
    const size_t request = RequestSize(size, alignment);
    return request > keep ? request : keep;
}

inline size_t PadFor(const void* start, int alignment)
{
    return (size_t(0) - reinterpret_cast<uintptr_t>(start) - kWordSize) & size_t(alignment - 1);
}

inline void* Write(void* start, size_t size, int alignment)
{
    char* s = static_cast<char*>(start);
    const size_t pad = PadFor(start, alignment);
    Word* header = reinterpret_cast<Word*>(s + pad);
    if (pad != 0)
        header[-1] = pad;
    header[0] = size * 2 + (pad != 0 ? 1 : 0);
    return header + 1;
}

inline Word HeaderWord(const void* ptr)
{
    return reinterpret_cast<const Word*>(ptr)[-1];
}

inline size_t GetSize(const void* ptr)
{
    return HeaderWord(ptr) >> 1;
}

inline size_t GetPad(const void* ptr)
{
    return (HeaderWord(ptr) & 1) ? reinterpret_cast<const Word*>(ptr)[-2] : 0;
}

inline void* GetStart(const void* ptr)
{
    return const_cast<char*>(static_cast<const char*>(ptr)) - kWordSize - GetPad(ptr);
}
}
