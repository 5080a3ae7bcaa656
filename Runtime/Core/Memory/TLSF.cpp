#include "Runtime/Core/Memory/TLSF.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryPoisoning.h"

#include <cstdint>
#include <cstring>

namespace Tlsf
{
namespace
{
// A free block: the previous physical block's link lies in the last word of that block (valid
// only while it is free), then the size word. A used block keeps only those two words before the
// caller's bytes; the free-list links overlay the caller's bytes.
struct Block
{
    Block* prevPhysical;
    size_t size;
    Block* nextFree;
    Block* prevFree;
};

const size_t kFreeBit = 1;
const size_t kPrevFreeBit = 2;
const size_t kHeaderOverhead = sizeof(size_t);
const size_t kStartOffset = offsetof(Block, size) + sizeof(size_t);
const size_t kBlockSizeMin = sizeof(Block) - sizeof(Block*);
const size_t kBlockSizeMax = size_t(1) << kFirstLevelMax;

struct Control
{
    Block nullBlock;
    unsigned firstLevelMap;
    unsigned secondLevelMap[kFirstLevelCount];
    Block* blocks[kFirstLevelCount][kSecondLevelCount];
};

inline int Fls(size_t x)
{
    return x ? int(sizeof(unsigned long long) * 8 - 1 - __builtin_clzll((unsigned long long)x)) : -1;
}
inline int Ffs(unsigned x) { return x ? __builtin_ctz(x) : -1; }

inline size_t SizeOf(const Block* b) { return b->size & ~(kFreeBit | kPrevFreeBit); }
inline void SetSize(Block* b, size_t size) { b->size = size | (b->size & (kFreeBit | kPrevFreeBit)); }
inline bool IsLast(const Block* b) { return SizeOf(b) == 0; }
inline bool IsFree(const Block* b) { return b->size & kFreeBit; }
inline void SetFree(Block* b) { b->size |= kFreeBit; }
inline void SetUsed(Block* b) { b->size &= ~kFreeBit; }
inline bool IsPrevFree(const Block* b) { return b->size & kPrevFreeBit; }
inline void SetPrevFree(Block* b) { b->size |= kPrevFreeBit; }
inline void SetPrevUsed(Block* b) { b->size &= ~kPrevFreeBit; }

inline Block* FromPtr(const void* ptr) { return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(ptr)) - kStartOffset); }
inline void* ToPtr(const Block* b) { return const_cast<char*>(reinterpret_cast<const char*>(b)) + kStartOffset; }
inline Block* OffsetToBlock(const void* ptr, ptrdiff_t offset)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(ptr)) + offset);
}
inline Block* Next(const Block* b) { return OffsetToBlock(ToPtr(b), ptrdiff_t(SizeOf(b)) - ptrdiff_t(kHeaderOverhead)); }
inline Block* LinkNext(Block* b)
{
    Block* next = Next(b);
    next->prevPhysical = b;
    return next;
}
inline void MarkAsFree(Block* b)
{
    Block* next = LinkNext(b);
    SetPrevFree(next);
    SetFree(b);
}
inline void MarkAsUsed(Block* b)
{
    SetPrevUsed(Next(b));
    SetUsed(b);
}

// A free block's bytes between its list links and the next block's back link are nobody's; the
// links, the size words and the back link stay open for the heap itself.
inline void PoisonFreePayload(Block* b)
{
    const size_t size = SizeOf(b);
    if (size > 2 * sizeof(Block*) + sizeof(Block*))
        PoisonMemory(static_cast<char*>(ToPtr(b)) + 2 * sizeof(Block*), size - 3 * sizeof(Block*));
}
inline void UnpoisonPayload(Block* b)
{
    UnpoisonMemory(ToPtr(b), SizeOf(b));
}

inline size_t AlignUp(size_t x, size_t a) { return (x + (a - 1)) & ~(a - 1); }
inline size_t AlignDown(size_t x, size_t a) { return x - (x & (a - 1)); }

size_t AdjustRequest(size_t size)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    size_t aligned = AlignUp(size, kAlignSize);
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

void MappingInsert(size_t size, int* fl, int* sl)
{
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = int(size) / (kSmallBlockSize / kSecondLevelCount);
    }
    else
    {
        int f = Fls(size);
        *sl = int(size >> (f - kSecondLevelCountLog2)) ^ (1 << kSecondLevelCountLog2);
        *fl = f - (kFirstLevelShift - 1);
    }
}

// Rounds up to the next list boundary so any block of the found list fits.
void MappingSearch(size_t size, int* fl, int* sl)
{
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (Fls(size) - kSecondLevelCountLog2)) - 1;
    MappingInsert(size, fl, sl);
}

Block* SearchSuitable(Control* c, int* fli, int* sli)
{
    int fl = *fli, sl = *sli;
    if (fl >= kFirstLevelCount)
        return nullptr;
    unsigned slMap = c->secondLevelMap[fl] & (~0u << sl);
    if (!slMap)
    {
        unsigned flMap = fl + 1 < 32 ? c->firstLevelMap & (~0u << (fl + 1)) : 0;
        if (!flMap)
            return nullptr;
        fl = Ffs(flMap);
        *fli = fl;
        slMap = c->secondLevelMap[fl];
    }
    sl = Ffs(slMap);
    *sli = sl;
    return c->blocks[fl][sl];
}

void RemoveFree(Control* c, Block* b, int fl, int sl)
{
    Block* prev = b->prevFree;
    Block* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (c->blocks[fl][sl] == b)
    {
        c->blocks[fl][sl] = next;
        if (next == &c->nullBlock)
        {
            c->secondLevelMap[fl] &= ~(1u << sl);
            if (!c->secondLevelMap[fl])
                c->firstLevelMap &= ~(1u << fl);
        }
    }
}

void InsertFree(Control* c, Block* b, int fl, int sl)
{
    Block* current = c->blocks[fl][sl];
    b->nextFree = current;
    b->prevFree = &c->nullBlock;
    current->prevFree = b;
    c->blocks[fl][sl] = b;
    c->firstLevelMap |= 1u << fl;
    c->secondLevelMap[fl] |= 1u << sl;
}

void Remove(Control* c, Block* b)
{
    int fl, sl;
    MappingInsert(SizeOf(b), &fl, &sl);
    RemoveFree(c, b, fl, sl);
}

void Insert(Control* c, Block* b)
{
    int fl, sl;
    MappingInsert(SizeOf(b), &fl, &sl);
    InsertFree(c, b, fl, sl);
}

bool CanSplit(const Block* b, size_t size)
{
    return SizeOf(b) >= sizeof(Block) + size;
}

Block* Split(Block* b, size_t size)
{
    Block* remaining = OffsetToBlock(ToPtr(b), ptrdiff_t(size) - ptrdiff_t(kHeaderOverhead));
    const size_t remainSize = SizeOf(b) - (size + kHeaderOverhead);
    remaining->size = 0;
    SetSize(remaining, remainSize);
    SetSize(b, size);
    MarkAsFree(remaining);
    return remaining;
}

Block* Absorb(Block* prev, Block* b)
{
    prev->size += SizeOf(b) + kHeaderOverhead;
    LinkNext(prev);
    return prev;
}

Block* MergePrev(Control* c, Block* b)
{
    if (IsPrevFree(b))
    {
        Block* prev = b->prevPhysical;
        Remove(c, prev);
        b = Absorb(prev, b);
    }
    return b;
}

Block* MergeNext(Control* c, Block* b)
{
    Block* next = Next(b);
    if (IsFree(next))
    {
        Remove(c, next);
        b = Absorb(b, next);
    }
    return b;
}

void TrimFree(Control* c, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* remaining = Split(b, size);
        LinkNext(b);
        SetPrevFree(remaining);
        Insert(c, remaining);
        PoisonFreePayload(remaining);
    }
}

void TrimUsed(Control* c, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* remaining = Split(b, size);
        SetPrevUsed(remaining);
        remaining = MergeNext(c, remaining);
        Insert(c, remaining);
        PoisonFreePayload(remaining);
    }
}

Block* LocateFree(Control* c, size_t size)
{
    int fl = 0, sl = 0;
    if (size == 0)
        return nullptr;
    MappingSearch(size, &fl, &sl);
    Block* b = SearchSuitable(c, &fl, &sl);
    if (b == nullptr || b == &c->nullBlock)
        return nullptr;
    RemoveFree(c, b, fl, sl);
    return b;
}

void* PrepareUsed(Control* c, Block* b, size_t size)
{
    if (b == nullptr)
        return nullptr;
    UnpoisonPayload(b);
    TrimFree(c, b, size);
    MarkAsUsed(b);
    return ToPtr(b);
}

inline Control* ToControl(Handle h) { return static_cast<Control*>(h); }
inline Block* FirstBlock(Handle h)
{
    return OffsetToBlock(static_cast<char*>(h) + sizeof(Control), -ptrdiff_t(kHeaderOverhead));
}
}

size_t ControlSize() { return sizeof(Control); }
size_t PoolOverhead() { return sizeof(Control) + 2 * kHeaderOverhead; }
size_t MinimumPoolSize() { return PoolOverhead() + kBlockSizeMin; }
size_t MaximumPoolSize() { return PoolOverhead() + kBlockSizeMax; }
size_t MinimumBlockSize() { return kBlockSizeMin; }

size_t InitialFreeBlockSize(size_t bytes)
{
    return AlignDown(AlignDown(bytes, kAlignSize) - PoolOverhead(), kAlignSize);
}

Handle CreateWithPool(void* memory, size_t bytes)
{
    bytes = AlignDown(bytes, kAlignSize);
    if (memory == nullptr || bytes < MinimumPoolSize() || bytes > MaximumPoolSize())
        return nullptr;
    if (reinterpret_cast<uintptr_t>(memory) % kAlignSize != 0)
        return nullptr;

    Control* c = static_cast<Control*>(memory);
    c->nullBlock.nextFree = &c->nullBlock;
    c->nullBlock.prevFree = &c->nullBlock;
    c->firstLevelMap = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        c->secondLevelMap[i] = 0;
        for (int j = 0; j < kSecondLevelCount; ++j)
            c->blocks[i][j] = &c->nullBlock;
    }

    Block* b = FirstBlock(memory);
    b->size = 0;
    SetSize(b, InitialFreeBlockSize(bytes));
    SetFree(b);
    SetPrevUsed(b);
    Insert(c, b);
    PoisonFreePayload(b);

    Block* sentinel = LinkNext(b);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return memory;
}

void* Malloc(Handle tlsf, size_t size)
{
    Control* c = ToControl(tlsf);
    const size_t adjusted = AdjustRequest(size);
    return PrepareUsed(c, LocateFree(c, adjusted), adjusted);
}

void Free(Handle tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* c = ToControl(tlsf);
    Block* b = FromPtr(ptr);
    MarkAsFree(b);
    b = MergePrev(c, b);
    b = MergeNext(c, b);
    Insert(c, b);
    PoisonFreePayload(b);
}

void* Realloc(Handle tlsf, void* ptr, size_t size)
{
    Control* c = ToControl(tlsf);
    if (ptr != nullptr && size == 0)
    {
        Free(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return Malloc(tlsf, size);

    Block* b = FromPtr(ptr);
    Block* next = Next(b);
    const size_t current = SizeOf(b);
    const size_t combined = current + SizeOf(next) + kHeaderOverhead;
    const size_t adjusted = AdjustRequest(size);
    if (adjusted == 0)
        return nullptr;

    if (adjusted > current && (!IsFree(next) || adjusted > combined))
    {
        void* moved = Malloc(tlsf, size);
        if (moved != nullptr)
        {
            std::memcpy(moved, ptr, current < size ? current : size);
            Free(tlsf, ptr);
        }
        return moved;
    }
    if (adjusted > current)
    {
        UnpoisonPayload(next);
        MergeNext(c, b);
        MarkAsUsed(b);
    }
    TrimUsed(c, b, adjusted);
    return ptr;
}

size_t BlockSize(const void* ptr)
{
    return ptr ? SizeOf(FromPtr(ptr)) : 0;
}

int Check(Handle tlsf)
{
    Control* c = ToControl(tlsf);
    int problems = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        for (int j = 0; j < kSecondLevelCount; ++j)
        {
            const bool flBit = c->firstLevelMap & (1u << i);
            const bool slBit = c->secondLevelMap[i] & (1u << j);
            Block* b = c->blocks[i][j];
            if (!flBit && c->secondLevelMap[i])
                ++problems;
            if (!slBit && b != &c->nullBlock)
                ++problems;
            if (slBit && b == &c->nullBlock)
                ++problems;
            for (; b != &c->nullBlock; b = b->nextFree)
            {
                int fl, sl;
                if (!IsFree(b) || IsPrevFree(b) || IsFree(Next(b)) || !IsPrevFree(Next(b)) ||
                    SizeOf(b) < kBlockSizeMin)
                    ++problems;
                MappingInsert(SizeOf(b), &fl, &sl);
                if (fl != i || sl != j)
                    ++problems;
            }
        }
    }
    return problems;
}

void WalkPool(Handle tlsf, Walker walker, void* user)
{
    if (walker == nullptr)
        walker = PrintBlock;
    for (Block* b = FirstBlock(tlsf); b != nullptr && !IsLast(b); b = Next(b))
        walker(ToPtr(b), SizeOf(b), !IsFree(b), user);
}

void PrintBlock(void* ptr, size_t size, bool used, void* user)
{
    ConsolePrintf("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", unsigned(size), static_cast<void*>(FromPtr(ptr)));
}
}
