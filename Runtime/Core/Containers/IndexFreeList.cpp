/*
 * Free indices form a chain through m_Links, headed by m_NextFree.
 */
#include "Runtime/Core/Containers/IndexFreeList.h"

IndexFreeList::IndexFreeList() : m_Links(kMemDynamicArray), m_NextFree(1)
{
    Init();
}

void IndexFreeList::Init()
{
    m_Links.Release();
    m_Links.PushBack(2);
    m_NextFree = 1;
}

int32_t IndexFreeList::Allocate()
{
    // A head equal to the size was never used, so its link is added first: after Init, 1 gets link
    // 2.
    if (size_t(m_NextFree) == m_Links.Size())
        m_Links.PushBack(m_NextFree + 1);
    const int32_t index = m_NextFree;
    m_NextFree = m_Links[size_t(index)];
    return index;
}

void IndexFreeList::Free(int32_t index)
{
    if (index <= 0 || size_t(index) >= m_Links.Size())
        return;
    m_Links[size_t(index)] = m_NextFree;
    m_NextFree = index;
}
