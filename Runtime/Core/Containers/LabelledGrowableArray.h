#pragma once
// A minimal growable array of trivially copyable values whose storage comes from one memory
// label. It doubles its capacity when full (1 from 0) and reallocates in place when it can.

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>
#include <type_traits>

template <class T>
class LabelledGrowableArray
{
    static_assert(std::is_trivially_copyable<T>::value, "elements are moved by reallocation");

public:
    explicit LabelledGrowableArray(MemoryLabel label) : m_Data(nullptr), m_Size(0), m_Capacity(0), m_Label(label) {}
    ~LabelledGrowableArray() { Release(); }
    LabelledGrowableArray(const LabelledGrowableArray&) = delete;
    LabelledGrowableArray& operator=(const LabelledGrowableArray&) = delete;

    void PushBack(const T& value)
    {
        if (m_Size == m_Capacity)
            Reserve(m_Capacity == 0 ? 1 : m_Capacity * 2);
        m_Data[m_Size++] = value;
    }
    void Reserve(size_t capacity)
    {
        if (capacity <= m_Capacity)
            return;
        m_Data = static_cast<T*>(LabelledRealloc(m_Data, capacity * sizeof(T), 4, m_Label, 0, "", __LINE__));
        m_Capacity = capacity;
    }
    void Clear() { m_Size = 0; }
    // Frees the storage as well.
    void Release()
    {
        if (m_Data != nullptr)
            LabelledFree(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    size_t Size() const { return m_Size; }
    size_t Capacity() const { return m_Capacity; }
    bool Empty() const { return m_Size == 0; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }

private:
    T* m_Data;
    size_t m_Size;
    size_t m_Capacity;
    MemoryLabel m_Label;
};
