#pragma once
// A relative pointer inside constant data: the byte distance from the field itself to the data it
// designates, 0 for null. Data linked this way can be moved with a plain byte copy. The distance is
// pointer-wide, so a blob laid out for the running player (build target -2) is used in place.

#include <cstddef>
#include <cstdint>

template <class T>
class OffsetPtr
{
public:
    OffsetPtr() : m_Offset(0) {}
    // Copying would change the distance's meaning; blobs are copied as bytes instead.
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    bool IsNull() const { return m_Offset == 0; }
    T* Get() { return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(this) + m_Offset); }
    const T* Get() const
    {
        return m_Offset == 0 ? nullptr : reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + m_Offset);
    }
    void Set(T* data) { m_Offset = data == nullptr ? 0 : reinterpret_cast<char*>(data) - reinterpret_cast<char*>(this); }
    T* operator->() { return Get(); }
    const T* operator->() const { return Get(); }
    T& operator[](size_t i) { return Get()[i]; }
    const T& operator[](size_t i) const { return Get()[i]; }
    intptr_t GetOffset() const { return m_Offset; }

private:
    intptr_t m_Offset;
};

static_assert(sizeof(OffsetPtr<int>) == sizeof(void*), "the in-memory field is pointer-wide");
