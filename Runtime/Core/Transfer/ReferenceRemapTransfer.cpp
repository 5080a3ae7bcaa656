/*
 * Manages the heap stack of accumulated meta flags that nested Transfer calls push and pop.
 */
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"

#include "Runtime/Core/Memory/MemoryManager.h"

ReferenceRemapTransfer::ReferenceRemapTransfer(TransferFlags flags, bool writeBack)
    : m_Flags(flags)
    , m_Reserved(0)
    , m_Functor(nullptr)
    , m_Stack(static_cast<TransferMetaFlags*>(VARAV_MALLOC(kMemTempAlloc, 4 * sizeof(TransferMetaFlags))))
    , m_StackSize(1)
    , m_StackCapacity(4)
    , m_CurrentMetaFlags(0)
    , m_WriteBack(writeBack)
{
    // This bottom entry must stay: PopMetaFlags reads the entry below the popped one, so the
    // outermost pop restores 0.
    m_Stack[0] = 0;
}

ReferenceRemapTransfer::~ReferenceRemapTransfer()
{
    VARAV_FREE(kMemTempAlloc, m_Stack);
}

void ReferenceRemapTransfer::GrowStack()
{
    m_StackCapacity *= 2;
    m_Stack = static_cast<TransferMetaFlags*>(
        VARAV_REALLOC(kMemTempAlloc, m_Stack, m_StackCapacity * sizeof(TransferMetaFlags)));
}
