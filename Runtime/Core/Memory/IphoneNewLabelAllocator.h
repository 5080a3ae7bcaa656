#pragma once
// Serves plain operator new straight from the system heap, keeping no accounting. The system
// heap cannot answer "is this mine" for foreign or interior pointers (malloc_usable_size is
// undefined there), so ownership is kept in a bitmap of the blocks handed out.

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/OwnershipBitmap.h"
#include "Runtime/Core/Threads/Mutex.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    IphoneNewLabelAllocator() : BaseAllocator("IOS new_delete") {}
    ~IphoneNewLabelAllocator() override;

    // The system heap aligns to 16; larger alignments are honoured with an aligned system block.
    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;

    size_t GetSystemPtrSize(const void* ptr) const;

private:
    bool Register(const void* ptr);

    OwnershipBitmap m_Bitmap;
    mutable Mutex m_Mutex;
};
