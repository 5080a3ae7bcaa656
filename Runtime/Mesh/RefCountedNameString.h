#pragma once
// A one-word name handle: either a pointer to a constant name of CommonNameStrings (never counted,
// never freed) or a tagged pointer to a shared, reference-counted heap copy. Copies share the text;
// counts change atomically so handles may be copied and released on several threads.
//
// The heap copy's header keeps a full 32-bit count apart from the memory label: a count packed in
// 16 bits beside the label wraps into the label after 65536 copies and a release then frees a
// string still in use.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Core/Memory/STLAllocator.h"

class RefCountedNameString
{
public:
    RefCountedNameString() : m_Handle(0) {}
    RefCountedNameString(const RefCountedNameString& other) : m_Handle(0) { AssignCopy(other); }
    RefCountedNameString& operator=(const RefCountedNameString& other)
    {
        if (this != &other)
            AssignCopy(other);
        return *this;
    }
    ~RefCountedNameString() { Release(); }

    void Assign(const char* text, MemoryLabel label);
    void AssignCopy(const RefCountedNameString& other);
    void Release();
    void SetEmpty();

    // Null for a released handle.
    const char* c_str() const { return reinterpret_cast<const char*>(m_Handle & ~uintptr_t(1)); }
    bool IsHeapCopy() const { return (m_Handle & 1) != 0; }
    // The heap copy's count; 0 for a table name or a released handle.
    uint32_t GetRefCount() const;

private:
    struct Header
    {
        std::atomic<uint32_t> count;
        MemoryLabel label;
    };
    static Header* HeaderOf(const char* text);

    uintptr_t m_Handle;
};

// The constant names handles point at without allocating; entry 0 is the empty string.
class CommonNameStrings
{
public:
    static void StaticInitialize();
    static void StaticDestroy();
    // Null before StaticInitialize.
    static CommonNameStrings* Get();

    void Add(const char* text);
    const char* Find(const char* text) const;
    const char* GetEmpty() const { return m_Strings.empty() ? nullptr : m_Strings[0]; }

    ~CommonNameStrings();

private:
    std::vector<char*, stl_allocator<char*, kMemDynamicArray>> m_Strings;
};

// The common name strings are made and freed with the engine's start-up callbacks.
void RegisterCommonNameStringsStartup();
