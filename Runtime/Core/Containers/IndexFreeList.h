#pragma once
// Hands out small positive integer indices and takes them back, last freed first reused. Index 0
// is never handed out, so callers may use it as "none". Takes no lock.

#include "Runtime/Core/Containers/LabelledGrowableArray.h"

#include <cstdint>

class IndexFreeList
{
public:
    IndexFreeList();

    // Forgets every index handed out; the next Allocate answers 1.
    void Init();
    int32_t Allocate();
    // Indices never handed out (0 included) are ignored: a stray index would overwrite the list.
    void Free(int32_t index);

private:
    // For a free index, the next free index; the last entry is the first never used.
    LabelledGrowableArray<int32_t> m_Links;
    int32_t m_NextFree;
};
