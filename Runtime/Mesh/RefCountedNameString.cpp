/*
 * Stores a name as one word that points either at an entry of a shared table or at a counted heap
 * block. Assign searches the table first and allocates when no entry matches, setting the handle's
 * low bit to mark the heap case. Copying and releasing touch a count just for marked handles; a
 * table handle is simply duplicated or dropped. The start-up callbacks build and free the table,
 * so a handle to an entry is valid only until StaticDestroy.
 */
#include "Runtime/Mesh/RefCountedNameString.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"

namespace
{
CommonNameStrings* g_CommonNameStrings = nullptr;

// The header sits in the first 16 bytes so the text keeps the allocation's alignment.
const size_t kHeaderBytes = 16;
} // namespace

RefCountedNameString::Header* RefCountedNameString::HeaderOf(const char* text)
{
    // Expects the untagged text pointer of a heap copy; a table name has no header in front of it.
    return reinterpret_cast<Header*>(const_cast<char*>(text) - kHeaderBytes);
}

uint32_t RefCountedNameString::GetRefCount() const
{
    return IsHeapCopy() ? HeaderOf(c_str())->count.load() : 0;
}

void RefCountedNameString::Assign(const char* text, MemoryLabel label)
{
    Release();
    if (text == nullptr)
        text = "";
    if (CommonNameStrings* common = CommonNameStrings::Get())
        if (const char* found = common->Find(text))
        {
            m_Handle = reinterpret_cast<uintptr_t>(found);
            return;
        }
    const size_t length = std::strlen(text);
    // "Cube" takes 16 + 4 + 1 = 21 bytes. The 16-byte alignment leaves the text address even, so
    // its low bit is free for the tag.
    uint8_t* block = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(label, kHeaderBytes + length + 1, 16));
    Header* header = new (block) Header;
    header->count.store(1);
    header->label = label;
    char* copy = reinterpret_cast<char*>(block + kHeaderBytes);
    std::memcpy(copy, text, length + 1);
    m_Handle = reinterpret_cast<uintptr_t>(copy) | 1;
}

void RefCountedNameString::AssignCopy(const RefCountedNameString& other)
{
    // Counted before the release, so a copy of itself cannot free the text.
    if (other.IsHeapCopy())
        HeaderOf(other.c_str())->count.fetch_add(1, std::memory_order_seq_cst);
    // Read before Release, which zeroes m_Handle and would lose the value if other is this object.
    const uintptr_t handle = other.m_Handle;
    Release();
    m_Handle = handle;
}

void RefCountedNameString::Release()
{
    if (IsHeapCopy())
    {
        Header* header = HeaderOf(c_str());
        // fetch_sub returns the count before the subtraction, so 1 means this was the last handle.
        if (header->count.fetch_sub(1, std::memory_order_seq_cst) == 1)
        {
            // Copied out first because the label lives inside the block about to be freed.
            const MemoryLabel label = header->label;
            header->~Header();
            VARAV_FREE(label, header);
        }
    }
    m_Handle = 0;
}

void RefCountedNameString::SetEmpty()
{
    Release();
    if (CommonNameStrings* common = CommonNameStrings::Get())
        m_Handle = reinterpret_cast<uintptr_t>(common->GetEmpty());
    else
        Assign("", kMemString);
}

void CommonNameStrings::StaticInitialize()
{
    if (g_CommonNameStrings)
        return;
    g_CommonNameStrings = VARAV_NEW(CommonNameStrings, kMemString)();
    // GetEmpty returns entry 0, so this Add has to stay first.
    g_CommonNameStrings->Add("");
    g_CommonNameStrings->Add("TextMesh");
}

void CommonNameStrings::StaticDestroy()
{
    if (g_CommonNameStrings)
        VARAV_DELETE(g_CommonNameStrings, kMemString);
    g_CommonNameStrings = nullptr;
}

CommonNameStrings* CommonNameStrings::Get()
{
    return g_CommonNameStrings;
}

void CommonNameStrings::Add(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(VARAV_MALLOC(kMemString, length + 1));
    std::memcpy(copy, text, length + 1);
    m_Strings.push_back(copy);
}

const char* CommonNameStrings::Find(const char* text) const
{
    // Returns the table's own pointer, not the argument, so a handle can keep it after the
    // caller's text is gone.
    for (char* s : m_Strings)
        if (std::strcmp(s, text) == 0)
            return s;
    return nullptr;
}

CommonNameStrings::~CommonNameStrings()
{
    for (char* s : m_Strings)
        VARAV_FREE(kMemString, s);
}

void RegisterCommonNameStringsStartup()
{
    RegisterStartupCallbacks(&CommonNameStrings::StaticInitialize, &CommonNameStrings::StaticDestroy, 0);
}
